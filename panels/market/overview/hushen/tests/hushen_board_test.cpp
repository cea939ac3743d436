// The Shanghai-Shenzhen board in the main window on the page fixture, with the local quote
// server's frames as the oracle: each navigation category's rows and whole-market
// subscriptions, the tab switching, the quote list's live cells and its answer filter, and the
// charts following the selected row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/hushen/hushen_board.h"
#include "panels/market/overview/hushen/quote_list_page.h"
#include "panels/market/overview/hushen/tests/board_frames.h"
#include "panels/market/overview/hushen/tests/recording_charts.h"
#include "data_center/security_id.h"
#include "platform/gdi.h"
#include "platform/testing/picture_pair.h"
#include "platform/testing/ui_test.h"
#include "shell/group_stock_link.h"
#include "shell/ui_data/announce.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace hushen_test {
namespace {

namespace structs = data_center::structs;
using Rows = std::vector<std::string>;

// Reads the store directly, giving the tests an expected cell text that does not come from the
// grid. The price gets two decimals, as in 10.79; a security not held, or one with no price yet,
// gives a question mark.
std::wstring StoredPrice(int16_t market, const std::string& code) {
  structs::HStockHq quote;
  const bool held = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  return held && quote.dNowPrice > 0 ? FormatDecimal(2, quote.dNowPrice) : L"?";
}

// Linkage is off until a test turns it on. Calls and link sources are kept apart, so a test can
// check both what was sent and which control it was sent for.
class RecordingLink : public global::IGroupStockLink {
 public:
  bool LinkageEnabled() const override { return enabled; }
  void SendGroupStock(HWND, int16_t market, const std::wstring& code) override {
    calls.push_back(platform::FormatW(L"send %d:%s", market, code.c_str()));
  }
  void SetLinkSource(DuiLib::CControlUI* control) override { sources.push_back(control); }
  bool enabled = false;
  std::vector<std::wstring> calls;
  std::vector<DuiLib::CControlUI*> sources;
};

// The link is registered after the base's SetUp and withdrawn before its TearDown, so the global
// pointer is cleared well before the member it points to is destroyed. The page registration is a
// member too and covers the whole test.
class HushenBoardTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    global::SetGroupStockLink(&link_);
  }
  void TearDown() override {
    global::SetGroupStockLink(nullptr);
    PageFixture::TearDown();
  }
  MarketHushenPanel* Board() { return dynamic_cast<MarketHushenPanel*>(Page()); }
  // Null when the page in front is not the board. Grid, Model and the helpers built on them pass
  // that on as null, an empty list or -1 instead of failing.
  MarketHushenHangqingBaojiaPanel* QuoteList() {
    MarketHushenPanel* board = Board();
    return board ? board->quote_list() : nullptr;
  }
  CCommonGridUI* Grid() {
    MarketHushenHangqingBaojiaPanel* list = QuoteList();
    return list ? dynamic_cast<CCommonGridUI*>(list->ControlOfRole("grid")) : nullptr;
  }
  // Looked up on each call and not kept, since choosing another category replaces the grid's
  // model.
  GridModelHSHQ* Model() {
    CCommonGridUI* grid = Grid();
    return grid ? dynamic_cast<GridModelHSHQ*>(grid->GetDataModel()) : nullptr;
  }
  // Rows come out as market and code, such as 1:600000. A missing model and an empty list look the
  // same here, so a test that expects no rows asserts the model first.
  Rows ModelRows() {
    Rows out;
    GridModelHSHQ* model = Model();
    if (!model) return out;
    std::vector<StockCodeItem> codes;
    model->GetRowCodes(codes, 0);
    for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
    return out;
  }
  // What the quote list's grid draws.
  std::vector<std::wstring> GridTexts() {
    CCommonGridUI* grid = Grid();
    if (!grid) return {};
    // The window is repainted and the drawing narrowed to the text of the grid, found by its
    // control name. Rows outside the visible page are therefore not among the results.
    return Repaint(window()).In(WideToUtf8(grid->GetName().GetData())).Of("text").Texts();
  }
  // The whole text of a drawn cell must match, in whichever row or column it stands.
  bool GridShows(const std::wstring& text) {
    const std::vector<std::wstring> texts = GridTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The grid's row of |code|, -1 when it lists none.
  int RowOf(const std::wstring& code) {
    CCommonGridUI* grid = Grid();
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    // Only the code is compared, not the market. The row holds just until the next sort, so
    // callers look it up again after a push.
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      if (index && index->code == code) return row;
    }
    return -1;
  }
  // As a navigation button does: the window keeps the category for the next show of the board.
  void Select(int32_t category) { ShowQuoteCategory(category); }
  // Waits first, so that frames already sent are in the count. The sign picks requests with plus
  // or releases with minus. It uses EXPECT because ASSERT cannot stand in a function that returns
  // a value; a count still comes back after a failure.
  BaseCounts Frames(char sign) {
    EXPECT_TRUE(WaitForServerToCatchUp());
    return FullMarketFramesByBase(quote_server(), sign);
  }

  RecordingCharts charts_;
  RecordingLink link_;
  page_kit::ScopedPageRegistration board_{MarketHushenPanel::kPageType, page_kit::KitPageCreator<MarketHushenPanel>()};
};

