// The dynamic stock selection page in the main window against the simulators: the web form's
// calls delivered by the engine become selection requests (or nothing), the served matches fill
// the grid and the chart page by page, the result states, stale replies, the watch-list filter,
// the retry and the import to visual stock picking.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/picking/feeds/tests/still_market.h"
#include "panels/market/tools/pick/dynamic_select_stock_page.h"
#include "platform/gdi.h"
#include "platform/respack/string_bundle.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "testing/web_server/market_files.h"
#include "testing/web_server/market_replies.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "webapi/web_records.h"

namespace dynamic_select_test {

using dynamic_select::MarketHuShenToolDynamicSelectStockPanel;
namespace structs = data_center::structs;
namespace market = qrvl_testing::market;

constexpr char kSelectKey[] = "IDR_URL_GET_DYNAMIC_STOCK";
// What the served form hands over, with a Chinese member the page must pass on unchanged.
const std::string kConditions =
    R"({"type":"dynamicStock","data":{"showField":["price","chg"],"page":3,"pageSize":20,)"
    R"("conditions":[{"field":"chg","op":">","value":3}],"label":"涨幅大于3%"}})";

// The watch-list's securities, in any plate.
class FakeWatchList : public IGridWatchList {
 public:
  bool IsInZxg(short market, const std::wstring& code, int) override { return held.count({market, code}) > 0; }
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
  std::set<std::pair<short, std::wstring>> held;
};

// What reached the process's page-tag handler's visual-pick slot.
class HandOverRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel(const std::vector<structs::StkInfo>& stocks, const std::string& text) override {
    handed.push_back(stocks);
    texts.push_back(text);
  }
  std::vector<std::vector<structs::StkInfo>> handed;
  std::vector<std::string> texts;
};

qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// The served matches of |page| (200 a page), in reply order.
std::vector<const market::Security*> ServedPage(int page) {
  const std::vector<const market::Security*> movers = qrvl_testing::web::Movers(*still_market::Model());
  const size_t begin = static_cast<size_t>(page - 1) * 200;
  const size_t end = std::min<size_t>(page * 200, qrvl_testing::web::kDynamicStockTotal);
  return {movers.begin() + static_cast<long>(begin), movers.begin() + static_cast<long>(end)};
}

std::pair<short, std::wstring> KeyOf(const market::Security& s) {
  return {static_cast<short>(s.market), Utf8ToWide(s.CodeText())};
}

