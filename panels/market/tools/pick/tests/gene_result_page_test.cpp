// The gene analysis result page on the page fixture against the local web and quote servers:
// the hand-over from the window's gene entry, the two request bodies, the two sides' replies
// (matches, none, failures, stale ones), the first match on its chart and labels, and a double
// click opening a match's security.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/pick/gene_result_panel.h"
#include "shell/page_tag_handler.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/grid_data_model.h"
#include "webapi/web_records.h"

namespace {

// Both sides of the page post to the one path behind this key, so the route set in SetUp has to
// choose its answer from the request body and not from the address.
constexpr const char kGeneKey[] = "IDR_URL_GET_GENE_EXTRACT";

// One match as the service writes it: |stock_id| is the security id (100600519 is 600519 in
// Shanghai).
std::string Match(int stock_id, int start, int end, double similarity) {
  // std::to_string writes a double with six decimals, so 0.91 goes out as 0.910000. The profit
  // figures are the same for each match, which leaves the security, the dates and the similarity
  // to tell rows apart.
  return "{\"stockId\":" + std::to_string(stock_id) + ",\"startDate\":" + std::to_string(start) +
         ",\"endDate\":" + std::to_string(end) + ",\"similarity\":" + std::to_string(similarity) +
         ",\"maxProfitDay3\":1.5,\"maxLossDay3\":-0.5,\"maxProfitDay5\":2.5,\"maxLossDay5\":-1.5,"
         "\"maxProfitDay10\":3.5,\"maxLossDay10\":-2.5,\"chgBwdDay3\":1,\"chgBwdDay5\":2,\"chgBwdDay10\":3}";
}

// An empty |matches| still gives status 1 with an empty dataList: a successful answer without a
// match, which the page must treat differently from kFailed. The summary is fixed; its 1.234 and
// 80 are the values the drawn statistics are checked against later.
std::string Reply(const std::vector<std::string>& matches) {
  std::string list;
  for (const std::string& m : matches) list += (list.empty() ? "" : ",") + m;
  return "{\"status\":1,\"data\":{\"summary\":{\"maxProfitDay3\":1.234,\"maxProfitDay5\":2.5,\"maxProfitDay10\":3,"
         "\"maxProfitDay20\":4,\"avgProfitDay3\":0.5,\"avgProfitDay5\":0.6,\"avgProfitDay10\":0.7,\"avgProfitDay20\":0.8,"
         "\"successedRatioDay3\":50,\"successedRatioDay5\":60,\"successedRatioDay10\":70,\"successedRatioDay20\":80},"
         "\"dataList\":[" + list + "]}}";
}

// The two answers start with different matches, 0.91 here and 0.95 in kThreeMatches. Giving one to
// each side shows by the similarity label whether a side took the other's reply.
const std::string kTwoMatches = Reply({Match(100600519, 20190102, 20190301, 0.91), Match(200000001, 20180105, 20180228, 0.8)});
const std::string kThreeMatches = Reply({Match(100600519, 20201102, 20201231, 0.95), Match(100600036, 20190102, 20190301, 0.91),
                                         Match(200000001, 20180105, 20180228, 0.8)});
const std::string kNoMatch = Reply({});
// A refusal inside a good HTTP reply (status 200). The other kind of failure, an HTTP error with
// an unreadable body, is written in the case table.
const std::string kFailed = "{\"status\":0,\"msg\":\"busy\"}";

// The window's page entry, recording what the page asks it to open.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // Requests are copied in the order they come, so a test can compare them by index.
  void Open(const global::PageRequest& request) override { opened.push_back(request); }
  std::vector<global::PageRequest> opened;
};

// What the service answers each side: the reply body and the HTTP status.
struct SideReply {
  std::string body;
  // The default lets SideReply{body} stand for a successful HTTP exchange; only the server error
  // case gives its own status.
  int status = 200;
};

