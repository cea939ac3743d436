// The foreign-capital stock pool inside page 80 on the page fixture, against the whole seeded
// market: the service's quarters, the quarter's published pool behind its stamp in three pools,
// the holders behind the selected stock, the import, the watch-list keys and menu, and the
// window's states reaching both charts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/foreign_panel.h"
#include "panels/market/longhubang/foreign/stock_pool_panel.h"
#include "platform/gdi.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "ui/controls/tests/msg_box_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/controls/tests/grid_fakes.h"
#include "ui/grid/controls/zxg_refusal.h"
#include "ui/grid/grid_data_model.h"

namespace longhubang_foreign {
namespace {

// Takes the place of the window's handler, so an import ends here and does not open another page.
// Each call adds one entry, which lets a test tell one hand-over of many stocks from several
// hand-overs.
class HandOverRecorder : public shell_test::NullPageTagHandler {
 public:
  void ShowOptionalStockPanel(const std::vector<data_center::structs::StkInfo>& stocks, const std::string&) override {
    handed.push_back(stocks);
  }
  std::vector<std::vector<data_center::structs::StkInfo>> handed;
};

class StockPoolTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  // Lets the fixture answer web requests from the seeded market, so quarters and pools arrive
  // without a script unless a test sets one.
  bool WebRepliesFromMarket() const override { return true; }
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    // The grid's watch list is global, so the previous one is kept and put back in TearDown;
    // otherwise later tests would use a destroyed fake.
    previous_watch_list_ = GetGridWatchList();
    SetGridWatchList(&watch_list_);
  }
  // Undoes the replacements before the base class takes the window down. The saved handler is null
  // when Create never got as far as replacing it, and then there is nothing to restore.
  void TearDown() override {
    SetGridWatchList(previous_watch_list_);
    if (window() && main_handler_) RegisterPageTagHandler(window(), main_handler_);
    SeededMarketPageFixture::TearDown();
  }

