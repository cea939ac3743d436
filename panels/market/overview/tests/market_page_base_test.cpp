// The page base on the test page, in the main window on the page fixture against the
// simulators: the show flow with a fresh model and the charts, the posted focus step, the
// selection with and without the window-group linkage, the interface lookup, the sub-pages and
// a layout without its grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/util/date_number_format.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/tests/test_market_page.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "shell/group_stock_link.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace overview_test {
namespace {

// The linkage as the screen manager would take it, recorded.
class RecordingLink : public global::IGroupStockLink {
 public:
  // The answer comes from a plain member, so a test can switch linkage on and off under one open
  // page instead of building another page.
  bool LinkageEnabled() const override { return enabled; }
  void SendGroupStock(HWND window, int16_t market, const std::wstring& code) override {
    // Both kinds of call go into one list, which lets a test check their order. The window and the
    // control have no stable text, so they are kept in lists of their own. Market 1 with code
    // 600000 is recorded as "send 1:600000".
    calls.push_back(platform::FormatW(L"send %d:%s", market, code.c_str()));
    windows.push_back(window);
  }
  void SetLinkSource(DuiLib::CControlUI* control) override {
    calls.push_back(L"source");
    sources.push_back(control);
  }
  bool enabled = false;
  std::vector<std::wstring> calls;
  std::vector<HWND> windows;
  std::vector<DuiLib::CControlUI*> sources;
};

// A price as the grid shows it: the store's merge of the quote server's last push.
std::wstring StoredPrice(int16_t market, const char* code) {
  data_center::structs::HStockHq quote;
  const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  // A quote that is not held, or one with a price of zero, becomes "?". A wait for the grid to
  // show the stored price is then not met by a cell that merely reads zero.
  return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
}

// Holds the recorder and the page registration that the tests share. The recorder is installed as
// the global link before a page is opened, so a page never runs here against a real link.
class MarketPageBaseTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterKLineChartControls();
    global::SetGroupStockLink(&link_);
  }
  void TearDown() override {
    // The global pointer refers to a member of this fixture, so it has to be cleared before the
    // fixture is destroyed. Doing it ahead of the base's TearDown also keeps whatever the page
    // does while it closes out of the recorder.
    global::SetGroupStockLink(nullptr);
    PageFixture::TearDown();
  }
  // Gives null both when the open fails and when the open page is of another class, so one null
  // check in the test covers both.
  TestMarketPage* OpenTestPage() {
    if (!OpenPage(TestMarketPage::kType)) return nullptr;
    return dynamic_cast<TestMarketPage*>(Page());
  }
  bool GridShows(const std::wstring& text) {
    // Looks for a whole text, not a part of one, among the texts of the grid. It says nothing of
    // the row or column: a price that happens to stand in another row matches too.
    const std::vector<std::wstring> texts = TextsOf("grid");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The row of |code| in the grid, or -1.
  int RowOf(const std::wstring& code) {
    auto* grid = Role<CCommonGridUI>("grid");
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    // Walks the model afresh on each call, because a row number holds only until the rows change;
    // callers ask again instead of keeping the answer. Only the code is compared, so if two
    // markets had the same code the first row would win.
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (index && index->code == code) return row;
    }
    return -1;
  }

  RecordingLink link_;
  // As a member it is constructed before SetUp and destroyed after TearDown, so the type stays
  // registered for as long as a test can have the page open.
  page_kit::ScopedPageRegistration page_{TestMarketPage::kType, page_kit::KitPageCreator<TestMarketPage>()};
};

TEST_F(MarketPageBaseTest, EachShowMakesAFreshModelAndAHideReleasesTheModelAndTheCharts) {
  ASSERT_TRUE(OpenPage(1));
  // The baseline for the quotes held without the test page. It is taken on page 1 but compared
  // further down with page 10 open, so the check depends on those two pages holding the same
  // number of keys.
  const size_t elsewhere = HeldQuoteKeys();
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CCommonGridUI>("grid");
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ(1, page->models_made());
  ASSERT_TRUE(RunUntil([&] { return GridShows(L"浦发银行") && GridShows(L"平安银行"); }));
  const size_t shown = HeldQuoteKeys();
  // Both exchanges' A shares for the model, and at least the charts' security.
  EXPECT_GE(shown, elsewhere + 3);
  // Kept only to compare addresses after the second show. The hide releases this model, so the
  // pointer must not be followed from then on.
  GridListDataModel* first = grid->GetDataModel();

  ASSERT_TRUE(OpenPage(10));
  EXPECT_EQ(elsewhere, HeldQuoteKeys()) << "the hidden page kept a model's or a chart's quotes";
  // Hiding makes no model. The same page object is shown again below, which is why its counter
  // goes on from 1 to 2 and does not start over.
  EXPECT_EQ(1, page->models_made());

  ASSERT_TRUE(OpenPage(TestMarketPage::kType));
  EXPECT_EQ(2, page->models_made());
  EXPECT_NE(first, grid->GetDataModel());
  // The first model holds nothing beside the second: the keys are those of one show.
  EXPECT_EQ(shown, HeldQuoteKeys());
  ASSERT_TRUE(RunUntil([&] { return GridShows(L"浦发银行"); }));
}