// The route handler and the tests share bodies_, history_ and recent_, so each access goes through
// mutex_. The tests set the answers, make the page send, wait for the number of bodies to grow and
// then look at the controls.
class GeneResultPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    const auto* key = web_service().FindKey(kGeneKey);
    ASSERT_NE(nullptr, key);
    // Set before the route exists, so that no request can be answered with an empty body.
    Answer(SideReply{kTwoMatches}, SideReply{kTwoMatches});
    web_service().web().Route(key->path, [this](const qrvl_testing::RecordedRequest& request) {
      std::lock_guard<std::mutex> lock(mutex_);
      bodies_.push_back(request.body);
      // The text must match the page's own spelling, with a blank on each side of the colon. Type
      // 1 is the recent side; whatever else comes, such as 2 or the custom mode's 3, gets the
      // history answer.
      const bool recent = request.body.find("\"comparedType\" : 1") != std::string::npos;
      const SideReply& side = recent ? recent_ : history_;
      qrvl_testing::HttpReply reply;
      reply.status = side.status;
      reply.body = side.body;
      return reply;
    });
  }

  // Both answers change under one lock and count for requests that arrive afterwards. A test
  // therefore waits until the earlier pair is in before it calls this, or an old request would get
  // the new answer.
  void Answer(SideReply history, SideReply recent) {
    std::lock_guard<std::mutex> lock(mutex_);
    history_ = std::move(history);
    recent_ = std::move(recent);
  }
  std::vector<std::string> Bodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }
  // The bodies of the pair of requests sent together from |first| on, the recent one last: the
  // client's workers may put them on the wire in either order (the page's send order is in its
  // request ids).
  std::vector<std::string> Pair(size_t first) {
    // One snapshot serves both the size check and the copy, so a body arriving in between cannot
    // make them disagree.
    const std::vector<std::string> all = Bodies();
    // Two empty strings keep the callers' [0] and [1] valid; a missing request then shows up as a
    // failed comparison.
    if (all.size() < first + 2) return {"", ""};
    std::vector<std::string> pair(all.begin() + first, all.begin() + first + 2);
    if (pair[0].find("\"comparedType\" : 1,") != std::string::npos) std::swap(pair[0], pair[1]);
    return pair;
  }

  // The sample handed over as the K-line chart does, through the window's gene entry.
  MarketHuShenToolGeneResultPanel* HandOver(uint16_t market, const std::wstring& name, const std::wstring& code,
                                            int64_t first, int64_t last) {
    // The page has to be open before the hand-over. Each step that fails returns null, which the
    // tests assert on at once.
    if (!OpenPage(MarketHuShenToolGeneResultPanel::kType)) return nullptr;
    global::IPageTagHandler* handler = FindPageTagHandler(window());
    if (!handler) return nullptr;
    handler->ShowGeneResult(market, name, code, first, last);
    auto* page = dynamic_cast<MarketHuShenToolGeneResultPanel*>(Page());
    // The window hands the sample over once it has switched to the page.
    if (!page || !RunUntil([&] { return page->recent_request_id() != 0; })) return nullptr;
    return page;
  }
  MarketHuShenToolGeneResultPanel* HandOverSample() {
    // The times carry hour and minute after the day, so 202101040000 is 2021-01-04 00:00; the
    // request bodies keep just the 20210104.
    return HandOver(1, L"浦发银行", L"600000", 202101040000LL, 202103030000LL);
  }

  template <class T = DuiLib::CControlUI>
  T* Control(const std::string& role) {
    return Role<T>(role);
  }
  int TabPage(const std::string& role) { return Control<DuiLib::CTabLayoutUI>(role)->GetCurSel(); }
  std::wstring Text(const std::string& role) { return Control(role)->GetText().GetData(); }
  int Rows(const std::string& grid) {
    GridListDataModel* model = Control<CGridCtrlUI>(grid)->GetDataModel();
    // -1 marks a grid without a model, so it cannot pass for a grid that was emptied to 0 rows.
    return model ? model->GetRowCount() : -1;
  }
  // Runs until both sides have answered: the waiting view is gone.
  bool Answered() { return RunUntil([&] { return TabPage("tab_main") == MarketHuShenToolGeneResultPanel::kResultsPage; }); }
  // The last argument false makes SendNotify deliver the click before it returns, so a test can
  // check the page's reaction on the next line. A failed ASSERT in here leaves this helper only,
  // and the calling test goes on.
  void Click(const wchar_t* name) {
    DuiLib::CControlUI* control = Page()->GetManager()->FindSubControlByName(Page(), name);
    ASSERT_NE(nullptr, control) << WideToUtf8(name);
    Page()->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  static bool Holds(const std::vector<std::wstring>& texts, const std::wstring& text) {
    for (const std::wstring& t : texts)
      if (t == text) return true;
    return false;
  }

  // As a member it is built before SetUp runs, so the page type is known by the time a test opens
  // it, and it stays registered until the fixture is destroyed.
  page_kit::ScopedPageRegistration page_{MarketHuShenToolGeneResultPanel::kType,
                                         page_kit::KitPageCreator<MarketHuShenToolGeneResultPanel>()};
  std::mutex mutex_;
  std::vector<std::string> bodies_;
  SideReply history_;
  SideReply recent_;
};