  // Opens the container, replaces the window's handler and then goes to the pool through view 1.
  // Call it once per test: a second call would save the recorder as the handler to restore.
  MarketHuShenToolForeignStockPoolPanel* Create() {
    auto* container = dynamic_cast<MarketHushenToolForeignPanel*>(OpenPage(MarketHushenToolForeignPanel::kType));
    if (!container) return nullptr;
    // Must be read before the next line replaces it.
    main_handler_ = FindPageTagHandler(window());
    RegisterPageTagHandler(window(), &handler_);
    container->SelectForeignOption(1);
    return dynamic_cast<MarketHuShenToolForeignStockPoolPanel*>(
        container->GetPanelByType(MarketHushenToolForeignPanel::kStockPoolType));
  }
  // The quarters and the pool arrive after the page is made, so this waits for the first row; null
  // means that none came in time. A test that expects an empty pool has to get there from an
  // opened page.
  MarketHuShenToolForeignStockPoolPanel* Open() {
    MarketHuShenToolForeignStockPoolPanel* page = Create();
    if (!page || !TickUntil([&] { return Rows(page) > 0; }, 20)) return nullptr;
    return page;
  }
  template <class T = DuiLib::CControlUI>
  static T* Of(MarketHuShenToolForeignStockPoolPanel* page, const char* role) {
    // Finds a control by its role, so the tests do not depend on layout names. Null when the role
    // is not bound or the control is of another class.
    return dynamic_cast<T*>(page->ControlOfRole(role));
  }
  // -1 for a missing tab, which no expected page number can equal.
  static int TabOf(MarketHuShenToolForeignStockPoolPanel* page, const char* role = "tab") {
    auto* tab = Of<DuiLib::CTabLayoutUI>(page, role);
    return tab ? tab->GetCurSel() : -1;
  }
  static GridListDataModel* Model(MarketHuShenToolForeignStockPoolPanel* page) {
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    return grid ? grid->GetDataModel() : nullptr;
  }
  // Gives 0 while the grid has no model yet, which makes it usable as a waiting condition during
  // loading.
  static int Rows(MarketHuShenToolForeignStockPoolPanel* page) { return Model(page) ? Model(page)->GetRowCount() : 0; }
  // The grid is used without a check, so call this only on an opened page. The grid keeps its row
  // data untyped, and the cast holds because this page's rows are quote rows.
  static std::shared_ptr<HQRowIndex> RowAt(MarketHuShenToolForeignStockPoolPanel* page, int row) {
    return std::static_pointer_cast<HQRowIndex>(Of<CGridCtrlUI>(page, "grid")->GetRowUserData(row));
  }
  // Reads one named label from each item of a list. An item without it adds a marker text and is
  // not skipped, so the result has as many entries as the list and a gap cannot pass unseen. A
  // missing list gives no entries.
  static std::vector<std::wstring> Labels(MarketHuShenToolForeignStockPoolPanel* page, const char* list_role,
                                          const wchar_t* label) {
    std::vector<std::wstring> out;
    auto* list = Of<DuiLib::CListUI>(page, list_role);
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(list->GetItemAt(i), label);
      out.push_back(c ? c->GetText().GetData() : L"<missing>");
    }
    return out;
  }
  // Has to be called before the page asks for its quarters: before Open, or before RequestSeasons
  // on an open page.
  void ScriptSeasons(const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.body = body;
    ASSERT_TRUE(web_service().Script("IDR_URL_GET_CIRHOLDER_QUARTER", reply));
  }
  void Notify(MarketHuShenToolForeignStockPoolPanel* page, const wchar_t* name, const wchar_t* type) {
    DuiLib::CControlUI* c = page->GetManager()->FindSubControlByName(page, name);
    ASSERT_NE(nullptr, c) << WideToUtf8(name);
    c->GetManager()->SendNotify(c, type, 0, 0, false);
  }
  // The grid's notification of |type| for |row|, as the grid sends it.
  void GridKey(MarketHuShenToolForeignStockPoolPanel* page, const wchar_t* type, int row) {
    // The row travels in the first parameter, where the page's handler looks for it.
    auto* grid = Of<CGridCtrlUI>(page, "grid");
    grid->GetManager()->SendNotify(grid, type, static_cast<WPARAM>(row), 0, false);
  }
  // The quote menu's answer |command| for |row| as the menu sends it to the page.
  void MenuAnswer(MarketHuShenToolForeignStockPoolPanel* page, const wchar_t* command, int row) {
    // The row must have data, since its market, code and name are copied into the answer below.
    const std::shared_ptr<HQRowIndex> at = RowAt(page, row);
    ASSERT_NE(nullptr, at);
    // The rows and the answer are locals passed by address. That works only because the
    // notification is sent synchronously; a posted one would be read after they are gone.
    std::vector<HQRowIndex> rows{*at};
    GridMenuCommand answer;
    answer.market = at->market;
    answer.code = WideToAnsi(at->code);
    answer.name = WideToAnsi(at->name);
    answer.command = command;
    page->GetManager()->SendNotify(page, L"gridlist_menu", reinterpret_cast<WPARAM>(&rows),
                                   reinterpret_cast<LPARAM>(&answer), false);
  }

  page_kit::ScopedPageRegistration page_{MarketHushenToolForeignPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenToolForeignPanel>()};
  // Null until Create has saved the window's own handler.
  global::IPageTagHandler* main_handler_ = nullptr;
  HandOverRecorder handler_;
  IGridWatchList* previous_watch_list_ = nullptr;
  // Like the recorder, it lives as long as the fixture, so it is still there when TearDown puts
  // the globals back.
  grid_ui_test::FakeWatchList watch_list_;
  ui_controls_test::MsgBoxRecorder boxes_;
};