class DynamicSelectPageTest : public webpages_test::WebPageFixture {
 protected:
  qrvl_testing::quote::QuoteServerOptions QuoteOptions() const override { return still_market::QuoteOptions(); }
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    WebPageFixture::SetUp();
    ImportDataFiles(qrvl_testing::web::MakeWholeMarketFiles(*still_market::Model()));
    RegisterKLineChartControls();
    registration_ = std::make_unique<page_kit::ScopedPageRegistration>(
        MarketHuShenToolDynamicSelectStockPanel::kType,
        page_kit::KitPageCreator<MarketHuShenToolDynamicSelectStockPanel>());
    SetGridWatchList(&watch_);
    boxes_ = SetMsgBoxPresenter([this](const MsgBoxShown& box) {
      shown_boxes_.push_back(box);
      return 1;
    });
  }
  void TearDown() override {
    if (default_handler_) SetDefaultPageTagHandler(default_handler_);
    SetMsgBoxPresenter(boxes_);
    SetGridWatchList(nullptr);
    WebPageFixture::TearDown();
    registration_.reset();
  }

  MarketHuShenToolDynamicSelectStockPanel* Open() {
    auto* page = dynamic_cast<MarketHuShenToolDynamicSelectStockPanel*>(
        OpenWebPage(MarketHuShenToolDynamicSelectStockPanel::kType));
    // The window installs the user's watch-list and the process's page handler when it opens.
    SetGridWatchList(&watch_);
    if (!default_handler_) default_handler_ = GetDefaultPageTagHandler();
    SetDefaultPageTagHandler(&hand_over_);
    if (page && page->web()) {
      EXPECT_TRUE(RunUntil([&] { return page->web()->load_state() == cefrel::kLoadLoaded; }));
    }
    return page;
  }
  // The web form's "user.info" call with |json|.
  void Select(MarketHuShenToolDynamicSelectStockPanel* page, const std::string& json) {
    Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_USERINFO, json)});
  }
  // Runs until the reply to the latest request was taken.
  bool Settled(MarketHuShenToolDynamicSelectStockPanel* page) {
    return RunUntil([&] { return page->request_id() != 0 && !page->loading(); });
  }
  DuiLib::CControlUI* Named(MarketHuShenToolDynamicSelectStockPanel* page, const wchar_t* name) {
    return page->GetManager()->FindSubControlByName(page, name);
  }
  void Click(MarketHuShenToolDynamicSelectStockPanel* page, const wchar_t* name) {
    DuiLib::CControlUI* control = Named(page, name);
    ASSERT_NE(nullptr, control) << WideToUtf8(name);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK);
  }
  // The user picks a filter option.
  void Filter(MarketHuShenToolDynamicSelectStockPanel* page, const wchar_t* option) {
    auto* control = dynamic_cast<DuiLib::COptionUI*>(Named(page, option));
    ASSERT_NE(nullptr, control) << WideToUtf8(option);
    control->Selected(true, false);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_SELECTCHANGED, 1, 0, false);
  }
  int State() { return Role<DuiLib::CTabLayoutUI>("tab_main")->GetCurSel(); }
  std::wstring Label() { return Role("page_label")->GetText().GetData(); }
  int Rows() {
    auto* grid = Role<CCommonGridUI>("grid");
    return grid && grid->GetDataModel() ? grid->GetDataModel()->GetRowCount() : 0;
  }
  std::vector<qrvl_testing::RecordedRequest> Requests() { return web_service().RequestsFor(kSelectKey); }
  static Json::Value BodyOf(const qrvl_testing::RecordedRequest& request) {
    Json::Value root;
    Json::Reader().parse(request.body, root);
    return root;
  }
  // Asks for the next or previous page and runs until its reply was taken; the body asked for.
  Json::Value Page(MarketHuShenToolDynamicSelectStockPanel* page, const wchar_t* button) {
    const size_t before = Requests().size();
    Click(page, button);
    EXPECT_TRUE(RunUntil([&] { return Requests().size() > before; })) << "no request";
    EXPECT_TRUE(Settled(page));
    return Requests().empty() ? Json::Value() : BodyOf(Requests().back());
  }

  FakeWatchList watch_;
  HandOverRecorder hand_over_;
  std::vector<MsgBoxShown> shown_boxes_;

 private:
  std::unique_ptr<page_kit::ScopedPageRegistration> registration_;
  MsgBoxPresenter boxes_;
  global::IPageTagHandler* default_handler_ = nullptr;
};