TEST_F(MarketPageBaseTest, AfterTheShowTheGridHasTheFocusAndItsRowIsSelectedAgainForEachChart) {
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CCommonGridUI>("grid");
  // Two rows are waited for first, so that the second show has a row to select.
  ASSERT_TRUE(grid && RunUntil([&] { return grid->GetDataModel()->GetRowCount() == 2; }));
  ASSERT_TRUE(OpenPage(10));
  // Cleared while the page is hidden, so the record holds only what the next show brings about.
  page->ForgetChartCalls();
  ASSERT_TRUE(OpenPage(TestMarketPage::kType));
  // The focus step is posted and not run inside the show, so its chart calls exist only after the
  // loop has turned.
  PumpUntilIdle();
  std::vector<ChartCall> focused;
  for (const ChartCall& call : page->chart_calls()) {
    // The page notes with each SetStock whether the grid had the focus at that moment. Dropping
    // the calls without it removes those the show makes before the focus step, and one call for
    // each of the two charts should be left.
    if (call.grid_focused) focused.push_back(call);
  }
  ASSERT_EQ(2u, focused.size()) << "the focus step did not select the row again once";
  // The expected stock is read from the grid's current row instead of being written down, so the
  // test does not depend on the order of the rows.
  const auto row = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(grid->GetCurRow()));
  ASSERT_NE(nullptr, row);
  // The order in which the page's InitControls binds its charts; swapping the two BindChart calls
  // there would break this check.
  const wchar_t* order[] = {L"test_kline", L"test_intraday"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(order[i], focused[i].chart);
    EXPECT_EQ(row->market, focused[i].market);
    EXPECT_EQ(row->code, focused[i].code);
    EXPECT_TRUE(focused[i].connect);
    EXPECT_EQ(0x7FFFFFFF, focused[i].date);
    EXPECT_EQ(0, focused[i].value);
  }
  EXPECT_EQ(grid, page->GetManager()->GetFocus());
}

TEST_F(MarketPageBaseTest, ASelectedRowGoesToTheLinkGroupOnlyWhileLinkageIsOn) {
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  auto* grid = Role<CCommonGridUI>("grid");
  ASSERT_TRUE(grid && RunUntil([&] { return RowOf(L"000001") >= 0 && RowOf(L"600000") >= 0; }));
  const struct {
    bool linkage;
    const wchar_t* code;
    int16_t market;
  } cases[] = {{false, L"000001", 0}, {true, L"600000", 1}, {false, L"000001", 0}};
  // Off, on and off again on one page: the last row shows that the page stops sending once linkage
  // is switched off, not merely that it starts out silent. The codes alternate, so each step moves
  // the selection to another row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linkage);
    link_.enabled = c.linkage;
    link_.calls.clear();
    link_.windows.clear();
    link_.sources.clear();
    page->ForgetChartCalls();
    grid->SeleteRowFocus(RowOf(c.code));
    PumpUntilIdle();
    // This also guards the check for silence below: an empty link record means something only if
    // the selection was really handled.
    ASSERT_FALSE(page->chart_calls().empty());
    EXPECT_EQ(c.code, page->chart_calls().front().code) << "the charts did not follow the row";
    if (!c.linkage) {
      EXPECT_TRUE(link_.calls.empty());
      continue;
    }
    // The stock has to be sent before the source is named. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"send 1:600000", L"source"}), link_.calls);
    EXPECT_EQ(std::vector<HWND>{window()}, link_.windows);
    EXPECT_EQ(std::vector<DuiLib::CControlUI*>{grid}, link_.sources);
  }
}

