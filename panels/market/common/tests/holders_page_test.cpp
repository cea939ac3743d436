// The fund-page kit on the page fixture against the simulators: the holders-of-stock list of
// 600519 from the local web service as the user sees it, the visible-time report reaching the
// web service (also while the service stalls), and opening a stock's detail page from a list.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "panels/market/common/stock_detail_opener.h"
#include "platform/gdi.h"
#include "panels/market/common/tests/holders_test_page.h"
#include "panels/market/kit/page_registry.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

namespace {

using holders_test::HoldersTestPage;
using qrvl_testing::HttpReply;

constexpr const char* kHoldersKey = "IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST";
constexpr const char* kDurationKey = "IDR_URL_PAGE_DURATION_STATISTIC";

// Three funds holding 600519: one outstanding fund adding, one followed fund new in, one out.
const char kThreeFunds[] =
    R"({"status":1,"data":[)"
    R"({"holderId":101,"holderName":"景林资产","holdingStatus":2,"holdingCosts":1650.5,"recordHoldPct":0.35,)"
    R"("floatingProfitLoss":12.3,"bullFlag":1,"holderType":1},)"
    R"({"holderId":102,"holderName":"高毅资产","holdingStatus":1,"holdingCosts":1720.25,"recordHoldPct":0.12,)"
    R"("floatingProfitLoss":-3.4,"attentionId":88,"bullFlag":0,"holderType":2},)"
    R"({"holderId":103,"holderName":"淡水泉投资","holdingStatus":4,"holdingCosts":1800,"recordHoldPct":0.05,)"
    R"("floatingProfitLoss":0,"bullFlag":0,"holderType":1}]})";

// A body that does not parse is reported with its text and the test goes on with whatever value
// was read, so the field checks after it can fail as well.
Json::Value Parse(const std::string& body) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  EXPECT_TRUE(reader->parse(body.data(), body.data() + body.size(), &root, &errors)) << body;
  return root;
}

// Serves the three funds to a holders page whose clock the test moves by hand, and offers lookups
// by row, by control name and by drawn text.
class HoldersPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Scripted before a test opens the page, because the page asks for its list on its own when
    // opened.
    ASSERT_TRUE(web_service().Script(kHoldersKey, HttpReply::Text(kThreeFunds)));
  }
  // Opens the page and waits for its three rows.
  HoldersTestPage* OpenHolders() {
    if (!OpenPage(HoldersTestPage::kType)) return nullptr;
    auto* page = dynamic_cast<HoldersTestPage*>(Page());
    if (!page || !page->panel()) return nullptr;
    // A missing row is recorded as a failure but the page is still returned; null means that the
    // page or its panel could not be had.
    EXPECT_TRUE(RunUntil([&] { return page->panel()->list()->GetCount() == 3; })) << "no rows";
    return page;
  }
  CListContainerElementExUI* Row(HoldersTestPage* page, int i) {
    return dynamic_cast<CListContainerElementExUI*>(page->panel()->list()->GetItemAt(i));
  }
  // Searches below one row. The rows share their control names, so a search of the whole window
  // could not tell them apart.
  DuiLib::CControlUI* In(CListContainerElementExUI* row, const wchar_t* name) {
    return row->GetManager()->FindSubControlByName(row, name);
  }
  // Names in list order, which is how the tests see the effect of a sort.
  std::vector<std::wstring> Names(HoldersTestPage* page) {
    std::vector<std::wstring> names;
    for (int i = 0; i < page->panel()->list()->GetCount(); ++i) names.push_back(In(Row(page, i), L"sm_name")->GetText().str());
    return names;
  }
  // Compares whole texts, not parts: "1" is found as a row number and is not satisfied by
  // "1650.50".
  bool Drawn(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("host");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // The panel's clock, in seconds; it moves when a test adds to it. Reports still go out through
  // the default send, so they reach the local web service.
  int64_t now_ = 1797000000;
  market_common::DurationSeams seams_{[this] { return now_; }, market_common::DefaultDurationSeams().send};
  // Declared after now_ and seams_, which the factory reads through this, so the registration is
  // also the first of the three to be destroyed.
  page_kit::ScopedPageRegistration page_{HoldersTestPage::kType, [this](const PageCreateContext& context) {
                                           return std::make_unique<HoldersTestPage>(context, seams_);
                                         }};
};