bool Has(const Rows& rows, const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); }

TEST_F(HushenBoardTest, EachCategoryListsItsRowsAndHoldsItsMarketsOnlyWhileShown) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  ASSERT_NE(nullptr, QuoteList());
  // Bases are not the market numbers in the rows: category 2 lists rows of market 0 and asks base
  // 2. Categories 8 and 7 ask for nothing. Category 0 comes twice, so its markets must be asked
  // for afresh after they were released.
  const struct {
    int32_t category;
    BaseCounts bases;  // the whole-market bases asked once each
  } cases[] = {
      {8, {}},       {0, {{1, 1}, {2, 1}}}, {1, {{1, 1}}}, {2, {{2, 1}}},
      {3, {{1, 1}}}, {6, {{3, 1}}},         {7, {}},       {0, {{1, 1}, {2, 1}}},
  };
  size_t all_rows = 0, shanghai_rows = 0, shenzhen_rows = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    // The turn before ended on page 1, so the board is brought back first. The count is taken
    // after that, which leaves out whatever the reopening itself asks for.
    ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
    const BaseCounts asked = Frames('+');
    Select(c.category);
    ASSERT_EQ(MarketHushenPanel::kQuoteListTab, Board()->current_tab());
    ASSERT_NE(nullptr, Model());
    EXPECT_EQ(c.category, Model()->category());
    EXPECT_EQ(c.bases, Added(asked, Frames('+')));

    const Rows rows = ModelRows();
    switch (c.category) {
      // One known stock of each exchange stands for its market: 600000 for market 1 and 000001 for
      // market 0. The row counts of categories 0, 1 and 2 are kept for the sum after the loop.
      case 0:
        EXPECT_TRUE(Has(rows, "1:600000") && Has(rows, "0:000001"));
        all_rows = rows.size();
        break;
      case 1:
        EXPECT_TRUE(Has(rows, "1:600000") && !Has(rows, "0:000001"));
        shanghai_rows = rows.size();
        break;
      case 2:
        EXPECT_TRUE(Has(rows, "0:000001") && !Has(rows, "1:600000"));
        shenzhen_rows = rows.size();
        break;
      case 3:
        // Searching backwards from position 0 can match only at the start, so the result is 0
        // exactly for rows beginning with 1:688. The row 1:600000 gives npos and passes.
        for (const std::string& row : rows) EXPECT_EQ(0u, row.rfind("1:688", 0)) << row;
        break;
      case 8:
        EXPECT_TRUE(rows.empty());
        break;
      // Categories 6 and 7 come here: neither may list the two known stocks.
      default:
        EXPECT_FALSE(Has(rows, "1:600000") || Has(rows, "0:000001"));
        break;
    }

    // Hidden: one release for each market asked, nothing asked again.
    const BaseCounts held = Frames('+');
    const BaseCounts released = Frames('-');
    ASSERT_TRUE(OpenPage(1));
    // The same table serves for requests and releases, so a market released twice, or not at all,
    // fails as well.
    EXPECT_EQ(c.bases, Added(released, Frames('-')));
    EXPECT_EQ(BaseCounts{}, Added(held, Frames('+')));
  }
  // Without these two checks the sum below would also hold for three empty lists, as 0 = 0 + 0.
  EXPECT_GT(shanghai_rows, 0u);
  EXPECT_GT(shenzhen_rows, 0u);
  EXPECT_EQ(all_rows, shanghai_rows + shenzhen_rows) << "category 0 is both exchanges' A shares";
}