TEST_F(MarketPageBaseTest, TheHandlerInterfaceAndTheNotifyPumpAnswerInAnyLetterCase) {
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  // A base class subobject may lie at another address than the page itself, and GetInterface hands
  // back a bare void pointer. The expected values therefore go through the same cast to the base;
  // comparing with the page pointer could fail for a correct answer.
  void* handler = static_cast<ITestMarketPageHandler*>(page);
  void* pump = static_cast<DuiLib::CNotifyPump*>(page);
  const struct {
    const wchar_t* name;
    void* answer;
  } cases[] = {{L"ITestMarketPageHandler", handler},
               {L"itestmarketpagehandler", handler},
               {L"ITESTMARKETPAGEHANDLER", handler},
               {L"interface_notify_pump", pump},
               {L"Interface_Notify_Pump", pump},
               {L"ITestMarketPageHandlerX", nullptr}};
  // The last name is the right one with a letter added, so a match on the beginning alone would be
  // caught.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.answer, page->GetInterface(c.name));
  }
}

TEST_F(MarketPageBaseTest, ASubPageIsMadeOnceAndAnUnknownTypeLogsTheFailureLine) {
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  DuiLib::CControlUI* sub = page->SwitchSub(TestMarketPage::kSubType);
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(TestMarketPage::kSubType, sub->GetTag());
  // Asking a second time gives the same control, and the tab count below stays at 1, so the
  // sub-page is reused and not built again.
  EXPECT_EQ(sub, page->SwitchSub(TestMarketPage::kSubType));
  EXPECT_EQ(1, page->tabs()->GetCount());
  EXPECT_EQ(0, page->tabs()->GetCurSel());
  EXPECT_EQ(TestMarketPage::kSubType, page->current_sub_type());

  ui_controls_test::ClientLogCapture log;
  // SubPageCreator has a creator only for kSubType, so 77 gives none. The failed switch must leave
  // the earlier sub-page in place and current.
  EXPECT_EQ(nullptr, page->SwitchSub(77));
  EXPECT_TRUE(log.Contains("TestMarketPage::SwitchToPanelCreatePanel Failed, type:77")) << log.Joined();
  EXPECT_EQ(1, page->tabs()->GetCount());
  EXPECT_EQ(TestMarketPage::kSubType, page->current_sub_type());
}