TEST_F(HoldersPageTest, TheHoldersOf600519AsTheUserSeesThem) {
  HoldersTestPage* page = OpenHolders();
  ASSERT_TRUE(page);
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"景林资产", L"高毅资产", L"淡水泉投资"}));
  // What the window draws: names, statuses, holdings, the exited fund's cost as "---".
  for (const wchar_t* text : {L"景林资产", L"高毅资产", L"淡水泉投资", L"增持", L"新进", L"退出", L"1650.50",
                              L"1720.25", L"---", L"0.35%", L"12.30%", L"-3.40%", L"0.00%", L"1", L"2", L"3"})
    EXPECT_TRUE(Drawn(text)) << WideToUtf8(text);
  // The exited fund's reply does carry a cost, 1800, which would be drawn in this form if the
  // status did not suppress it.
  EXPECT_FALSE(Drawn(L"1800.00"));
  // The picture with the real CJK font; the checks above and below read the box font's texts.
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("holders_list_600519");
  platform::gdi::SetBoxFontMode(true);

  // Expected state per row. The row's tag is the holder id in each case, while the button's tag
  // depends on which button is visible: 101 on the first row's follow button, but 88 and not 102
  // on the second row's unfollow button.
  const struct {
    const char* what;
    int row;
    UINT_PTR tag;
    DWORD name_colour;
    bool mark, follow, unfollow;
    UINT_PTR button_tag;
  } rows[] = {
      {"an outstanding fund", 0, 101, 0xFFF4F636, true, true, false, 101},
      {"a followed fund: cyan, only the unfollow button, tagged with the attention id", 1, 102, 0xFF02E2F4, false,
       false, true, 88},
      {"an exited fund", 2, 103, 0xFFF4F636, false, true, false, 103},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CListContainerElementExUI* row = Row(page, r.row);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetTag(), r.tag);
    auto* name = static_cast<DuiLib::CLabelUI*>(In(row, L"sm_name"));
    EXPECT_EQ(name->GetTextColor(), r.name_colour);
    EXPECT_EQ(In(row, L"label_nsm")->IsVisible(), r.mark);
    EXPECT_EQ(In(row, L"btn_add_anlysis_like")->IsVisible(), r.follow);
    EXPECT_EQ(In(row, L"btn_del_anlysis_like")->IsVisible(), r.unfollow);
    EXPECT_EQ(In(row, r.follow ? L"btn_add_anlysis_like" : L"btn_del_anlysis_like")->GetTag(), r.button_tag);
  }
  // The colour as drawn, beside the label's property checked above. ToColorRef is needed because
  // the layout colour is ARGB and the drawn one a COLORREF, with red and blue in the other order.
  EXPECT_EQ(ColourOf("host", L"高毅资产"), DuiLib::CRenderEngine::ToColorRef(0xFF02E2F4));
  EXPECT_EQ(page->panel()->list()->GetCurSel(), 0);

  // The cost header: descending first, the exited fund last (it sorts as 0, not by its cost of
  // 1800); then ascending, first.
  ASSERT_TRUE(Click(window(), L"h_holder_cost"));
  // By sort value: 1720.25, 1650.50, 0. The second click turns this round to 0, 1650.50, 1720.25.
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"高毅资产", L"景林资产", L"淡水泉投资"}));
  ASSERT_TRUE(Click(window(), L"h_holder_cost"));
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"淡水泉投资", L"景林资产", L"高毅资产"}));
  // Row numbers follow the position, not the fund: the fund that was third now carries number 1.
  EXPECT_EQ(In(Row(page, 0), L"index")->GetText().str(), L"1");
  // The number column is inert.
  ASSERT_TRUE(Click(window(), L"num_header"));
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"淡水泉投资", L"景林资产", L"高毅资产"}));
}

// The page shares the hub's signal with other receivers, so it has to pick out its own reply by
// request id.
TEST_F(HoldersPageTest, OnlyItsOwnLatestReplyChangesTheList) {
  HoldersTestPage* page = OpenHolders();
  ASSERT_TRUE(page);
  // A reply to somebody else's request, with one fund, reaches the hub but not the list.
  ASSERT_TRUE(web_service().Script(kHoldersKey, HttpReply::Text(R"({"status":1,"data":[)"
                                                                R"({"holderId":9,"holderName":"别家","holdingStatus":0,"bullFlag":0,"holderType":1}]})")));
  int others = 0;
  // A second receiver on the same signal. When its count reaches 1, the other reply has come
  // through the hub, and the list can then be checked for having ignored it.
  ui_data::WebAnswerReceiver<data_web_signal::GetCirHolderStockHoldStatsLatListRsp> probe(
      data_web_signal::GetDataSignalHub()->m_sigGetCirHolderStockHoldStatsLatList, [&](bool, const auto&) { ++others; });
  probe.Expect(DataWeb::GetInstance()->GetCirHolderStockHoldStatsLatList(data_center::GetSecurityID(1, "600519"), 20260930));
  ASSERT_TRUE(RunUntil([&] { return others == 1; }));
  PumpUntilIdle();
  // Still the one reply from opening the page; had the other been taken, this would be 2 and the
  // list would hold a single fund.
  EXPECT_EQ(page->panel()->replies_shown(), 1);
  EXPECT_EQ(Names(page), (std::vector<std::wstring>{L"景林资产", L"高毅资产", L"淡水泉投资"}));

  // An empty reply to its own request leaves the list empty and selects nothing.
  ASSERT_TRUE(web_service().Script(kHoldersKey, HttpReply::Text(R"({"status":1,"data":[]})")));
  // This request is the panel's own, so its reply counts as the second one shown.
  page->panel()->Reload();
  ASSERT_TRUE(RunUntil([&] { return page->panel()->replies_shown() == 2; }));
  EXPECT_EQ(page->panel()->list()->GetCount(), 0);
  EXPECT_EQ(page->panel()->list()->GetCurSel(), -1);
}