// One table from the form's call text to what the page sends: usable conditions go out as the
// "data" object on its first page of 200, the rest sends nothing and keeps what was accepted.
TEST_F(DynamicSelectPageTest, OnlyUsableConditionsBecomeARequest) {
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  auto* bottom = Role<DuiLib::CTabLayoutUI>("tab_bottom");
  ASSERT_NE(nullptr, bottom);
  struct Case {
    const char* what;
    std::string json;
    bool sent;
  };
  const Case cases[] = {
      {"no showField", R"({"type":"dynamicStock","data":{"page":1,"pageSize":20}})", false},
      {"another type", R"({"type":"dynamicBlock","data":{"showField":[],"page":1,"pageSize":20}})", false},
      {"an array", R"([{"type":"dynamicStock"}])", false},
      {"not JSON", R"({"type":"dynamicStock","data":)", false},
      {"the form's conditions", kConditions, true},
      {"not JSON after accepted ones", "select now", false},
  };
  int64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(page, c.json);
    EXPECT_EQ(c.sent, page->request_id() != id);
    if (c.sent) {
      ASSERT_TRUE(Settled(page));
      id = page->request_id();
    }
    // The result area replaces the hint at the first accepted conditions, and stays.
    EXPECT_EQ(id != 0 ? 1 : 0, bottom->GetCurSel());
  }
  // Every request is the accepted conditions' (the client may repeat one that timed out).
  const std::vector<qrvl_testing::RecordedRequest> requests = Requests();
  ASSERT_FALSE(requests.empty());
  for (const qrvl_testing::RecordedRequest& request : requests) EXPECT_EQ(requests[0].body, request.body);
  const qrvl_testing::RecordedRequest& sent = requests[0];
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("application/json", sent.Header("Content-Type"));
  const Json::Value body = BodyOf(sent);
  ASSERT_TRUE(body.isObject()) << sent.body;
  EXPECT_TRUE(body["page"].isInt() && body["page"].asInt() == 1) << sent.body;
  EXPECT_TRUE(body["pageSize"].isInt() && body["pageSize"].asInt() == 200) << sent.body;
  Json::Value form;
  Json::Reader().parse(kConditions, form);
  for (const char* member : {"showField", "conditions", "label"}) EXPECT_EQ(form["data"][member], body[member]) << member;
  EXPECT_EQ(std::vector<std::string>({"conditions", "label", "page", "pageSize", "showField"}), body.getMemberNames());
}