TEST_F(HushenBoardTest, TheSameSelectionKeepsTheModelAndAnotherReplacesIt) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  Select(1);
  GridModelHSHQ* first = Model();
  ASSERT_NE(nullptr, first);
  Select(1);
  EXPECT_EQ(first, Model()) << "the same category made a new model";
  // The focus must be on the grid even when the selection changed nothing.
  EXPECT_EQ(Grid(), Board()->GetManager()->GetFocus()) << "the grid lost the focus";
  Select(2);
  // The new model is recognised by its category. The old pointer is not used again, as its model
  // may be gone by now.
  ASSERT_NE(nullptr, Model());
  EXPECT_EQ(2, Model()->category());
  EXPECT_TRUE(Model()->IsMultiSelect());
}

TEST_F(HushenBoardTest, TheSwitchButtonTogglesTheMultiStockTabAndASelectionReturnsToTheList) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  MarketHushenPanel* board = Board();
  ASSERT_NE(nullptr, board);
  auto* tabs = Role<DuiLib::CTabLayoutUI>("tabs");
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ(MarketHushenPanel::kQuoteListTab, board->current_tab());
  // The multi-stock page is created only when it is first shown, so it must not be found yet.
  EXPECT_EQ(nullptr, board->GetPanelByType(MarketHushenPanel::kMultiStockTab)) << "made before its first use";

  // Each step starts on the tab the one before left, so their order matters: 2, 1, 2, 1, then 2
  // and back to 1 within the last step. An ASSERT inside a step leaves only its lambda; the checks
  // in the loop still run.
  const struct {
    const char* what;
    std::function<void()> act;
    uint16_t tab;
  } steps[] = {
      {"switch: the multi-stock view", [&] { ASSERT_TRUE(Click(window(), L"switch_btn")); }, 2},
      {"switch again: back to the list", [&] { ASSERT_TRUE(Click(window(), L"switch_btn")); }, 1},
      {"switch: the multi-stock view again", [&] { ASSERT_TRUE(Click(window(), L"switch_btn")); }, 2},
      {"a category: the list first", [&] { ShowQuoteCategory(2); }, 1},
      {"switch, then the list's own tab", [&] {
         ASSERT_TRUE(Click(window(), L"switch_btn"));
         Settle();
         ASSERT_EQ(2, board->current_tab());
         ASSERT_TRUE(Click(window(), L"hshq_hqbj"));
       }, 1},
  };
  DuiLib::CControlUI* multi = nullptr;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    Settle();
    EXPECT_EQ(step.tab, board->current_tab());
    // The selection is a position in the layout while the tag is the tab number, so this confirms
    // that the page really shown belongs to the tab the board reports.
    DuiLib::CControlUI* shown = tabs->GetItemAt(tabs->GetCurSel());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(step.tab, shown->GetTag());
    if (step.tab == 2) {
      // Made once, kept.
      if (!multi) multi = shown;
      EXPECT_EQ(multi, shown);
    }
  }
  // The multi-stock tab was entered three times, so a page made anew each time would show up here
  // as a larger count.
  EXPECT_EQ(2, tabs->GetCount());
  // The category chosen in the fourth step must survive the switch away and back in the fifth.
  EXPECT_EQ(2, QuoteList()->category());
}

TEST_F(HushenBoardTest, APushUpdatesAVisibleCell) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  Select(1);
  // Waits until the grid draws a known name, so that the list has been filled before its first row
  // is read.
  ASSERT_TRUE(RunUntil([&] { return GridShows(L"浦发银行"); }));
  // The list opens sorted by change: the first row drawn is the one to watch.
  auto first = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(0));
  ASSERT_NE(nullptr, first);
  const std::string code = WideToAnsi(first->code);
  ASSERT_TRUE(RunUntil([&] { return GridShows(StoredPrice(first->market, code)); })) << "no live price";
  const std::wstring before = StoredPrice(first->market, code);
  // The stored price is noted first and the market then ticked until it changes, so the wait below
  // is for a price that really is new.
  ASSERT_TRUE(TickUntil([&] { return StoredPrice(first->market, code) != before; })) << "the market did not move";
  // Row and price are read again on every try: the list is sorted by change, so the push may move
  // the row. It must stay among the first twenty, because only drawn cells can be found.
  ASSERT_TRUE(RunUntil([&] {
    const int row = RowOf(first->code);
    return row >= 0 && row < 20 && GridShows(StoredPrice(first->market, code));
  })) << "the cell kept its old price";
  SavePagePng("hushen_board_quote_list");
}