TEST_F(GeneResultPageTest, TheHandOverSendsTheHistoryThenTheRecentBodyAndCustomModeSendsItsRange) {
  MarketHuShenToolGeneResultPanel* page = HandOverSample();
  ASSERT_NE(nullptr, page);
  // Waits for the bodies themselves, since the request ids are already set when HandOver returns
  // while the requests may still be on their way.
  ASSERT_TRUE(RunUntil([&] { return Bodies().size() == 2; }));
  ASSERT_TRUE(Answered());
  // The request id is market, code, first and last day in a row: 1, 600000, 20210104, 20210303.
  // The sample id is the market times 100000000 plus the code, so 1 and 600000 give 100600000.
  const std::string sample =
      "{\"requestId\":\"16000002021010420210303\",\"sampleId\" : 100600000,\"sampleStart\" : 20210104,"
      "\"sampleEnd\" : 20210303,\"comparedType\" : ";
  EXPECT_LT(page->history_request_id(), page->recent_request_id()) << "the history request goes first";
  // Outside custom mode the custom range repeats the sample's own days, on the history side (type
  // 2) as well as on the recent side (type 1).
  EXPECT_EQ(sample + "2,\"customStart\" : 20210104,\"customEnd\" : 20210303}", Pair(0)[0]);
  EXPECT_EQ(sample + "1,\"customStart\" : 20210104,\"customEnd\" : 20210303}", Pair(0)[1]);
  // Code and name each reach their own label.
  EXPECT_EQ(L"600000", Text("code"));
  EXPECT_EQ(L"浦发银行", Text("name"));
  EXPECT_TRUE(Holds(TextsOf("name"), L"浦发银行"));
  EXPECT_EQ(L"2021-01-04", Text("compare_from"));
  EXPECT_EQ(L"2021-03-03", Text("sample_to"));
  EXPECT_FALSE(Control("compare_dates")->IsVisible());

  Click(L"btnCustomerCompare");
  EXPECT_EQ(3, page->compare_mode());
  EXPECT_TRUE(Control("compare_dates")->IsVisible());
  EXPECT_FALSE(Control("interval_description")->IsVisible());
  EXPECT_EQ(2u, Bodies().size()) << "choosing a mode sends nothing";
  // The pickers' dates are written straight into the controls. 20200601 splits into 20200601 /
  // 10000 = 2020, 20200601 / 100 % 100 = 6 and 20200601 % 100 = 1.
  for (auto [role, day] : {std::make_pair("compare_from", 20200601), std::make_pair("compare_to", 20201231)}) {
    SYSTEMTIME& date = Control<DuiLib::CDateTimeExUI>(role)->selectedDate;
    date.wYear = static_cast<WORD>(day / 10000);
    date.wMonth = static_cast<WORD>(day / 100 % 100);
    date.wDay = static_cast<WORD>(day % 100);
  }
  Click(L"btnReCalculate");
  ASSERT_TRUE(RunUntil([&] { return Bodies().size() == 4; }));
  EXPECT_LT(page->history_request_id(), page->recent_request_id());
  // The chosen range reaches the history request only, now as type 3; the recent request keeps
  // type 1 and the sample's days.
  EXPECT_EQ(sample + "3,\"customStart\" : 20200601,\"customEnd\" : 20201231}", Pair(2)[0]);
  EXPECT_EQ(sample + "1,\"customStart\" : 20210104,\"customEnd\" : 20210303}", Pair(2)[1]);
}

