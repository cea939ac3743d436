// The main-force ranking page and the fund stock-pick page in the main window on the page
// fixture, against the local quote and web services: the selection into both charts and the
// window group, a fresh model at each show under the page's sort column, the stock-pick page's
// openings with paging over the grid's order, its F1 rule and its usage report.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/mainforce/fund_stock_pick_page.h"
#include "panels/market/overview/mainforce/main_force_ranking_page.h"
#include "shell/group_stock_link.h"
#include "shell/shortcut_mgr.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/request_checks.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "win32/clock.h"
#include "win32/format.h"

namespace market_overview {
namespace {

// Stands in for the window group: installed by SetUp, it records each send and its source control
// so a test can compare them with the grid's selection.
class RecordingLink : public global::IGroupStockLink {
 public:
  // Linkage is reported as on throughout, so a page that checks it before sending still reaches
  // the recorder.
  bool LinkageEnabled() const override { return true; }
  void SendGroupStock(HWND, int16_t market, const std::wstring& code) override {
    calls.push_back(platform::FormatW(L"send %d:%s", market, code.c_str()));
  }
  void SetLinkSource(DuiLib::CControlUI* control) override { sources.push_back(control); }
  std::vector<std::wstring> calls;
  std::vector<DuiLib::CControlUI*> sources;
};

// The paging command as the detail pages would take it: the list's codes, where it starts and
// the key's flag.
class RecordingPaging : public IGridDetailPaging {
 public:
  // Matches on market and code together, with the market compared as an unsigned 16-bit value. An
  // empty code or list gives -1, while a code that is absent gives the list's size, so the two
  // outcomes stay distinguishable.
  int GetStockIndexInList(short market, const std::string& code, const std::vector<StockCodeItem>& list) override {
    if (code.empty() || list.empty()) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].market == static_cast<uint16_t>(market) && WideToAnsi(list[i].code) == code) return static_cast<int>(i);
    }
    return static_cast<int>(list.size());
  }
  // Each call appends one entry to starts, keys and lists, so the same index in all three
  // describes the same call. The fixed return value 77 is the command id that the openings must
  // carry on, seen as "#77" in RecordingHandler's lines.
  int32_t CreateSingleDetailListEnterCommand(int start, const std::vector<StockCodeItem>& list, DetailKey key,
                                             global::IPageTagHandler&) override {
    starts.push_back(start);
    keys.push_back(key);
    // The entry is added before the loop, so an empty list is still recorded as a call.
    lists.emplace_back();
    for (const StockCodeItem& item : list) lists.back().push_back(item.code);
    return 77;
  }
  std::vector<int> starts;
  std::vector<DetailKey> keys;
  std::vector<std::vector<std::wstring>> lists;
};

// Tells the three ways of opening a stock apart by the prefix of the recorded line: "single",
// "f10" or "f1". The id at the end shows whether the paging command was created first and passed
// along.
class RecordingHandler : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t id, int, uint16_t,
                       global::ZBConfigs) override {
    calls.push_back(platform::FormatW(L"single %d:%s #%d", market, code.c_str(), id));
  }
  void OpenStockByCategory(int32_t market, const std::wstring& code, const std::wstring&, int32_t id) override {
    calls.push_back(platform::FormatW(L"f10 %d:%s #%d", market, code.c_str(), id));
  }
  void OpenStockIfSingle(int32_t market, const std::wstring& code, const std::wstring&, int32_t id) override {
    calls.push_back(platform::FormatW(L"f1 %d:%s #%d", market, code.c_str(), id));
  }
  std::vector<std::wstring> calls;
};