using platform::testing::PicturePair;

// How many pixels of the grid's place in |window| differ from a full pass of |grid| drawn apart.
int ScreenDiffersFromFullPass(HWND window, GridCtrl* grid) {
  const RECT r = grid->GetRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Picture 0 takes the pixels now on screen and picture 1 a fresh drawing, both the size of the
  // grid.
  PicturePair pictures(w, h);
  pictures.CopyFrom(0, window, r.left, r.top);
  const RECT all{0, 0, w, h};
  // The near-black ground gives picture 1 a known content, so a pixel the grid leaves unpainted
  // has a fixed colour instead of whatever the bitmap held. The call returns the brush colour used
  // before, which is put back after the fill.
  const COLORREF ground = SetDCBrushColor(pictures.dc(1), RGB(1, 1, 1));
  FillRect(pictures.dc(1), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(pictures.dc(1), ground);
  // The grid's place is in window coordinates while the picture starts at 0,0, so its left and top
  // are passed as the offset to take off. A grid at 200,100 is thus drawn from the picture's
  // corner.
  grid->Paint(pictures.dc(1), r.left, r.top);
  return pictures.DifferingPixels();
}

// How many pixels of |window|'s client area differ from what a repaint of the whole window
// draws on a magenta ground: the paint after a push (the charts moved to another row) left
// nothing stale, and the whole repaint left no pixel unpainted.
int WindowDiffersFromWholeRepaint(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  PicturePair pictures(client.right, client.bottom);
  // The screen must be copied before the magenta fill below destroys it.
  pictures.CopyFrom(0, window, 0, 0);
  HDC ground = GetDC(window);
  const COLORREF before = SetDCBrushColor(ground, RGB(255, 0, 255));
  FillRect(ground, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(ground, before);
  ReleaseDC(window, ground);
  // FALSE keeps the background from being erased, which would cover the magenta and hide unpainted
  // places. UpdateWindow then paints at once, so the second copy sees the finished window.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  pictures.CopyFrom(1, window, 0, 0);
  return pictures.DifferingPixels();
}

// A whole-market push, as the program takes it: the store merges, then the answer names what
// changed. Once the loop is idle the window shows the grid as a full pass draws it: the rows in
// the order of the sorted column (change, falling) and each visible row's stored price.
TEST_F(HushenBoardTest, AWholeMarketPushShowsTheListAsAFullPassDrawsIt) {
  // Column indexes as GetCellData takes them.
  constexpr int kPriceColumn = 3;
  constexpr int kVolumeColumn = 7;
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  // More Shanghai stocks than a page holds, each a step above the last.
  auto* store = data_center::CPTDBEngine::GetInstance();
  std::vector<data_center::MarketCodeInfo> codes;
  // The codes already held go into the list first, so the table handed to the store has them along
  // with the 80 added ones. The walk ends at the first index that gives null.
  for (uint32_t at = 0; const data_center::MarketCodeInfo* held = store->GetMarketInfo(1, at); ++at) {
    codes.push_back(*held);
  }
  std::vector<structs::StockHqItem> quotes;
  // With a previous close of 10, the first stock, 609100, stands at 10.00 and the last, 609179, at
  // 10.79, a rise of 7.9 percent. Sorted by falling change, the last one therefore leads the added
  // stocks.
  for (int i = 0; i < 80; ++i) {
    data_center::MarketCodeInfo info;
    info.sCode = std::to_string(609100 + i);
    info.sName = "T" + info.sCode;
    info.shtType = 2;
    info.cDecimals = 2;
    codes.push_back(info);
    structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = 1;
    item.sCode = info.sCode;
    item.price.dPreClose = item.price.dOpen = item.price.dLow = 10;
    item.price.dNowPrice = item.price.dHigh = 10 + 0.01 * i;
    item.price.lVolume = 1000 + i;
    item.price.dAmount = 1e6;
    quotes.push_back(item);
  }
  store->UpdateMarketCodes(1, 1, "", codes);
  store->UpdateType2StockSimple(quotes, {"type2StockSimple", 100, 0, 2});
  // Choosing the category already shown keeps its model, so the way through 8 makes sure that a
  // model is built after the codes were added.
  Select(8);
  Select(1);
  ASSERT_TRUE(RunUntil([&] { return Model() && Model()->GetRowCount() >= 80 && GridShows(L"T609179"); }))
      << "the list lacks the added stocks";
  GridCtrl* grid = Grid()->GetGrid();
  ASSERT_NE(nullptr, grid);
  // The cases need rows 0 and 2 on the page and a row three below it, so there must be enough rows
  // both on the page and beyond it.
  ASSERT_GT(grid->GetLastVisibleRow(), 3);
  ASSERT_GT(Model()->GetRowCount(), grid->GetLastVisibleRow() + 5) << "the list fits its page";
  PumpUntilIdle();
  // The window has to match before anything is pushed, so that a difference found later can be put
  // down to the push.
  ASSERT_EQ(0, ScreenDiffersFromFullPass(window(), grid)) << "before the push";

  // A case names its security by the row it has when the case begins, and judges the result by the
  // row it has afterwards.
  struct Case {
    const char* name;
    std::function<int()> row;  // the row whose security the push moves
    double price_factor;       // its new last price over its previous close (0: price kept)
    int64_t volume_step;       // added to its volume
    std::function<bool(int row_after)> placed;
  };
  const int last_visible = grid->GetLastVisibleRow();
  // The factor applies to the stock's own previous close, so 1.5 means a rise of 50 percent and
  // 0.5 a fall of 50 percent. The stock lifted to row 0 by the first case is the one the second
  // pushes down. The third moves no price, so its row must stay.
  const Case cases[] = {
      {"a row below the page rises to the top", [&] { return last_visible + 3; }, 1.5, 0,
       [](int row) { return row == 0; }},
      {"the top row falls below the page", [] { return 0; }, 0.5, 0,
       [&](int row) { return row > last_visible; }},
      {"a visible row trades more, keeping its place", [] { return 2; }, 0, 777, [](int row) { return row == 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's index object is held from before the push, because afterwards the same row may
    // belong to another security.
    const auto moved = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(c.row()));
    ASSERT_NE(nullptr, moved);
    const std::string code = WideToAnsi(moved->code);
    structs::HStockHq stored;
    // The new quote starts from the stored one, so fields the case does not mean to change keep
    // their values.
    ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(moved->market, code, stored));
    structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = static_cast<int16_t>(moved->market);
    item.sCode = code;
    item.price.dPreClose = stored.dPreClose;
    item.price.dNowPrice = c.price_factor > 0 ? stored.dPreClose * c.price_factor : stored.dNowPrice;
    item.price.dOpen = stored.dOpen;
    // High and low are widened to take in the new price: with a high of 10.79, a price of 15 makes
    // the high 15 and leaves the low alone.
    item.price.dHigh = std::max(stored.dHigh, item.price.dNowPrice);
    item.price.dLow = std::min(stored.dLow, item.price.dNowPrice);
    item.price.lVolume = stored.lVolume + c.volume_step;
    item.price.dAmount = stored.dAmount;
    data_center::CPTDBEngine::GetInstance()->UpdateType2StockSimple({item}, {"type2StockSimple", 100, 0, 2});
    // This answer names the single security that changed, unlike an empty answer, which stands for
    // the whole market.
    structs::RegType2StockSimple_ans named;
    named.resize(1);
    named[0].shtMarket = item.shtMarket;
    named[0].sCode = code;
    structs::RegType2StockSimple_req request;
    request.market = item.shtMarket;
    request.eStockHqData = 15;
    ui_data::Announce<data_center::answers::Type2StockSimple>(named, request, structs::ResultMsg());
    PumpUntilIdle();

    EXPECT_TRUE(c.placed(RowOf(moved->code))) << "now row " << RowOf(moved->code);
    std::vector<std::wstring> shown_prices, stored_prices;
    // Both lists are gathered over all visible rows and compared once, so a failure prints the
    // full columns side by side. This covers the rows that shifted because of the push, not just
    // the one that moved.
    for (int row = grid->GetFirstVisibleRow(); row <= grid->GetLastVisibleRow(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(row));
      ASSERT_NE(nullptr, index);
      std::wstring text;
      COLORREF colour = 0, ground = 0;
      UINT format = 0;
      bool rich = false;
      Model()->GetCellData(row, kPriceColumn, false, text, colour, ground, format, rich);
      shown_prices.push_back(text);
      stored_prices.push_back(StoredPrice(static_cast<int16_t>(index->market), WideToAnsi(index->code)));
    }
    EXPECT_EQ(stored_prices, shown_prices);
    // The price comparison says nothing about volume, so the new volume's text is taken from the
    // model and must be found among the drawn cells.
    if (c.volume_step > 0) {
      std::wstring text;
      COLORREF colour = 0, ground = 0;
      UINT format = 0;
      bool rich = false;
      Model()->GetCellData(RowOf(moved->code), kVolumeColumn, false, text, colour, ground, format, rich);
      EXPECT_TRUE(GridShows(text)) << "volume " << text;
    }
    EXPECT_EQ(0, ScreenDiffersFromFullPass(window(), grid)) << "the window kept what the push changed";
    // Comes last because it fills the window with magenta and repaints it all, after which nothing
    // stale would be left to find.
    EXPECT_EQ(0, WindowDiffersFromWholeRepaint(window())) << "the paint after the push differs from a whole one";
  }
}

TEST_F(HushenBoardTest, OnlyTheAnswersOfTheCategorysMarketsRefreshTheList) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  EXPECT_TRUE(GridModelHSHQ::AcceptsMarket(6, 3));
  // Category 0 takes markets 1 and 0 and no others here, while 1, 2 and 6 are each tried with a
  // foreign market. Both outcomes are needed, since a list that refreshed on everything would pass
  // the true cases alone.
  const struct {
    int32_t category;
    int16_t market;
    bool refreshes;
  } cases[] = {
      {0, 1, true}, {0, 0, true}, {0, 3, false}, {0, 8, false}, {1, 0, false}, {1, 1, true},
      {2, 1, false}, {6, 3, true}, {6, 0, false}, {6, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << " market " << c.market);
    Select(c.category);
    GridModelHSHQ* model = Model();
    ASSERT_NE(nullptr, model);
    int refreshed = 0;
    // Counts the model's change notices in the local variable it points to.
    struct Counter {
      int* n;
      void On(INT_PTR, INT_PTR) { ++*n; }
    } counter{&refreshed};
    model->AddDataChangedHandler(new MemHandler<Counter>(&counter, &Counter::On));
    structs::RegType2StockSimple_req request;
    request.market = c.market;
    request.eStockHqData = 15;
    // An empty answer: the whole market merged.
    ui_data::Announce<data_center::answers::Type2StockSimple>({}, request, structs::ResultMsg());
    // The loop does not run between the announcement and this check, so the notice must arrive
    // within the call. Exactly one is expected, so a double refresh fails too.
    EXPECT_EQ(c.refreshes ? 1 : 0, refreshed);
    // The counter goes with this case: the next case's model is another.
    Select(8);
  }
}

TEST_F(HushenBoardTest, ASelectedRowSetsTheKLineChartThenTheIntradayChart) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  Select(0);
  // Both stocks must be listed first; otherwise the lookup below would hand row -1 to the
  // selection.
  ASSERT_TRUE(RunUntil([&] { return RowOf(L"600000") >= 0 && RowOf(L"000001") >= 0; }));
  // The stock alternates, so every case really moves the selection. Linkage goes off, on and off
  // again, which shows that switching it off takes effect after it has been used.
  const struct {
    bool linkage;
    const wchar_t* code;
    int16_t market;
  } cases[] = {{false, L"600000", 1}, {true, L"000001", 0}, {false, L"600000", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linkage);
    link_.enabled = c.linkage;
    // The records are emptied for each case, so the comparisons below see only the calls of one
    // selection.
    link_.calls.clear();
    link_.sources.clear();
    charts_.Forget();
    Grid()->SeleteRowFocus(RowOf(c.code));
    PumpUntilIdle();
    const std::wstring security = platform::FormatW(L"%d:%s", c.market, c.code);
    // Comparing the whole list fixes the order, K-line before intraday, and allows no extra call.
    EXPECT_EQ((std::vector<std::wstring>{L"kchart " + security, L"fchart " + security}), charts_.Stocks());
    if (c.linkage) {
      EXPECT_EQ(std::vector<std::wstring>{L"send " + security}, link_.calls);
      EXPECT_EQ(std::vector<DuiLib::CControlUI*>{Grid()}, link_.sources);
    } else {
      EXPECT_TRUE(link_.calls.empty());
    }
  }
}