TEST_F(StockPoolTest, TheLatestQuartersPoolAsTheUserSeesItWithTheHoldersOfTheSelectedStock) {
  const bool picture = std::getenv("QRVL_TEST_PNG_DIR") != nullptr;
  // Only a run that saves pictures needs readable glyphs. The mode is process-wide, so it is
  // switched back at the end.
  if (picture) platform::gdi::SetBoxFontMode(false);
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(0, TabOf(page));
  ASSERT_EQ(2u, page->seasons().size());
  EXPECT_EQ(L"2026年3季度", std::wstring(Of<DuiLib::CComboUI>(page, "picker")->GetText().GetData()));
  // The page opens on the holding pool, which leaves no stock out, so the rows equal the quarter's
  // stocks.
  EXPECT_EQ(static_cast<int>(page->stocks().size()), Rows(page));
  // Focusing a row is what drives the charts and the holders checked below.
  Of<CGridCtrlUI>(page, "grid")->SeleteRowFocus(0);
  Settle();
  const std::shared_ptr<HQRowIndex> row = RowAt(page, 0);
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(WideToAnsi(row->code), Of<CKLineChartPanelUI>(page, "kchart")->NarrowCode());
  EXPECT_EQ(WideToAnsi(row->code), Of<CKLineChartPanelUI>(page, "fchart")->NarrowCode());
  EXPECT_EQ(0, TabOf(page, "summary_tab"));
  // The stocks are keyed by an id built from code and market together; a row without its stock
  // would make at() throw and fail the test.
  const ForeignStockPoolItem& stock = page->stocks().at(data_center::ToSecurityID(WideToAnsi(row->code), row->market));
  const std::vector<std::wstring> names = Labels(page, "position_list", L"name");
  ASSERT_EQ(stock.cirHolderTotal.size(), names.size());
  // The list follows the order of the stock's holder map, so its first entry is the first label.
  EXPECT_EQ(AnsiToWide(stock.cirHolderTotal.begin()->first), names[0]);
  // The stock's live quote and the first holder's name, as the user reads them.
  ASSERT_TRUE(TickUntil([&] {
    // Read again on each pass, because the quote and the name reach the screen only after some
    // ticks.
    const std::vector<std::wstring> texts = TextsOf("");
    return std::find(texts.begin(), texts.end(), names[0]) != texts.end() &&
           std::find(texts.begin(), texts.end(), row->name) != texts.end();
  }, 10));
  SavePagePng("foreign_stock_pool");
  if (picture) platform::gdi::SetBoxFontMode(true);
}

TEST_F(StockPoolTest, TenQuartersFillEightSlotsWithTheFirstSelected) {
  std::string body = R"({"status":"1","data":[)";
  // The published quarter first, then nine older ones.
  for (int i = 0; i < 10; ++i) {
    // Index 0 is 2026 quarter 3, the one with a published pool, without which Open would wait in
    // vain. Index 1 gives 2025 - 0 and 1 + 1, so 2025 quarter 2; index 4 gives 2024 quarter 1;
    // index 9 gives 2023 quarter 2. All ten are therefore different.
    const int year = i == 0 ? 2026 : 2025 - i / 4;
    const int quarter = i == 0 ? 3 : 1 + i % 4;
    body += std::string(i ? "," : "") + R"({"YEAR":)" + std::to_string(year) + R"(,"QUARTER":)" +
            std::to_string(quarter) + "}";
  }
  ScriptSeasons(body + "]}");
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Ten offered, eight kept: both the page's own list and the picker stop there, so an index in
  // one is valid in the other.
  EXPECT_EQ(8u, page->seasons().size());
  auto* picker = Of<DuiLib::CComboUI>(page, "picker");
  ASSERT_NE(nullptr, picker);
  EXPECT_EQ(8, picker->GetCount());
  EXPECT_EQ(0, picker->GetCurSel());
  EXPECT_EQ(0, page->season());
}