// Puts recorders in place of the link group and the detail paging for each test. The two page
// registrations are members, so they are constructed before SetUp runs and before a test opens a
// page.
class MoneyFlowPagesTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterKLineChartControls();
    global::SetGroupStockLink(&link_);
    SetGridDetailPaging(&paging_);
    // Kept so that a test may move the wall clock and TearDown can still put back the offset it
    // found.
    wall_offset_ = platform::clock::WallTimeOffsetMs();
  }
  // Undoes SetUp in reverse: the window's handler goes back while the base fixture is still up,
  // and the global pointers to link_ and paging_ are cleared before those members are destroyed.
  void TearDown() override {
    // Without RecordOpenings nothing was saved, and registering the null window_handler_ would
    // drop the handler the window already has.
    if (handler_taken_) RegisterPageTagHandler(window(), window_handler_);
    SetGridDetailPaging(nullptr);
    global::SetGroupStockLink(nullptr);
    platform::clock::SetWallTimeOffsetMs(wall_offset_);
    PageFixture::TearDown();
  }
  // The window's page-tag handler replaced by the recording one, after the window opened.
  void RecordOpenings() {
    // The lookup must come before the registration below, which replaces what it finds. Call this
    // once per test: a second call would save the recorder as the handler to restore.
    window_handler_ = FindPageTagHandler(window());
    handler_taken_ = true;
    RegisterPageTagHandler(window(), &handler_);
  }
  CGridCtrlUI* Grid() { return Role<CGridCtrlUI>("grid"); }
  // False while the grid or its model does not exist yet, which makes it usable as a wait
  // condition during loading.
  bool GridHasRows(size_t n) {
    CGridCtrlUI* grid = Grid();
    return grid && grid->GetDataModel() && grid->GetDataModel()->GetRowCount() >= static_cast<int>(n);
  }
  // Finds the first row with the code, whatever its market; -1 when no row has it or there is no
  // grid or model yet.
  int RowOf(const std::wstring& code) {
    CGridCtrlUI* grid = Grid();
    for (int row = 0; grid && grid->GetDataModel() && row < grid->GetDataModel()->GetRowCount(); ++row) {
      // The cast is unchecked, so it relies on the rows' user data being HQRowIndex. A row without
      // data is passed over.
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (index && index->code == code) return row;
    }
    return -1;
  }
  std::vector<std::wstring> GridCodes() {
    std::vector<std::wstring> codes;
    CGridCtrlUI* grid = Grid();
    for (int row = 0; grid && grid->GetDataModel() && row < grid->GetDataModel()->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      // A row without data still takes a place, so positions in the result stay equal to grid rows
      // and can be compared with a paging start.
      codes.push_back(index ? index->code : L"?");
    }
    return codes;
  }
  static std::wstring ChartStock(CKLineChartPanelUI* chart) {
    // The initial -1 makes a missing chart read as "-1:", which cannot equal an expected stock
    // such as "1:600000".
    int16_t market = -1;
    std::wstring code;
    if (chart) chart->GetStock(&market, &code);
    return platform::FormatW(L"%d:%s", market, code.c_str());
  }
  void GridEvent(const wchar_t* type, int row) {
    CGridCtrlUI* grid = Grid();
    // Sent rather than posted, so the page has handled the notification when this returns and the
    // recorders can be read at once. The row travels in the WPARAM; the grid must exist.
    grid->GetManager()->SendNotify(grid, type, static_cast<WPARAM>(row), 0, false);
  }

  RecordingLink link_;
  RecordingPaging paging_;
  RecordingHandler handler_;
  global::IPageTagHandler* window_handler_ = nullptr;
  bool handler_taken_ = false;
  int64_t wall_offset_ = 0;
  page_kit::ScopedPageRegistration ranking_{MarketHushenHangqingZJPMPanel::kType,
                                            page_kit::KitPageCreator<MarketHushenHangqingZJPMPanel>()};
  page_kit::ScopedPageRegistration pick_{MarketHushenHangqingZJXGPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenHangqingZJXGPanel>()};
};

TEST_F(MoneyFlowPagesTest, TheRankingPagesSelectedRowDrivesBothChartsAndTheLinkGroup) {
  ASSERT_TRUE(OpenPage(MarketHushenHangqingZJPMPanel::kType));
  // Both rows must be present first, since RowOf would otherwise hand -1 to the selection below.
  ASSERT_TRUE(RunUntil([&] { return RowOf(L"600000") >= 0 && RowOf(L"000001") >= 0; }));
  for (const wchar_t* code : {L"600000", L"000001"}) {
    SCOPED_TRACE(WideToUtf8(code));
    // Showing the page selects a row by itself, and the previous pass left its own records;
    // clearing leaves just the sends of this selection.
    link_.calls.clear();
    link_.sources.clear();
    Grid()->SeleteRowFocus(RowOf(code));
    PumpUntilIdle();
    // The code is turned into a string so that text is compared, not pointers. The results are
    // "1:600000" and "0:000001", the form ChartStock returns.
    const std::wstring stock = std::wstring(code == std::wstring(L"600000") ? L"1:" : L"0:") + code;
    EXPECT_EQ(stock, ChartStock(Role<CKLineChartPanelUI>("kchart")));
    EXPECT_EQ(stock, ChartStock(Role<CKLineChartPanelUI>("fchart")));
    // Comparing the whole vector also catches a selection that is sent twice.
    EXPECT_EQ(std::vector<std::wstring>{L"send " + stock}, link_.calls);
    EXPECT_EQ(std::vector<DuiLib::CControlUI*>{Grid()}, link_.sources);
  }
  SavePagePng("main_force_ranking_page");
}