// As a user sees it: the served form's conditions give the first of three pages of matches, the
// grid draws their names and prices and the chart shows the selected one; the pager walks the
// pages and stops at both ends.
TEST_F(DynamicSelectPageTest, TheServedMatchesArePagedThroughInTheGrid) {
  // Real fonts from the start when a picture is asked for (the grid keeps the glyphs it drew
  // first); only then: fontconfig keeps caches that the leak checker reports.
  struct RealFonts {
    RealFonts() {
      if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
    }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  EXPECT_EQ(ServedBase("IDR_URL_DYNAMIC_STOCK") + L"?date=" + AppendDateParam(L"x").substr(7), page->web()->page_url());
  EXPECT_FALSE(page->OnBeforePopup(L"http://127.0.0.1/elsewhere", page->web()));
  EXPECT_TRUE(page->js_registered());

  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  ASSERT_EQ(dynamic_select::kResultGrid, State());
  EXPECT_EQ(L"第1/3页", Label());
  EXPECT_FALSE(Role("page_up")->IsEnabled());
  EXPECT_TRUE(Role("page_down")->IsEnabled());
  EXPECT_TRUE(Role("page_layout")->IsVisible());
  ASSERT_EQ(200, Rows());

  // The drawn rows are served securities, with the store's prices of the still market.
  const std::vector<const market::Security*> first = ServedPage(1);
  std::vector<std::wstring> drawn;
  size_t names = 0;
  bool priced = false;
  ASSERT_TRUE(RunUntil([&] {
    drawn = TextsOf("grid");
    names = 0;
    priced = false;
    for (const market::Security* s : first) {
      if (std::find(drawn.begin(), drawn.end(), Utf8ToWide(s->name)) == drawn.end()) continue;
      ++names;
      wchar_t price[32] = {};
      swprintf(price, 32, L"%.2f", still_market::Model()->QuoteAt(s->id, still_market::Clock().start_seconds).last / 10000.0);
      priced = priced || std::find(drawn.begin(), drawn.end(), price) != drawn.end();
    }
    return names >= 5 && priced;
  })) << names << " served names drawn, a price among them: " << priced;

  auto* chart = static_cast<CKLineChartPanelUI*>(Role("kchart")->GetInterface(CKLineChartPanelUI::kClassName));
  ASSERT_NE(nullptr, chart);
  auto charted = [&] {
    int16_t market = -1;
    std::wstring code;
    chart->GetStock(&market, &code);
    for (const market::Security* s : first) {
      if (KeyOf(*s) == std::make_pair(static_cast<short>(market), code)) return true;
    }
    return false;
  };
  EXPECT_TRUE(RunUntil(charted)) << "the chart shows no served security";
  EXPECT_TRUE(RunUntil([&] { return chart->ShowBarCount() > 0; })) << "the chart draws no daily bars";
  SavePagePng("dynamic_select_stock_page");

  struct Step {
    const wchar_t* button;
    int page;
    const wchar_t* label;
    bool up, down;
    int rows;
  };
  for (const Step& step : {Step{L"page_down_btn", 2, L"第2/3页", true, true, 200},
                           Step{L"page_down_btn", 3, L"第3/3页", true, false, 50},
                           Step{L"page_up_btn", 2, L"第2/3页", true, true, 200}}) {
    SCOPED_TRACE(step.page);
    const Json::Value body = Page(page, step.button);
    EXPECT_EQ(step.page, body["page"].asInt());
    EXPECT_EQ(200, body["pageSize"].asInt());
    EXPECT_EQ(Json::Value("涨幅大于3%"), body["label"]);
    EXPECT_EQ(dynamic_select::kResultGrid, State());
    EXPECT_EQ(step.label, Label());
    EXPECT_EQ(step.up, Role("page_up")->IsEnabled());
    EXPECT_EQ(step.down, Role("page_down")->IsEnabled());
    EXPECT_EQ(step.rows, Rows());
  }
}

// No matches, a failed reply and its retry, and a reply to an older request.
TEST_F(DynamicSelectPageTest, RepliesDecideTheResultState) {
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  ASSERT_TRUE(web_service().Script(
      kSelectKey, Reply(R"({"status":1,"message":"OK","data":{"total":450,"totalPage":3,"page":1,"resultList":[)"
                        R"({"securityId":100600000},{"securityId":200000001}]}})")));
  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(dynamic_select::kResultGrid, State());
  EXPECT_EQ(L"第1/3页", Label());
  EXPECT_EQ(2, Rows());
  const int64_t older = page->request_id();

  // None: the no-securities state; the pager stays as the last reply left it.
  ASSERT_TRUE(web_service().Script(
      kSelectKey, Reply(R"({"status":1,"message":"OK","data":{"total":0,"totalPage":0,"page":1,"resultList":[]}})")));
  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(dynamic_select::kResultEmpty, State());
  EXPECT_EQ(L"第1/3页", Label());
  EXPECT_TRUE(Role("page_down")->IsEnabled());
  EXPECT_TRUE(Role("page_layout")->IsVisible());

  // A failure, then the retry sends the same body again and shows what comes back.
  ASSERT_TRUE(web_service().Script(kSelectKey, Reply(R"({"status":0,"message":"busy"})", 500)));
  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(dynamic_select::kResultFailed, State());
  web_service().ClearScripts();
  const std::string failed = Requests().back().body;
  const int64_t failed_id = page->request_id();
  Click(page, L"retry_load");
  EXPECT_NE(failed_id, page->request_id());
  EXPECT_EQ(dynamic_select::kResultLoading, State());
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(failed, Requests().back().body);
  EXPECT_EQ(dynamic_select::kResultGrid, State());
  EXPECT_EQ(200, Rows());

  // The answer to an older request changes nothing, a failure no more than an empty list.
  for (int ok : {0, 1}) {
    data_web_signal::GetDynamicStockRsp stale;
    stale.id = older;
    ui_data::AnnounceWeb<ui_data::web_answers::GetDynamicStock>(ok, stale);
    PumpUntilIdle();
    EXPECT_EQ(dynamic_select::kResultGrid, State()) << ok;
    EXPECT_EQ(200, Rows()) << ok;
  }
}

// With the watch-list filter the pager still walks the server's pages, so that a watched
// security on the last page is reached; the filter itself asks for nothing, and a filter picked
// while a request is out is the one its reply is shown with.
TEST_F(DynamicSelectPageTest, TheWatchListFilterNarrowsWhatIsShown) {
  const std::vector<const market::Security*> last = ServedPage(3);
  watch_.held.insert(KeyOf(*last[10]));
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  Filter(page, L"option_optional_stock");
  EXPECT_EQ(0, page->request_id());

  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(dynamic_select::kResultEmpty, State());
  EXPECT_EQ(L"第1/3页", Label());
  EXPECT_EQ(2, Page(page, L"page_down_btn")["page"].asInt());
  EXPECT_EQ(dynamic_select::kResultEmpty, State());
  EXPECT_EQ(L"第2/3页", Label());
  EXPECT_EQ(3, Page(page, L"page_down_btn")["page"].asInt());
  ASSERT_EQ(dynamic_select::kResultGrid, State());
  EXPECT_EQ(L"第3/3页", Label());
  ASSERT_EQ(1, Rows());

  const size_t asked = Requests().size();
  Filter(page, L"option_select_result");
  EXPECT_EQ(50, Rows());
  Filter(page, L"option_optional_stock");
  EXPECT_EQ(1, Rows());
  EXPECT_EQ(asked, Requests().size());

  // Picked while the reply is on its way: only the flag changes, the reply comes filtered.
  qrvl_testing::HttpReply slow =
      Reply(qrvl_testing::web::DynamicStockPage(*still_market::Model(), 3, 200));
  slow.stall = std::chrono::milliseconds(3000);
  ASSERT_TRUE(web_service().Script(kSelectKey, slow));
  Select(page, kConditions);
  ASSERT_TRUE(page->loading());
  Filter(page, L"option_select_result");
  EXPECT_FALSE(page->only_watch_list());
  EXPECT_EQ(dynamic_select::kResultLoading, State());
  Filter(page, L"option_optional_stock");
  EXPECT_EQ(dynamic_select::kResultLoading, State());
  ASSERT_TRUE(Settled(page));
  EXPECT_EQ(dynamic_select::kResultGrid, State());
  EXPECT_EQ(1, Rows());
}

// The import hands over the whole page of the last reply, not the filtered rows; with nothing
// to hand over it says so in an error box.
TEST_F(DynamicSelectPageTest, TheImportHandsTheWholePageToVisualPicking) {
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  Click(page, L"import_pick_visual_btn");
  ASSERT_EQ(1u, shown_boxes_.size());
  EXPECT_EQ(StringBundle::GetText(L"IDR_MSGBOX_CATION_STR"), shown_boxes_[0].title);
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", shown_boxes_[0].body);
  EXPECT_EQ(0, shown_boxes_[0].show_cancel);
  EXPECT_EQ(4, shown_boxes_[0].icon_kind);
  EXPECT_TRUE(hand_over_.handed.empty());

  const std::vector<const market::Security*> first = ServedPage(1);
  watch_.held.insert(KeyOf(*first[0]));
  Filter(page, L"option_optional_stock");
  Select(page, kConditions);
  ASSERT_TRUE(Settled(page));
  ASSERT_EQ(1, Rows());
  Click(page, L"import_pick_visual_btn");
  EXPECT_EQ(1u, shown_boxes_.size());
  ASSERT_EQ(1u, hand_over_.handed.size());
  EXPECT_EQ("", hand_over_.texts[0]);
  const std::vector<structs::StkInfo>& handed = hand_over_.handed[0];
  ASSERT_EQ(first.size(), handed.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(KeyOf(*first[i]), std::make_pair(handed[i].market, AnsiToWide(handed[i].code))) << i;
  }
}

// The chart runs while its window is seen: minimised and hidden stop it, the other states start
// it again; another window's states are not the page's.
TEST_F(DynamicSelectPageTest, TheChartFollowsTheMainWindowsState) {
  MarketHuShenToolDynamicSelectStockPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  auto* chart = static_cast<CKLineChartPanelUI*>(Role("kchart")->GetInterface(CKLineChartPanelUI::kClassName));
  ASSERT_NE(nullptr, chart);
  ASSERT_TRUE(chart->GetVisible());
  const struct {
    int state;
    bool running;
  } states[] = {{0, false}, {1, true}, {3, false}, {2, true}};
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    GetMainWndStateSignal()(s.state, window());
    EXPECT_EQ(s.running, chart->GetVisible());
  }
  int other = 0;
  GetMainWndStateSignal()(0, reinterpret_cast<HWND>(&other));
  EXPECT_TRUE(chart->GetVisible());
}

}  // namespace dynamic_select_test