TEST_F(HoldersPageTest, AVisiblePeriodReachesTheWebServiceWithItsFields) {
  ASSERT_TRUE(OpenHolders());
  ASSERT_TRUE(OpenPage(1));  // the page is hidden: its first period, 0 s, sends nothing
  ASSERT_TRUE(OpenPage(HoldersTestPage::kType));
  // The page is visible while the clock moves 11 s, which is reported in milliseconds as 11000.
  now_ += 11;
  ASSERT_TRUE(OpenPage(1));
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor(kDurationKey).empty(); }));
  PumpUntilIdle();
  const auto requests = web_service().RequestsFor(kDurationKey);
  // Exactly one request for two visible periods: the 0 s period before it was not sent.
  ASSERT_EQ(requests.size(), 1u);
  const Json::Value info = Parse(requests[0].body)["eventInfo"];
  EXPECT_EQ(info["moduleCode"].asString(), "smlj");
  EXPECT_EQ(info["eventPage"].asString(), "nsmzcc");
  EXPECT_EQ(info["timeCost"].asInt64(), 11000);
  EXPECT_EQ(info["eventId"].asString().size(), 36u);
  EXPECT_EQ(info["endTime"].asString(), info["upTime"].asString());
  // The 11 s between showing and hiding keep the two times apart.
  EXPECT_NE(info["startTime"].asString(), info["endTime"].asString());
}

TEST_F(HoldersPageTest, HidingThePageDoesNotWaitForAStalledService) {
  HoldersTestPage* page = OpenHolders();
  ASSERT_TRUE(page);
  // Ends the period begun by OpenHolders before the stall is scripted; the reopened page starts
  // the 30 s period that is measured.
  ASSERT_TRUE(OpenPage(1));
  ASSERT_TRUE(OpenPage(HoldersTestPage::kType));
  HttpReply stalled = HttpReply::Text(R"({"status":1,"data":"7","message":"OK"})");
  stalled.stall = std::chrono::milliseconds(5000);
  ASSERT_TRUE(web_service().Script(kDurationKey, stalled));
  now_ += 30;
  const auto before = std::chrono::steady_clock::now();
  // Hides the panel directly, so the time taken covers the hide and not a switch to another page.
  page->panel()->SetVisible(false);
  const auto hide_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
  std::printf("hiding the page took %lld ms\n", static_cast<long long>(hide_ms));
  // The synchronous exchange held the hide for the whole 5 s stall.
  EXPECT_LT(hide_ms, 500);
  // The wait limit of 20 s is well above the 5 s stall. The report must still arrive, with the
  // full 30 s.
  ASSERT_TRUE(RunUntil([&] { return !web_service().RequestsFor(kDurationKey).empty(); }, 20000));
  EXPECT_EQ(Parse(web_service().RequestsFor(kDurationKey)[0].body)["eventInfo"]["timeCost"].asInt64(), 30000);
}

// The page handler that records the detail pages asked for.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  // One detail page asked for. The sector call has no market, so -1 is stored for it; source holds
  // the last number passed, which the stock call names option.
  struct Shown {
    std::string kind;
    int16_t market;
    std::wstring code, name;
    int32_t command;
    int source;
  };
  void ShowSingleStock(int16_t m, const std::wstring& c, const std::wstring& n, int32_t id, int, uint16_t option,
                       global::ZBConfigs) override {
    shown.push_back({"stock", m, c, n, id, option});
  }
  void ShowBlockStock(const std::wstring& c, const std::wstring& n, int32_t id, int, int source,
                      global::ZBConfigs) override {
    shown.push_back({"sector", -1, c, n, id, source});
  }
  void ShowIndexStock(int16_t m, const std::wstring& c, const std::wstring& n, int32_t id, int, int source,
                      global::ZBConfigs) override {
    shown.push_back({"index", m, c, n, id, source});
  }
  // Keeps the list to step through as "market:code" texts and the start index. The 77 it returns
  // must come back as the command of the page shown next, which ties the two calls together. A
  // command of another type returns 0 and changes nothing here.
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    if (!list) return 0;
    start = list->Index();
    paging.clear();
    for (const StockCodeItem& item : list->List()) paging.push_back(std::to_wstring(item.market) + L":" + item.code);
    return 77;
  }
  std::vector<Shown> shown;
  // No case expects -2, so a start that was not set stands out.
  int32_t start = -2;
  std::vector<std::wstring> paging;
};