TEST_F(MoneyFlowPagesTest, EachShowOfEitherPageMakesAFreshModelSortedByItsNetBuyColumn) {
  const struct {
    uint16_t type;
    int sort_column;
  } cases[] = {{MarketHushenHangqingZJPMPanel::kType, MarketHushenHangqingZJPMPanel::kSortColumn},
               {MarketHushenHangqingZJXGPanel::kType, MarketHushenHangqingZJXGPanel::kSortColumn}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(OpenPage(c.type));
    ASSERT_TRUE(TickUntil([&] { return GridHasRows(3); }, 10));
    GridListDataModel* first = Grid()->GetDataModel();
    // Leaving for another page hides this one, so that opening it again is a second show.
    ASSERT_TRUE(OpenPage(1));
    ASSERT_TRUE(OpenPage(c.type));
    ASSERT_TRUE(TickUntil([&] { return GridHasRows(3); }, 10));
    GridListDataModel* second = Grid()->GetDataModel();
    // Just the addresses are compared; first may already be deleted. In
    // MarketPageBase::ShowFreshModel the new model is made before SetDataModel deletes the old
    // one, so the two cannot share an address.
    EXPECT_NE(first, second);
    const int rows = second->GetRowCount();
    // The final false is the same direction flag that BindGrid passes to SetSortColumn. Waiting
    // for three rows keeps the check from passing on an empty or single-row grid.
    EXPECT_TRUE(second->RowsInSortOrder(0, rows - 1, c.sort_column, false)) << "rows not in the net-buy order";
  }
}