TEST_F(GeneResultPageTest, EachSideShowsItsOwnReplyAndTheWaitingViewWaitsForBoth) {
  using Page = MarketHuShenToolGeneResultPanel;
  // The expected rows show how the outcomes differ: after a first answer of two matches, a recent
  // side with no match goes to 0 rows, while a recent side that failed keeps its 2. The history
  // side keeps its 2 rows and the total in both situations.
  const struct {
    const char* what;
    SideReply history;
    SideReply recent;
    int left_page;
    int right_page;
    const wchar_t* total;  // the two of the first answer stay unless three come
    int history_rows;
    int recent_rows;
  } cases[] = {
      {"matches on both sides", {kThreeMatches}, {kThreeMatches}, Page::kResultsPage, Page::kResultsPage, L"3", 3, 3},
      {"no history match keeps the last", {kNoMatch}, {kThreeMatches}, Page::kNoMatchPage, Page::kResultsPage, L"2", 2, 3},
      {"no recent match empties its grid", {kThreeMatches}, {kNoMatch}, Page::kResultsPage, Page::kNoMatchPage, L"3", 3, 0},
      {"history refused", {kFailed}, {kThreeMatches}, Page::kFailedPage, Page::kResultsPage, L"2", 2, 3},
      {"recent server error", {kThreeMatches}, {"oops", 500}, Page::kResultsPage, Page::kFailedPage, L"3", 3, 2},
  };
  MarketHuShenToolGeneResultPanel* page = HandOverSample();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return Bodies().size() == 2; }));
  ASSERT_TRUE(Answered());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from two matches on both sides, so what is left over after a missing or
    // failed reply is known and does not depend on the case before.
    Answer(SideReply{kTwoMatches}, SideReply{kTwoMatches});
    // The route keeps the bodies of all cases, so the waits count from here: 2 more for the
    // starting answer, 4 more after the case's own.
    const size_t before = Bodies().size();
    Click(L"btnReCalculate");
    ASSERT_TRUE(RunUntil([&] { return Bodies().size() == before + 2; }));
    ASSERT_TRUE(Answered());
    ASSERT_EQ(L"2", Text("total"));
    Answer(c.history, c.recent);
    Click(L"btnReCalculate");
    // Checked without a wait: the click is handled inside Click, and the replies can only be taken
    // once the test runs the loop again.
    EXPECT_EQ(Page::kWaitingPage, TabPage("tab_main"));
    ASSERT_TRUE(RunUntil([&] { return Bodies().size() == before + 4; }));
    ASSERT_TRUE(Answered());
    EXPECT_EQ(c.left_page, TabPage("tab_left"));
    EXPECT_EQ(c.right_page, TabPage("tab_right"));
    EXPECT_EQ(c.total, Text("total"));
    EXPECT_EQ(c.history_rows, Rows("grid_his"));
    EXPECT_EQ(c.recent_rows, Rows("grid_recent"));
    // Three rows in each case, also when a side has no match or fails; repeated calculations must
    // not add rows to the old ones.
    EXPECT_EQ(3, Control<DuiLib::CContainerUI>("statistics")->GetCount());
  }
}