// Whether the quote server holds a subscription of any kind to |market|:|code| for the program.
bool ServerHolds(qrvl_testing::quote::QuoteServer& server, int16_t market, const std::string& code) {
  // Subscriptions are looked up by the id made from market and code, so the same code on another
  // market does not count.
  const int32_t security = data_center::GetSecurityID(market, code);
  for (uint64_t connection : server.Connections()) {
    if (server.Subscriptions(connection).count(security)) return true;
  }
  return false;
}

TEST_F(HushenBoardTest, TheChartsLetGoWhileTheListIsHiddenAndShowTheSelectedRowAgain) {
  ASSERT_TRUE(OpenPage(MarketHushenPanel::kPageType));
  Select(0);
  ASSERT_TRUE(RunUntil([&] { return RowOf(L"600000") >= 0 && RowOf(L"000001") >= 0; }));
  auto* kline = dynamic_cast<CKLineChartPanelUI*>(QuoteList()->ControlOfRole("kline"));
  auto* intraday = dynamic_cast<CKLineChartPanelUI*>(QuoteList()->ControlOfRole("intraday"));
  ASSERT_TRUE(kline && intraday);
  const int picked = RowOf(L"600000");
  Grid()->SeleteRowFocus(picked);
  PumpUntilIdle();
  const auto selected = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(picked));
  ASSERT_NE(nullptr, selected);
  const std::string code = WideToAnsi(selected->code);
  const int16_t market = static_cast<int16_t>(selected->market);
  // Waits for bars, so the chart is known to be live before its subscription is checked.
  ASSERT_TRUE(RunUntil([&] { return kline->GetShowBar(0) != nullptr; })) << "the chart has no bars";
  ASSERT_TRUE(WaitForServerToCatchUp());
  // Needed for the checks on the hidden charts: had nothing been subscribed here, finding no
  // subscription later would prove nothing.
  ASSERT_TRUE(ServerHolds(quote_server(), market, code)) << "the charts never asked for the selected row";

  // The multi-stock tab hides the list: its charts let go of the security and ask for nothing
  // while the market moves.
  Board()->SwitchToPanelCreatePanel(MarketHushenPanel::kMultiStockTab);
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_FALSE(ServerHolds(quote_server(), market, code)) << "a hidden chart kept its subscription";
  charts_.Forget();
  // Marks where the hidden period begins. With 40 frames now and 43 at the end, the loop below
  // looks at frames 40 to 42.
  const size_t frames_hidden = quote_server().Frames().size();
  ASSERT_TRUE(TickUntil([&] { return true; }));
  PumpUntilIdle();
  ASSERT_TRUE(WaitForServerToCatchUp());
  EXPECT_TRUE(charts_.Stocks().empty());
  EXPECT_FALSE(ServerHolds(quote_server(), market, code));
  const auto frames = quote_server().Frames();
  // The id is searched for as decimal text, so a frame of any kind that mentions the security is
  // caught.
  const std::string named = std::to_string(data_center::GetSecurityID(market, code));
  for (size_t i = frames_hidden; i < frames.size(); ++i) {
    EXPECT_EQ(std::string::npos, frames[i].text.find(named)) << "a hidden chart sent " << frames[i].text;
  }

  // Shown again: the charts show the grid's selected row, live.
  Board()->SwitchToPanelCreatePanel(MarketHushenPanel::kQuoteListTab);
  // Compares with the row current at each try and not with the one picked earlier, since the order
  // may have changed while the market moved. Both charts, the server's subscription and the bars
  // must agree in the same try, as they may return at different moments.
  ASSERT_TRUE(RunUntil([&] {
    const auto now = std::static_pointer_cast<HQRowIndex>(Grid()->GetRowUserData(Grid()->GetCurRow()));
    if (!now) return false;
    // Starts from values that no listed stock has, so a chart that reports nothing cannot match.
    int16_t shown_market = -1;
    std::wstring shown_code;
    kline->GetStock(&shown_market, &shown_code);
    int16_t fs_market = -1;
    std::wstring fs_code;
    intraday->GetStock(&fs_market, &fs_code);
    return shown_market == now->market && shown_code == now->code && fs_market == now->market &&
           fs_code == now->code && ServerHolds(quote_server(), shown_market, WideToAnsi(shown_code)) &&
           kline->GetShowBar(0) != nullptr;
  })) << "the charts did not come back with the selected row";
}

}  // namespace
}  // namespace hushen_test