TEST_F(MoneyFlowPagesTest, TheStockPickPageOpensARowWithPagingOverTheGridsOrder) {
  ASSERT_TRUE(OpenPage(MarketHushenHangqingZJXGPanel::kType));
  RecordOpenings();
  ASSERT_TRUE(TickUntil([&] { return GridHasRows(3) && RowOf(L"600000") >= 0; }, 10));
  // Double click, Return and F5 end in the same opening, so F5 is told from the others by the
  // recorded key alone.
  const struct {
    const wchar_t* notify;
    DetailKey key;
    const wchar_t* opened;
  } cases[] = {
      {L"notify_grid_db_click", DetailKey::kNone, L"single 1:600000 #77"},
      {L"notify_grid_vk_return", DetailKey::kNone, L"single 1:600000 #77"},
      {L"notify_grid_vk_f10", DetailKey::kF10, L"f10 1:600000 #77"},
      {L"notify_grid_vk_f5", DetailKey::kF5, L"single 1:600000 #77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.notify));
    // Assigning a new value keeps the object's address, so the pointer given to
    // SetGridDetailPaging stays valid while the old records go.
    paging_ = RecordingPaging();
    handler_.calls.clear();
    // Order and row are read again for each case, right before the event, because the rows may
    // have moved since the last one.
    const std::vector<std::wstring> order = GridCodes();
    const int row = RowOf(L"600000");
    GridEvent(c.notify, row);
    EXPECT_EQ(std::vector<std::wstring>{c.opened}, handler_.calls);
    // Stops the test before index 0 is read from records that might be empty.
    ASSERT_EQ(1u, paging_.lists.size());
    EXPECT_EQ(order, paging_.lists[0]);
    // The start is a position in the full list: if the stock is in row 2, paging must start at 2.
    EXPECT_EQ(row, paging_.starts[0]);
    EXPECT_EQ(c.key, paging_.keys[0]);
  }
  // A notification without a row opens nothing.
  handler_.calls.clear();
  GridEvent(L"notify_grid_db_click", 9999);
  EXPECT_TRUE(handler_.calls.empty());
  SavePagePng("fund_stock_pick_page");
}

TEST_F(MoneyFlowPagesTest, F1OpensTheCurrentRowOnlyWhileThePageIsVisibleInARestoredWindow) {
  ASSERT_TRUE(OpenPage(MarketHushenHangqingZJXGPanel::kType));
  // This pointer is used again after OpenPage(1), so the test depends on a hidden page staying
  // alive.
  auto* page = dynamic_cast<MarketHushenHangqingZJXGPanel*>(Page());
  ASSERT_NE(nullptr, page);
  RecordOpenings();
  ASSERT_TRUE(TickUntil([&] { return RowOf(L"000001") >= 0; }, 10));
  // The shortcut call carries no row, so the current one has to be set beforehand.
  Grid()->SeleteRowFocus(RowOf(L"000001"));
  PumpUntilIdle();
  shortcut_rel::KeyCombination f1{};
  enum class State { kShown, kMinimised, kOtherPage };
  // The order matters: the minimised case restores the window afterwards, while the case that
  // switches pages comes last because nothing switches back.
  const struct {
    State state;
    bool released;
    uint16_t id;
    bool opens;
  } cases[] = {
      {State::kShown, true, MarketHushenHangqingZJXGPanel::kF1Shortcut, true},
      {State::kShown, false, MarketHushenHangqingZJXGPanel::kF1Shortcut, false},  // the press
      {State::kShown, true, 5, false},
      {State::kMinimised, true, MarketHushenHangqingZJXGPanel::kF1Shortcut, false},
      {State::kOtherPage, true, MarketHushenHangqingZJXGPanel::kF1Shortcut, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    handler_.calls.clear();
    if (c.state == State::kMinimised) ::ShowWindow(window(), SW_MINIMIZE);
    if (c.state == State::kOtherPage) {
      ASSERT_TRUE(OpenPage(1));
    }
    PumpUntilIdle();
    EXPECT_TRUE(page->OnShortCut(c.id, c.released, f1)) << "other handlers of the key must still run";
    const std::vector<std::wstring> want =
        c.opens ? std::vector<std::wstring>{L"f1 0:000001 #77"} : std::vector<std::wstring>{};
    EXPECT_EQ(want, handler_.calls);
    // Otherwise the next case would run in a minimised window and could pass for that reason
    // instead of the page switch.
    if (c.state == State::kMinimised) ::ShowWindow(window(), SW_RESTORE);
  }
}

TEST_F(MoneyFlowPagesTest, HidingTheStockPickPageReportsTheVisiblePeriodOnce) {
  // Starting on another page puts the whole visible period inside the test.
  ASSERT_TRUE(OpenPage(1));
  const size_t before = web_service().RequestsFor("IDR_URL_USER_BEINFO").size();
  // Read before the page opens and cut to whole seconds, which makes it a lower bound for the
  // reported start.
  const int64_t shown_s = platform::clock::WallTimeMs() / 1000;
  ASSERT_TRUE(OpenPage(MarketHushenHangqingZJXGPanel::kType));
  // Moves the clock 90 seconds on from the saved offset, so the period is long without a real
  // wait.
  platform::clock::SetWallTimeOffsetMs(wall_offset_ + 90 * 1000);
  ASSERT_TRUE(OpenPage(1));
  const int64_t hidden_s = platform::clock::WallTimeMs() / 1000;
  // The report reaches the web service some time after the hide, so the test waits for the request
  // count to grow.
  ASSERT_TRUE(RunUntil([&] { return web_service().RequestsFor("IDR_URL_USER_BEINFO").size() > before; }));
  std::vector<Json::Value> reports;
  for (const auto& request : web_service().RequestsFor("IDR_URL_USER_BEINFO")) {
    ASSERT_EQ(0, request.body.compare(0, 5, "data=")) << request.body;
    const std::string json = qrvl_testing::web::FormDecode(request.body.substr(5));
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &root, &errors)) << json;
    // The loop covers earlier requests too, and other events may use the same address; the event
    // code picks out the reports counted below.
    if (root["event"]["eventCode"].asString() == "10018") reports.push_back(root);
  }
  ASSERT_EQ(1u, reports.size());
  EXPECT_EQ("0009", reports[0]["module"]["moduleCode"].asString());
  const Json::Value& subject = reports[0]["event"]["eventSubject"];
  const int64_t start_ms = std::stoll(subject["starttime"].asString());
  const int64_t end_ms = std::stoll(subject["endtime"].asString());
  // Whole seconds: the show and the hide fall between the test's own readings.
  EXPECT_GE(start_ms, shown_s * 1000);
  // Holds because the reported end has no fraction of a second: a hide at 100.7 s is reported as
  // 100000, and the test's later reading gives at least 100 * 1000.
  EXPECT_LE(end_ms, hidden_s * 1000);
  // Cutting both ends to seconds cannot shorten the period below 90: shown at 10.9 s and hidden at
  // 100.9 s gives 100 - 10 = 90.
  EXPECT_GE(end_ms - start_ms, 90 * 1000);
  EXPECT_LE(end_ms - start_ms, (hidden_s - shown_s) * 1000);
}

}  // namespace
}  // namespace market_overview