// Installs the recording handler as the process-wide default and builds a list whose rows exercise
// the rules for paging.
class StockDetailOpenerTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    previous_ = GetDefaultPageTagHandler();
    SetDefaultPageTagHandler(&handler_);
    // Rows by security id; the third repeats the first; the fourth is filtered out; the last has
    // no security.
    const struct {
      int16_t market;
      const char* code;
      bool visible;
    } rows[] = {{1, "600519", true}, {8, "880301", true}, {1, "600519", true}, {1, "600036", false},
                {1, "000001", true}, {0, "000001", true}, {0, nullptr, true}};
    for (const auto& r : rows) {
      auto* row = new DuiLib::CListContainerElementUI;
      // A row names its stock by the security id as decimal text in its user data; the row without
      // a code gets none.
      if (r.code) row->SetUserData(std::to_wstring(data_center::GetSecurityID(r.market, r.code)).c_str());
      row->SetVisible(r.visible);
      list_->Add(row);
    }
  }
  void TearDown() override {
    // The handler dies with the fixture, so the default must stop pointing at it here. This also
    // undoes the null handler the test leaves behind.
    SetDefaultPageTagHandler(previous_);
    list_.reset();
    PageFixture::TearDown();
  }
  global::IPageTagHandler* previous_ = nullptr;
  RecordingHandler handler_;
  std::unique_ptr<DuiLib::CListUI> list_ = std::make_unique<DuiLib::CListUI>();
};

TEST_F(StockDetailOpenerTest, TheDetailPageStepsThroughTheVisibleRows) {
  // Seven rows give four entries: the repeat, the hidden row and the row without a security drop
  // out. Code 000001 stays twice, since markets 1 and 0 make it two securities.
  const std::vector<std::wstring> paging = {L"1:600519", L"8:880301", L"1:000001", L"0:000001"};
  // The start is the stock's index in the paging list, so 600036, which is not in it, gets 4, the
  // list's size. Market and code together choose the page: 000001 is an index in market 1 and a
  // stock in market 0.
  const struct {
    int16_t market;
    const char* code;
    const char* name;
    const char* kind;
    int32_t start;
  } cases[] = {
      {1, "600519", "贵州茅台", "stock", 0},
      {8, "880301", "银行", "sector", 1},
      {1, "000001", "上证指数", "index", 2},
      {0, "000001", "平安银行", "stock", 3},
      {1, "600036", "招商银行", "stock", 4},  // filtered out: past the list's end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    handler_.shown.clear();
    // The opener takes the name in the ANSI code page, while the literals here are UTF-8; the
    // handler must see the same wide text again.
    market_common::OpenStockDetailFromList(list_.get(), c.market, c.code, WideToAnsi(Utf8ToWide(c.name)));
    // The paging list is the same whichever stock is opened; the start alone differs.
    EXPECT_EQ(handler_.paging, paging);
    EXPECT_EQ(handler_.start, c.start);
    ASSERT_EQ(handler_.shown.size(), 1u);
    const RecordingHandler::Shown& s = handler_.shown[0];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.code, Utf8ToWide(c.code));
    EXPECT_EQ(s.name, Utf8ToWide(c.name));
    EXPECT_EQ(s.command, 77);
    EXPECT_EQ(s.source, 18);
    // The sector call passes no market to compare.
    if (s.kind != "sector") {
      EXPECT_EQ(s.market, c.market);
    }
  }
  // Nothing without a list, a code, a name or a handler.
  handler_.shown.clear();
  market_common::OpenStockDetailFromList(nullptr, 1, "600519", "x");
  market_common::OpenStockDetailFromList(list_.get(), 1, "", "x");
  market_common::OpenStockDetailFromList(list_.get(), 1, "600519", "");
  SetDefaultPageTagHandler(nullptr);
  market_common::OpenStockDetailFromList(list_.get(), 1, "600519", "x");
  EXPECT_TRUE(handler_.shown.empty());
}

}  // namespace