TEST_F(GeneResultPageTest, TheFirstMatchReachesItsChartAndLabelsAndStaleRepliesAreDropped) {
  // Three matches for history and two for recent, so the first match is 95% on one side and 91% on
  // the other although both are 600519.
  Answer(SideReply{kThreeMatches}, SideReply{kTwoMatches});
  MarketHuShenToolGeneResultPanel* page = HandOverSample();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(Answered());
  // "name code" of the selected match: the code table's name, then the code.
  const std::wstring name_code = Text("name_code_his");
  // A blank and six digits make 7 characters, so more than 7 means there is also a name in front,
  // and the substr below stays in range.
  ASSERT_GT(name_code.size(), 7u);
  EXPECT_EQ(L" 600519", name_code.substr(name_code.size() - 7));
  // Starts at a value no market has, so a chart that was never given a security fails the
  // comparison.
  int16_t market = -1;
  std::wstring code;
  Control<CKLineChartPanelUI>("chart_his")->GetStock(&market, &code);
  EXPECT_EQ(1, market);
  EXPECT_EQ(L"600519", code);
  // The day is written without a leading zero: 20201102 becomes 2020-11-2.
  EXPECT_EQ(L"日期：2020-11-2 至 2020-12-31", Text("interval_his"));
  EXPECT_EQ(L"相似度：95.00%", Text("similarity_his"));
  Control<CKLineChartPanelUI>("chart_recent")->GetStock(&market, &code);
  EXPECT_EQ(1, market);
  EXPECT_EQ(L"600519", code);
  EXPECT_EQ(L"相似度：91.00%", Text("similarity_recent"));
  // The statistics rows as drawn.
  const std::vector<std::wstring> drawn = TextsOf("statistics");
  // Values are drawn with two decimals: 1.234 as 1.23 and 80 as 80.00.
  for (const wchar_t* text : {L"平均最高收益%", L"1.23", L"成功%", L"80.00"}) EXPECT_TRUE(Holds(drawn, text)) << WideToUtf8(text);

  // Kept from before the recalculation, which gives the page a new id; a record with the old one
  // is then a late reply to a request that has been replaced.
  const int64_t old_history = page->history_request_id();
  Click(L"btnReCalculate");
  ASSERT_TRUE(Answered());
  ASSERT_NE(old_history, page->history_request_id());
  data_web_signal::GetGeneExtractRsp stale;
  stale.id = old_history;
  // One row, where the page shows three: had the record been applied, the total and the grid would
  // both change.
  stale.dataList.resize(1);
  ui_data::AnnounceWeb<ui_data::web_answers::GetGeneExtract>(1, stale);
  EXPECT_EQ(L"3", Text("total"));
  EXPECT_EQ(3, Rows("grid_his"));
  SavePagePng("gene_result_page");

  // A double click opens the row's security, not the sample.
  global::IPageTagHandler* window_handler = FindPageTagHandler(window());
  RecordingHandler recorder;
  // From here on the page's open requests go to the recorder, so no other page is really opened
  // and this one stays in place.
  RegisterPageTagHandler(window(), &recorder);
  // Row 1 of the history grid is 600036 and row 0 of the recent grid is 600519. Neither is the
  // sample 600000, so opening the sample by mistake would show.
  for (auto [grid, row] : {std::make_pair("grid_his", 1), std::make_pair("grid_recent", 0)}) {
    DuiLib::CControlUI* control = Control(grid);
    control->GetManager()->SendNotify(control, L"notify_grid_db_click", row, 0, false);
  }
  Click(L"btnStockSample");
  // Put back before the assertion below, which may leave the test early: the recorder is a local
  // and must not stay registered after it is gone.
  RegisterPageTagHandler(window(), window_handler);
  ASSERT_EQ(3u, recorder.opened.size());
  const struct {
    int32_t setcode;
    const wchar_t* code;
  } opened[] = {{1, L"600036"}, {1, L"600519"}, {1, L"600000"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(global::PageKind::kSingleStock, recorder.opened[i].kind) << i;
    EXPECT_EQ(opened[i].setcode, recorder.opened[i].setcode) << i;
    EXPECT_EQ(opened[i].code, recorder.opened[i].code) << i;
    EXPECT_EQ(18, recorder.opened[i].option) << i;
  }
  EXPECT_EQ(L"浦发银行", recorder.opened[2].name);
}

}  // namespace