TEST_F(StockPoolTest, EachPoolKeepsItsStocksAndTheHoldingPoolAllOfThem) {
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Each row ties an option to its pool number, to the count that puts a stock in that pool and to
  // the list of its holders. The holding pool counts 1 for each stock, so it keeps them all; it
  // comes last so that picking it is a real change from another pool.
  const struct {
    const wchar_t* option;
    int pool;
    int (*count)(const ForeignStockPoolItem&);
    const char* list;
  } kCases[] = {
      {L"op_foreign_add_pool", 1, [](const ForeignStockPoolItem& s) { return s.foreignAddHolderNum; }, "add_list"},
      {L"op_foreign_enter_pool", 2, [](const ForeignStockPoolItem& s) { return s.foreignNewHolderNum; }, "enter_list"},
      {L"op_foreign_posotion_pool", 0, [](const ForeignStockPoolItem&) { return 1; }, "position_list"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.option));
    Notify(page, c.option, DUI_MSGTYPE_SELECTCHANGED);
    EXPECT_EQ(c.pool, page->pool());
    int kept = 0;
    // Adds 1 for each stock that the pool should keep, worked out from the data and not from the
    // grid.
    for (const auto& [id, stock] : page->stocks()) kept += c.count(stock) > 0;
    ASSERT_GT(kept, 0);
    ASSERT_EQ(kept, Rows(page));
    // Makes sure that the seeded stocks really differ here; if all of them qualified, a page that
    // does not filter would pass too.
    if (c.pool != 0) {
      EXPECT_LT(kept, static_cast<int>(page->stocks().size()));
    }
    for (int r = 0; r < Rows(page); ++r) {
      // The equal count alone could hide wrong rows, so each shown stock is looked up and checked.
      const auto row = RowAt(page, r);
      EXPECT_GT(c.count(page->stocks().at(data_center::ToSecurityID(WideToAnsi(row->code), row->market))), 0);
    }
    // The selected stock's holders of this pool, numbered without gaps.
    page->ShowStockSummary(RowAt(page, 0)->market, WideToAnsi(RowAt(page, 0)->code));
    // The summary tab's pages are numbered like the pools, so one number serves for both.
    EXPECT_EQ(c.pool, TabOf(page, "summary_tab"));
    const std::vector<std::wstring> numbers = Labels(page, c.list, L"index");
    ASSERT_FALSE(numbers.empty());
    // The numbers start at 1 and follow the list's own rows, not a stock's place among all of its
    // holders.
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(std::to_wstring(i + 1), numbers[i]);
  }
}

TEST_F(StockPoolTest, ImportHandsOverTheWholeQuarterAndAnEmptyOneSaysSo) {
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Narrows the grid first: with fewer rows shown than stocks held, an import that took only the
  // visible rows would be caught.
  Notify(page, L"op_foreign_add_pool", DUI_MSGTYPE_SELECTCHANGED);
  ASSERT_LT(Rows(page), static_cast<int>(page->stocks().size()));
  Notify(page, L"import_pick_visual_btn", DUI_MSGTYPE_CLICK);
  ASSERT_EQ(1u, handler_.handed.size());
  // Market and code are joined for both sides in the order met, so the comparison covers the order
  // of the hand-over as well as its contents.
  std::vector<std::string> handed, held;
  for (const auto& s : handler_.handed[0]) handed.push_back(std::to_string(s.market) + s.code);
  for (const auto& [id, s] : page->stocks()) held.push_back(std::to_string(s.market) + s.code);
  EXPECT_EQ(held, handed);
  EXPECT_TRUE(boxes_.boxes.empty());

  // A quarter without a published file: nothing to import.
  ScriptSeasons(R"({"status":"1","data":[{"YEAR":2019,"QUARTER":1}]})");
  page->RequestSeasons();
  // The new quarter list alone is not enough: the main tab must also have left page 1, or the
  // checks could run before the pool's answer has been dealt with.
  ASSERT_TRUE(TickUntil([&] { return page->seasons().size() == 1 && TabOf(page) != 1; }, 20));
  ASSERT_TRUE(page->stocks().empty());
  Notify(page, L"import_pick_visual_btn", DUI_MSGTYPE_CLICK);
  // Still the one from before: an empty quarter must bring the message and not hand over an empty
  // list.
  EXPECT_EQ(1u, handler_.handed.size());
  ASSERT_EQ(1u, boxes_.boxes.size());
  EXPECT_EQ(L"没有符合条件的股票可以导入到可视化选股", boxes_.boxes[0].body);
  EXPECT_EQ(4, boxes_.boxes[0].icon_kind);
}