TEST_F(MarketPageBaseTest, EachLinkStatusIsLoggedWithThePagesPrefixAndConnectedReloads) {
  TestMarketPage* page = OpenTestPage();
  ASSERT_NE(nullptr, page);
  const struct {
    int32_t status;
    const char* line;
    int reloads;
  } cases[] = {
      {2, "[TestMarketPage] OnNetStatusChanged 网络状态改变[2]，网络断了？？？", 0},
      {0, "[TestMarketPage] OnNetStatusChanged 网络状态改变[0]，长连接正常", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The counter is never reset, so each row compares with its own starting value; a capture made
    // inside the loop likewise sees only that row's lines.
    const int before = page->reloads();
    ui_controls_test::ClientLogCapture log;
    data_center::structs::NetStatus status;
    status.eNetStatusCode = c.status;
    // Nothing is pumped between the emit and the checks, so the page's handler has to run within
    // the emit itself.
    data_center::GetNetStatusSignal().emit(status);
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    EXPECT_EQ(before + c.reloads, page->reloads());
  }
}

// The test page over every A share in a grid of one row: more rows than it shows at once.
struct AllSharesPage : TestMarketPage {
  explicit AllSharesPage(const PageCreateContext& context) : TestMarketPage(context, kShortGridLayout) {}
  // This override leaves the counter alone, so models_made() stays at 0 for this page although it
  // does make models.
  GridListDataModel* MakeGridModel() override {
    auto* model = new GridModelHSHQ;
    model->SetParam(0, "");
    return model;
  }
};

TEST_F(MarketPageBaseTest, AChartsPageRequestPagesTheGridAndTheGridDrawsTheNewRows) {
  page_kit::ScopedPageRegistration other(58, page_kit::KitPageCreator<AllSharesPage>());
  ASSERT_TRUE(OpenPage(58));
  auto* page = dynamic_cast<TestMarketPage*>(Page());
  auto* grid = Role<CCommonGridUI>("grid");
  ASSERT_TRUE(page && grid);
  // With one row to a page, three rows are enough to leave something to page forward to.
  ASSERT_TRUE(RunUntil([&] { return grid->GetDataModel()->GetRowCount() >= 3; }));
  ASSERT_EQ(0, grid->GetTopRow());
  auto name_of = [&](int row) {
    const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
    return index ? index->name : std::wstring(L"?");
  };
  page->OnChartPageScroll(true);
  const int top = grid->GetTopRow();
  EXPECT_GT(top, 0) << "the grid did not page forward";
  // The top row could move while the cells still hold the old texts, so the name drawn is checked
  // as well as the position.
  EXPECT_TRUE(GridShows(name_of(top))) << "the grid still draws the first page";
  page->OnChartPageScroll(false);
  EXPECT_EQ(0, grid->GetTopRow());
  EXPECT_TRUE(GridShows(name_of(0)));
}

// A layout without the grid still builds; its shows make no model and its charts still follow.
struct WithoutGridPage : TestMarketPage {
  explicit WithoutGridPage(const PageCreateContext& context) : TestMarketPage(context, kLayoutWithoutGrid) {}
};

TEST_F(MarketPageBaseTest, ALayoutWithoutItsGridBuildsAndItsShowsMakeNoModel) {
  page_kit::ScopedPageRegistration other(57, page_kit::KitPageCreator<WithoutGridPage>());
  ASSERT_TRUE(OpenPage(1));
  const size_t elsewhere = HeldQuoteKeys();
  ASSERT_TRUE(OpenPage(57));
  auto* page = dynamic_cast<TestMarketPage*>(Page());
  ASSERT_NE(nullptr, page) << "the page without its grid did not build";
  EXPECT_EQ(nullptr, page->grid());
  // Leaving and coming back covers the hide and a second show without a grid, not just the build.
  ASSERT_TRUE(OpenPage(1));
  EXPECT_EQ(elsewhere, HeldQuoteKeys());
  ASSERT_TRUE(OpenPage(57));
  // Still 0 after two shows. The counter belongs to the page object, and the next line confirms
  // that it is the same one.
  EXPECT_EQ(0, page->models_made());
  EXPECT_EQ(page, Page());
}

TEST_F(MarketPageBaseTest, TheGridShowsTheBlocksLivePricesAndTheChartTheSelectedStock) {
  ASSERT_NE(nullptr, OpenTestPage());
  auto* grid = Role<CCommonGridUI>("grid");
  ASSERT_TRUE(grid && RunUntil([&] { return RowOf(L"600000") >= 0; }));
  grid->SelectRow(RowOf(L"600000"));
  ASSERT_TRUE(RunUntil([&] { return GridShows(L"浦发银行") && GridShows(StoredPrice(1, "600000")); }));
  const std::wstring before = StoredPrice(1, "600000");
  ASSERT_TRUE(TickUntil([&] { return StoredPrice(1, "600000") != before; })) << "the market did not move";
  // The stored price is read again on each try. The market may tick once more while the grid
  // catches up, and a text fixed beforehand could then never appear.
  ASSERT_TRUE(RunUntil([&] { return GridShows(StoredPrice(1, "600000")); })) << "the cell kept its price";
  auto* kline = Role<CKLineChartPanelUI>("kline");
  ASSERT_NE(nullptr, kline);
  // Starts at a value the check rejects, so a GetStock that leaves it unset does not pass.
  int16_t market = -1;
  std::wstring code;
  kline->GetStock(&market, &code);
  EXPECT_EQ(1, market);
  EXPECT_EQ(L"600000", code);
  EXPECT_TRUE(RunUntil([&] { return kline->GetShowBar(0) != nullptr; })) << "the chart has no bars of the stock";
  SavePagePng("market_test_page");
}

// Off the window: a layout that lacks a role the page needs fails the create with the page's own
// failure line, and leaves nothing in the parent.
class MarketPageCreateTest : public platform::testing::UiTest {};

TEST_F(MarketPageCreateTest, ALayoutWithoutTheRolesItNeedsFailsWithThePagesFailureLine) {
  RegisterKLineChartControls();
  duitest::MarkupWindow window(duitest::InWindow(L"<VerticalLayout name=\"parent\"/>"));
  HWND hwnd = window.Open(0, 0, 400, 300);
  auto* parent = Find<DuiLib::CContainerUI>(hwnd, L"parent");
  ASSERT_NE(nullptr, parent);
  // The context is filled by hand because the page is built directly here, not through the page
  // registry.
  PageCreateContext context;
  context.type = TestMarketPage::kType;
  context.manager = &window.pm();
  context.pageClass = "TestMarketPage";
  ui_controls_test::ClientLogCapture log;
  auto page = std::make_unique<TestMarketPage>(context, L"<VerticalLayout><Label name=\"test_title\"/></VerticalLayout>");
  // The markup has the title, but the page also requires its list and its tabs, so the create must
  // fail. The grid and the charts are missing too, yet they are optional and would not cause it.
  EXPECT_FALSE(page->CreatePage(parent, nullptr));
  EXPECT_EQ(0, parent->GetCount());
  EXPECT_TRUE(log.Contains("[TestMarketPage] Create 失败")) << log.Joined();
}

}  // namespace
}  // namespace overview_test