TEST_F(StockPoolTest, TheKeysChangeOnlyWhatCanChangeAndARefusedMenuChangeSaysWhy) {
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  const auto first = RowAt(page, 0);
  const auto second = RowAt(page, 1);
  ASSERT_TRUE(first && second);
  // Only the first stock is watched, which gives both keys one row where they apply and one where
  // they do not.
  watch_list_.held.insert({first->market, first->code});
  // Insert on a watched stock and Delete on an unwatched one change nothing; the others do.
  GridKey(page, L"notify_grid_vk_insert", 0);
  GridKey(page, L"notify_grid_vk_delete", 1);
  EXPECT_TRUE(watch_list_.Changes().empty());
  GridKey(page, L"notify_grid_vk_delete", 0);
  GridKey(page, L"notify_grid_vk_insert", 1);
  const std::string code1 = WideToAnsi(first->code), code2 = WideToAnsi(second->code);
  // The order matters as well: the delete was sent first, and the two refused keys must have left
  // nothing between.
  EXPECT_EQ((std::vector<std::string>{"DelFromZxg(" + std::to_string(first->market) + "," + code1 + ",0)",
                                      "AddToZxg(" + std::to_string(second->market) + "," + code2 + ",0)"}),
            watch_list_.Changes());

  // The menu's add refused with 6 and its delete with 7: the user reads why.
  const struct {
    const wchar_t* command;
    int refusal;
  } kRefusals[] = {{L"menu_add", 6}, {L"menu_delete", 7}};
  for (const auto& r : kRefusals) {
    SCOPED_TRACE(WideToUtf8(r.command));
    boxes_.boxes.clear();
    // Both results get the same refusal, so whichever call the command leads to is refused.
    watch_list_.batch_add_result = r.refusal;
    watch_list_.batch_delete_result = r.refusal;
    MenuAnswer(page, r.command, 0);
    // Lets work that was queued by the menu's answer finish before the boxes are counted.
    Settle();
    ASSERT_EQ(1u, boxes_.boxes.size());
    // The expected text is looked up by the refusal's number, so the wording is kept in one place.
    EXPECT_EQ(ZxgRefusalText(r.refusal), boxes_.boxes[0].body);
  }
  // Accepted: no message.
  boxes_.boxes.clear();
  // Only the add is accepted; the delete would still be refused with 7, so a page that looked at
  // the wrong result would show a box.
  watch_list_.batch_add_result = 0;
  MenuAnswer(page, L"menu_add", 0);
  Settle();
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(StockPoolTest, ThisWindowsStatesReachBothCharts) {
  MarketHuShenToolForeignStockPoolPanel* page = Open();
  ASSERT_NE(nullptr, page);
  auto* kchart = Of<CKLineChartPanelUI>(page, "kchart");
  auto* fchart = Of<CKLineChartPanelUI>(page, "fchart");
  ASSERT_TRUE(kchart && fchart);
  // Asks that both charts are in the given state, so both(false) fails when just one of them is
  // hidden; it is stricter than !both(true).
  auto both = [&](bool visible) { return kchart->GetVisible() == visible && fchart->GetVisible() == visible; };
  ASSERT_TRUE(both(true));
  // Its address serves as a window handle that only has to differ from the page's own; nothing
  // reads through it.
  int other = 0;
  // The signal goes to all listeners whatever the window, so the page has to compare the handle
  // before it acts.
  GetMainWndStateSignal()(0, reinterpret_cast<HWND>(&other));
  EXPECT_TRUE(both(true)) << "another window's minimise";
  GetMainWndStateSignal()(0, page->GetManager()->GetPaintWindow());
  EXPECT_TRUE(both(false)) << "this window's minimise";
  // Run after the minimise, so it shows that the hidden charts come back and not merely that they
  // were never hidden.
  GetMainWndStateSignal()(1, page->GetManager()->GetPaintWindow());
  EXPECT_TRUE(both(true)) << "this window restored";
}

}  // namespace
}  // namespace longhubang_foreign
