// The single-stock panel in its level-2 layout: the order queue, the tick-by-tick list with the
// link from a selected tick, and on the trade-details page the transaction columns with order
// restoration, their scroll bar and highlight, and the trade tick list.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "panels/stock/tests/trade_records.h"
#include "platform/input.h"
#include "panels/stock/trade_lists/held_records.h"
#include "panels/stock/trade_lists/order_totals.h"
#include "panels/stock/trade_lists/transaction_columns.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/controls/tick_list_ui.h"

namespace single_panel_test {
namespace {

namespace tl = trade_lists;

// The sell order comes before the buy order in the arguments: Trans(1, 93000, 1000, 100, 1) is a
// trade of 1000 shares between sell order 100 and buy order 1.
structs::TransDataItem Trans(int64_t serial, int32_t hhmmss, int64_t volume, int64_t sellOrder, int64_t buyOrder) {
  return stock_panel_test::MakeTrans(serial, hhmmss, volume, sellOrder, buyOrder);
}

structs::TickItem Tick(int serial, int32_t hhmmss) { return stock_panel_test::MakeTick(serial, hhmmss); }

// Keys each tick by its own serial, so the order of |ticks| does not matter and of two ticks with
// the same serial the later one in the vector stays.
TickRecordMap TickMap(const std::vector<structs::TickItem>& ticks) {
  TickRecordMap map;
  for (const auto& t : ticks) map[t.iSerial] = t;
  return map;
}

// |count| transactions a second apart from 10:00:00 on, each its own buy and sell order.
std::vector<structs::TransDataItem> Day(int count) {
  std::vector<structs::TransDataItem> day;
  // The time is counted as a plain number, not as a clock: record 940 carries 100940. A row's time
  // minus 100000 is therefore its index in the day, which the tests use to tell which record a row
  // shows. No two records share an order, so no order here has more than one trade.
  for (int i = 0; i < count; ++i) day.push_back(Trans(i, 100000 + i, 100, 10000 + i, 50000 + i));
  return day;
}

structs::RegTransData_ans Answer(const std::vector<structs::TransDataItem>& records) {
  structs::RegTransData_ans answer;
  answer.vTrans = records;
  // iFirst carries the number of records, not the index of one of them.
  answer.iFirst = static_cast<int32_t>(records.size());
  return answer;
}

// Opens 600000 with the level-2 right already granted and a first quote pushed, so each test
// starts on a panel known to be in level-2 mode. The transaction columns are a further step:
// columns_ stays null until ShowTradeDetails has found them.
class SingleStockLevel2Test : public SingleStockPanelTest {
 protected:
  // Wide enough for the 1560 pixels at which the tests lay out the transaction columns.
  SIZE FrameSize() const override { return SIZE{1600, 1000}; }
  void SetUp() override {
    SingleStockPanelTest::SetUp();
    // Granted before the panel opens, so that it comes up in the level-2 layout the assertion
    // below requires.
    SetLevel2Right(true);
    panel_ = Open(1, L"600000");
    ASSERT_NE(nullptr, panel_);
    ASSERT_TRUE(panel_->IsLevel2Mode());
    panel_->PushHQInfo(FullQuote(10.05, 10.0));
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the right goes first, while the base fixture is still up.
    SetLevel2Right(false);
    SingleStockPanelTest::TearDown();
  }
  // Must run before LayOut and Column, which use columns_ without a check.
  void ShowTradeDetails() {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(panel_, L"tradedetails"));
    ASSERT_NE(nullptr, option);
    option->Selected(true);
    // Selecting the option starts the change of page; pumping lets it finish before the container
    // is looked up and measured.
    PumpUntilIdle();
    columns_ = dynamic_cast<CHorizontalLayoutExUI*>(Named(panel_, L"level2_listContainer"));
    ASSERT_NE(nullptr, columns_);
  }
  // The level-2 columns laid out |width| x |height|; with |cap| the count stays through later
  // layout passes of the window.
  void LayOut(int width, int height, int cap) {
    // Set ahead of SetPos, so that the layout pass started there already sees it. With 0 the width
    // decides: 1560 pixels give three columns with order restoration and six without.
    if (cap > 0) columns_->SetAttribute(L"maxtemplatecount", std::to_wstring(cap).c_str());
    columns_->SetFixedHeight(height);
    columns_->SetPos(RECT{0, 0, width, height}, false);
  }
  // Each item of the container is a column whose first child is the list. Null when either is not
  // of the expected type, so a test asserts on the result before using it.
  CTickListUI* Column(int index) const {
    auto* column = dynamic_cast<DuiLib::CContainerUI*>(columns_->GetItemAt(index));
    return column ? dynamic_cast<CTickListUI*>(column->GetItemAt(0)) : nullptr;
  }
  static DuiLib::CControlUI* Part(DuiLib::CControlUI* row, const wchar_t* name) { return tl::Child(row, name); }
  // The widths as left, top, right, bottom, in a vector because gtest can compare and print one.
  // {1, 1, 1, 0} is a frame open at the bottom.
  static std::vector<int> Border(DuiLib::CControlUI* c) {
    const RECT r = c->GetBorderRect();
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom)};
  }
  // The user data (times) of the rows of |list| drawn in |highlight|.
  static std::vector<std::string> Lit(DuiLib::CListUI* list, DWORD highlight) {
    std::vector<std::string> lit;
    // A null list yields an empty result, the same as a list with no row lit.
    for (int r = 0; list && r < list->GetCount(); ++r) {
      if (list->GetItemAt(r)->GetBkColor() == highlight) lit.push_back(Narrow(list->GetItemAt(r)->GetUserData().GetData()));
    }
    return lit;
  }
  std::string FirstUserData(int column) const {
    // A missing or empty list gives a text no time can equal, so the comparison fails with a
    // readable message and nothing is dereferenced.
    CTickListUI* list = Column(column);
    return list && list->GetCount() > 0 ? Narrow(list->GetItemAt(0)->GetUserData().GetData()) : "<empty>";
  }

  SingleStockPanel* panel_ = nullptr;
  CHorizontalLayoutExUI* columns_ = nullptr;
};

TEST_F(SingleStockLevel2Test, TheColumnsShowTheLastPageAndTheBarScrollsOverAShownRange) {
  ShowTradeDetails();
  LayOut(1560, 600, 3);
  ASSERT_EQ(3, panel_->Lists().Columns(true)->Columns());
  panel_->PushTransactions(Answer(Day(1000)));
  // Three columns of 20 rows make a page of 60, so the last page of 1000 records starts at 1000 -
  // 60 = 940.
  EXPECT_EQ(940, panel_->Lists().TransColumnsFirst());
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(nullptr, Column(c));
    EXPECT_EQ(20, Column(c)->GetCount()) << c;
    // The records run down one column and on into the next: the columns start at 100940, 100960
    // and 100980.
    EXPECT_EQ(std::to_string(100000 + 940 + 20 * c), FirstUserData(c));
  }
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(Named(panel_, L"level2_scrollbar_for_files_list"));
  ASSERT_NE(nullptr, bar);
  EXPECT_FALSE(bar->IsVisible());

  // 200 records from 100 on: the bar covers them, 20 positions a record.
  panel_->Lists().FillTransactionColumns(panel_->Lists().Transactions().Records(), 100, 200);
  EXPECT_TRUE(bar->IsVisible());
  // 200 records x 20 positions = 4000; the tag below keeps the record count itself.
  EXPECT_EQ(4000, bar->GetScrollRange());
  EXPECT_EQ(200u, bar->GetTag());
  // Records per bar position. A page of 60 leaves 200 - 60 = 140 possible steps of the first row,
  // spread over the whole range of 4000, so the end of the bar shows the last full page of the
  // range and not a page running past it.
  EXPECT_FLOAT_EQ(140.0f / 4000.0f, panel_->Lists().TransScroll().scale);
  EXPECT_FLOAT_EQ(100.0f, panel_->Lists().TransScroll().offset);
  EXPECT_EQ(std::to_string(100100), FirstUserData(0));
  bar->SetScrollPos(2000, false);
  DuiLib::TNotifyUI scroll;
  scroll.sType = L"scroll";
  scroll.pSender = bar;
  // Handed straight to the panel's handler; the way through the window's notifications has its own
  // check in the test of the mode bindings.
  panel_->OnStockPanelScroll(scroll);
  // offset + position x scale = 100 + 2000 x 140 / 4000 = 170.
  EXPECT_EQ(170, panel_->Lists().TransColumnsFirst());
  EXPECT_EQ(std::to_string(100170), FirstUserData(0));
}

TEST_F(SingleStockLevel2Test, OrderRestorationFramesTheTradesOfOneOrderAndShowsItsTotalOnce) {
  ShowTradeDetails();
  LayOut(1560, 600, 0);
  ASSERT_EQ(3, panel_->Lists().Columns(true)->Columns());
  // Buy order 1 of 1000 + 234 shares; sell order 2 of 48 + 378; sell order 3 of three trades
  // worth 210,000; all the others single trades.
  panel_->PushTransactions(Answer({Trans(1, 93000, 1000, 100, 1), Trans(2, 93000, 234, 101, 1),
                                   Trans(3, 93001, 48, 2, 102), Trans(4, 93001, 378, 2, 103),
                                   Trans(5, 93002, 500, 104, 104), Trans(6, 93003, 10000, 3, 105),
                                   Trans(7, 93003, 5000, 3, 106), Trans(8, 93004, 6000, 3, 107)}));
  // Sums over all trades of the order: 1000 + 234 = 1234 for the buy, 48 + 378 = 426 for the sell.
  EXPECT_EQ(1234, panel_->Lists().Transactions().Totals().Buy(1));
  EXPECT_EQ(426, panel_->Lists().Transactions().Totals().Sell(2));
  // Volumes are written in lots of 100 shares, the whole part in one font and the fraction in
  // another: 1234 becomes 12 and .34. Buys are red and sells green.
  const std::string red1234 = "<f 2>{c #ff3d3d}12{/c}</f><f 7>{c #ff3d3d}.34{/c}</f>";
  const std::string green426 = "<f 2>{c #0fc351}4{/c}</f><f 7>{c #0fc351}.26{/c}</f>";
  // One entry per trade, in the order pushed. An order of several trades is framed as one box: the
  // first row lacks the bottom edge, middle rows lack top and bottom, the last lacks the top. Its
  // total stands on one row and the others stay blank: on the first of two rows, on the middle of
  // three. Single trades have no frame and show their own volume.
  const struct {
    std::vector<int> sellBorder;
    std::string sellNum;
    std::vector<int> buyBorder;
    std::string buyNum;
    // The sell side's background, 0 for none. Only the three rows of sell order 3 have one: the
    // green of the sell text at a low alpha.
    DWORD sellBk;
  } kRows[] = {
      {{0, 0, 0, 0}, "<f 2>{c #0fc351}10{/c}</f>", {1, 1, 1, 0}, red1234, 0},
      {{0, 0, 0, 0}, "<f 2>{c #0fc351}2{/c}</f><f 7>{c #0fc351}.34{/c}</f>", {1, 0, 1, 1}, "", 0},
      {{1, 1, 1, 0}, green426, {0, 0, 0, 0}, "<f 2>{c #ff3d3d}0{/c}</f><f 7>{c #ff3d3d}.48{/c}</f>", 0},
      {{1, 0, 1, 1}, "", {0, 0, 0, 0}, "<f 2>{c #ff3d3d}3{/c}</f><f 7>{c #ff3d3d}.78{/c}</f>", 0},
      {{0, 0, 0, 0}, "<f 2>{c #0fc351}5{/c}</f>", {0, 0, 0, 0}, "<f 2>{c #ff3d3d}5{/c}</f>", 0},
      {{1, 1, 1, 0}, "", {0, 0, 0, 0}, "<f 2>{c #ff3d3d}100{/c}</f>", 0x460FC351},
      {{1, 0, 1, 0}, "<f 2>{c #0fc351}210{/c}</f>", {0, 0, 0, 0}, "<f 2>{c #ff3d3d}50{/c}</f>", 0x460FC351},
      {{1, 0, 1, 1}, "", {0, 0, 0, 0}, "<f 2>{c #ff3d3d}60{/c}</f>", 0x460FC351},
  };
  CTickListUI* list = Column(0);
  ASSERT_NE(nullptr, list);
  // Eight trades fit in the 20 rows of the first column, so no frame is split between columns.
  ASSERT_EQ(8, list->GetCount());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    DuiLib::CControlUI* row = list->GetItemAt(i);
    EXPECT_EQ(kRows[i].sellBorder, Border(Part(row, L"sell_container")));
    EXPECT_EQ(kRows[i].sellNum, TextOf(Part(row, L"sellNum")));
    EXPECT_EQ(kRows[i].buyBorder, Border(Part(row, L"buy_container")));
    EXPECT_EQ(kRows[i].buyNum, TextOf(Part(row, L"buyNum")));
    EXPECT_EQ(kRows[i].sellBk, Part(row, L"sell_container")->GetBkColor());
    // Each framed row in the table has a left edge, whatever its place in the box, so that edge
    // decides whether there is a border colour to check.
    if (kRows[i].sellBorder[0]) {
      EXPECT_EQ(0xFF0FBA0Fu, Part(row, L"sell_container")->GetBorderColor());
    }
    if (kRows[i].buyBorder[0]) {
      EXPECT_EQ(0xFFEA2827u, Part(row, L"buy_container")->GetBorderColor());
    }
  }
  // The time on the first row and on each new second; the sequence number + 1 on the others.
  EXPECT_EQ("09:30:00", TextOf(Part(list->GetItemAt(0), L"tickTime")));
  EXPECT_EQ("3", TextOf(Part(list->GetItemAt(1), L"tickTime")));
  EXPECT_EQ("09:30:01", TextOf(Part(list->GetItemAt(2), L"tickTime")));

  // Off: the columns narrow to 240 to 300 pixels, six of them, without the orders' part.
  ui_controls_test::ClientLogCapture log;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(panel_, L"trans_restore_opt"));
  ASSERT_NE(nullptr, option);
  option->Selected(false);
  EXPECT_FALSE(panel_->Lists().Transactions().Restoration());
  // 1560 / 6 = 260 pixels a column, within the 240 to 300 allowed.
  EXPECT_EQ(6, panel_->Lists().Columns(true)->Columns());
  // The widest first (one column more), then the narrowest (two more).
  EXPECT_EQ(1u, log.Holding("[SingleStockPanel] 成交明细增加列表1列."));
  // The two log lines account for the whole change: 3 + 1 + 2 = 6 columns.
  EXPECT_EQ(1u, log.Holding("[SingleStockPanel] 成交明细增加列表2列."));
  DuiLib::CControlUI* row = Column(0)->GetItemAt(0);
  EXPECT_FALSE(Part(row, L"restore_trans_container")->IsVisible());
  // The same row showed its sell volume of 10 while restoration was on; now the text is empty as
  // well as its container hidden.
  EXPECT_EQ("", TextOf(Part(row, L"sellNum")));
  for (DuiLib::CControlUI* header : panel_->Lists().Columns(true)->Headers()) {
    EXPECT_FALSE(tl::Child(header, L"restore_header_container")->IsVisible());
  }
  // Back on, so that the picture shows the framed orders.
  option->Selected(true);
  SavePng(hwnd_, "single_stock_level2_trade_details");
}

TEST_F(SingleStockLevel2Test, AHighlightStaysOrBringsItsTransactionsIntoView) {
  ShowTradeDetails();
  LayOut(1560, 600, 3);
  const std::vector<structs::TransDataItem> day = Day(1000);
  // Each case highlights a range of times on the last page, records 940 to 999, and gives the
  // first record shown afterwards and whether the bar appears.
  const struct {
    const char* what;
    // The start is exclusive and the end inclusive: 100099 to 100109 lights records 100 to 109, so
    // the view starts at 100. In the same way 100199 to 100299 is 100 records, more than the page
    // of 60, and starts at 200.
    std::wstring start, end;
    int first;
    bool bar;
  } kCases[] = {
      {"the range ends on the page's last slot: the view stays", L"100995", L"100999", 940, false},
      {"shown, but not up to the last slot: the last page again", L"100949", L"100952", 940, false},
      {"earlier, more than a page after it: shown from its first", L"100099", L"100109", 100, false},
      {"longer than a page: all of it under the bar", L"100199", L"100299", 200, true},
      {"none held in the range: nothing moves", L"50", L"60", 940, false},
  };
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(Named(panel_, L"level2_scrollbar_for_files_list"));
  ASSERT_NE(nullptr, bar);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    panel_->PushTransactions(Answer(day));
    // -1, -1 asks for the last page without a range, which undoes the move made by the case
    // before.
    panel_->Lists().FillTransactionColumns(panel_->Lists().Transactions().Records(), -1, -1);
    ASSERT_EQ(940, panel_->Lists().TransColumnsFirst());
    panel_->Lists().HighlightTransactionColumns(c.start, c.end);
    EXPECT_EQ(c.first, panel_->Lists().TransColumnsFirst());
    EXPECT_EQ(c.bar, bar->IsVisible());
    // Hidden by hand, since the case longer than a page leaves the bar visible and the next one
    // expects it hidden.
    bar->SetVisible(false);
  }
}

TEST_F(SingleStockLevel2Test, TheTradeTickListScrollsAndLinksItsTicksToTheColumns) {
  ShowTradeDetails();
  LayOut(1560, 600, 3);
  auto* tradeTick = dynamic_cast<DuiLib::CListUI*>(Named(panel_, L"trade_tick"));
  ASSERT_NE(nullptr, tradeTick);
  std::vector<structs::TickItem> ticks;
  for (int i = 0; i < 10; ++i) ticks.push_back(Tick(i + 1, 100000 + 10 * i));
  panel_->PushTickData(TickMap(ticks));
  // Three transactions per tick: 100000 + 10 i - 2, - 1 and its own second.
  std::vector<structs::TransDataItem> trans;
  // The third transaction of each group falls exactly on its tick's time, which tests which end of
  // a linked range is included.
  for (int i = 0; i < 30; ++i) trans.push_back(Trans(i, 100000 + 10 * (i / 3) - 2 + i % 3, 100, 10000 + i, 50000 + i));
  panel_->PushTransactions(Answer(trans));
  tradeTick->SetPos(RECT{0, 0, 240, 90}, false);  // 3 rows
  panel_->Lists().FillTradeTickList(panel_->Lists().Ticks(), -1);
  // Index of the first tick shown: with -1 the newest are taken, 10 - 3 = 7.
  EXPECT_EQ(7, panel_->Lists().TradeTickFirst());
  ASSERT_EQ(3, tradeTick->GetCount());
  // The newest row is selected and its ticks' transactions lit.
  EXPECT_EQ(2, tradeTick->GetCurSel());
  // A tick pushed while the newest show: the list follows it.
  ticks.push_back(Tick(11, 100100));
  panel_->PushTickData(TickMap(ticks));
  // 11 ticks now, so 11 - 3 = 8, and the bottom row is the tick just added.
  EXPECT_EQ(8, panel_->Lists().TradeTickFirst());
  EXPECT_EQ("100100", Narrow(tradeTick->GetItemAt(2)->GetUserData().GetData()));
  // Each call with false goes one tick back, so seven calls lead from 8 to 1 and the one after
  // them to the oldest.
  for (int step = 0; step < 7; ++step) panel_->Lists().ScrollTradeTickList(false);
  EXPECT_EQ(1, panel_->Lists().TradeTickFirst());
  panel_->Lists().ScrollTradeTickList(false);
  EXPECT_EQ(0, panel_->Lists().TradeTickFirst());
  EXPECT_EQ("100000", Narrow(tradeTick->GetItemAt(0)->GetUserData().GetData()));
  // Row 1 links (100000, 100010]; the day's first tick links nothing.
  tradeTick->SelectItem(1);
  std::vector<std::string> lit;
  // The rows are gathered from all three columns in display order, so the comparison also fails if
  // a row outside the range is lit in any of them.
  for (int c = 0; c < 3; ++c) {
    for (const std::string& time : Lit(Column(c), tl::kColumnHighlight)) lit.push_back(time);
  }
  // The range runs from the tick before the row to the row's own tick. The transaction at 100000
  // belongs to the earlier tick and stays unlit.
  EXPECT_EQ((std::vector<std::string>{"100008", "100009", "100010"}), lit);
  DuiLib::TNotifyUI select;
  select.sType = L"itemselect";
  select.pSender = tradeTick;
  tradeTick->SelectItem(0);
  // With no tick before it the first row has no start for a range, and the handler reports that by
  // returning false. It is called directly here because SelectItem does not pass that result on.
  EXPECT_FALSE(panel_->Lists().OnTradeTickNotify(select));
}

TEST_F(SingleStockLevel2Test, ATickSelectedUnderTheHandicapLightsItsTransactionsUntilAPressElsewhere) {
  auto* tickList = dynamic_cast<CTickListUI*>(Named(panel_, L"level2_tickList"));
  auto* transList = dynamic_cast<DuiLib::CListUI*>(Named(panel_, L"level2_transList"));
  ASSERT_TRUE(tickList && transList);
  PumpUntilIdle();
  // The number of rows follows from the height, so the list must have been laid out before the
  // ticks are pushed.
  ASSERT_GT(tickList->GetHeight(), 100);
  std::vector<structs::TickItem> ticks;
  for (int i = 0; i < 40; ++i) ticks.push_back(Tick(i + 1, 100000 + 10 * i));
  panel_->PushTickData(TickMap(ticks));
  std::vector<structs::TransDataItem> trans;
  // Two transactions per tick, one at its time less 1 and one at its time: the last tick, 100390,
  // has 100389 and 100390.
  for (int i = 0; i < 80; ++i) trans.push_back(Trans(i, 100000 + 10 * (i / 2) - 1 + i % 2, 100, 10000 + i, 50000 + i));
  panel_->PushTransactions(Answer(trans));
  const int rows = tickList->GetCount();
  ASSERT_GT(rows, 3);
  // Reads the rows anew at each call, so the same check serves after every step below.
  const auto lit = [&] { return Lit(transList, tl::kHighlight); };
  // A buy queue whose three orders add up to its volume: 1200 + 800 + 400 = 2400. No expectation
  // here reads it; it fills the queue in the picture saved below.
  structs::OrderQueueItem buy;
  buy.cSide = 1;
  buy.dPrice = 10.04;
  buy.lVolume = 2400;
  buy.lOrderCount = 3;
  buy.vOrders = {{1200, 0, 0}, {800, 2, 0}, {400, 16, 0}};
  structs::RegOrderQueue_ans queue;
  queue.push_back(buy);
  panel_->PushOrderQueue(queue);
  // The last row is the newest tick: its two transactions.
  tickList->SelectItem(rows - 1);
  EXPECT_EQ((std::vector<std::string>{"100389", "100390"}), lit());
  // A wheel turn towards the oldest: the selected row now holds the tick before.
  panel_->GetManager()->SendNotify(tickList, DUI_MSGTYPE_MOUSEWHEEL, 1, 0);
  // The selected index is unchanged but its tick is one older, so the lit pair must move with the
  // row's content.
  EXPECT_EQ((std::vector<std::string>{"100379", "100380"}), lit());
  SavePng(hwnd_, "single_stock_level2_lists");
  // A press inside the tick list keeps both; one elsewhere in the panel clears both.
  ASSERT_TRUE(Click(hwnd_, L"level2_tickList"));
  EXPECT_GE(tickList->GetCurSel(), 0);
  ASSERT_TRUE(Click(hwnd_, L"level2_stockPrice"));
  EXPECT_EQ(-1, tickList->GetCurSel());
  EXPECT_TRUE(lit().empty());
  // Double-clicking a transaction opens the trade details.
  PumpUntilIdle();
  // The double click below lands near the top left of the list, so a first row has to be there.
  ASSERT_GT(transList->GetCount(), 0);
  const RECT rc = transList->GetPos();
  POINT pt{rc.left + 30, rc.top + 10};
  // The simulated mouse works in screen coordinates, while the list's position is relative to the
  // window.
  ClientToScreen(hwnd_, &pt);
  platform::input::Move(pt.x, pt.y);
  // Two clicks on one spot with no pumping between them make the double click.
  platform::input::Click(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y);
  PumpUntilIdle();
  EXPECT_EQ(12, panel_->GetPeriod());
}

TEST_F(SingleStockLevel2Test, TheOrderQueueBlanksItsLabelsForASuspendedStockButDrawsItsTiles) {
  // Side 0 is neither buy (1) nor sell (2), so the first push fills the sell half only.
  structs::OrderQueueItem none;
  none.cSide = 0;
  structs::OrderQueueItem sell;
  sell.cSide = 2;
  sell.dPrice = 10.1;
  sell.lVolume = 1200;
  sell.lOrderCount = 3;
  sell.vOrders = {{400, 0, 0}, {800, 4, 0}};
  structs::RegOrderQueue_ans queue;
  queue.push_back(none);
  queue.push_back(sell);
  panel_->PushOrderQueue(queue);
  auto* tiles = dynamic_cast<DuiLib::CContainerUI*>(Named(panel_, L"sell_tilelayout"));
  ASSERT_NE(nullptr, tiles);
  // One tile per entry of vOrders, not per order counted in lOrderCount, which is 3 here.
  EXPECT_EQ(2, tiles->GetCount());
  // The average is volume over order count, 1200 / 3 = 400. Dividing by the two listed entries
  // would give 600.
  EXPECT_EQ("400.00手/笔", TextOf(Named(panel_, L"sellAverage")));
  EXPECT_EQ("10.10", TextOf(Named(panel_, L"sellPrice")));

  structs::HStockHq suspended = FullQuote(10.05, 10.0);
  // Trade status 9 is what makes the panel count the stock as suspended, as asserted after the
  // push.
  suspended.depth.shtTradeStatus = 9;
  panel_->PushHQInfo(suspended);
  ASSERT_TRUE(panel_->IsSuspended());
  // One item serves both sides: the assignment to the queue copies it, so changing the side
  // afterwards leaves the buy entry as it was.
  sell.cSide = 1;
  queue[0] = sell;
  sell.cSide = 2;
  queue[1] = sell;
  panel_->PushOrderQueue(queue);
  for (const wchar_t* name : {L"buyPrice", L"buyCount", L"buyAverage", L"sellPrice", L"sellCount", L"sellAverage"}) {
    SCOPED_TRACE(Narrow(name));
    EXPECT_EQ("---", TextOf(Named(panel_, name)));
    EXPECT_EQ(kGreyText, ColourOf(Named(panel_, name)));
  }
  // Both halves still get a tile per entry, though all six labels are blank.
  EXPECT_EQ(2, tiles->GetCount());
  EXPECT_EQ(2, dynamic_cast<DuiLib::CContainerUI*>(Named(panel_, L"buy_tilelayout"))->GetCount());
}

// ---- the order totals kept across pushes ------------------------------------------------------

TEST(OrderTotalsKept, PushesAndEarlierPagesKeepTheSameTotalsAsASumFromScratch) {
  // A fixed seed, so that a failing round comes up again on the next run.
  std::mt19937 random(98);
  // A day of 5,000 transactions over few orders, so that orders span pushes and pages.
  std::vector<structs::TransDataItem> day;
  for (int i = 0; i < 5000; ++i) {
    // Volumes are 1 to 9999 and never zero. With 300 order numbers a side, an order has about 17
    // trades, scattered over the whole day.
    day.push_back(Trans(i, 93000 + i / 10, 1 + static_cast<int64_t>(random() % 9999),
                        static_cast<int64_t>(random() % 300), static_cast<int64_t>(random() % 300)));
  }
  std::vector<structs::TransDataItem> held;
  tl::OrderTotals kept;
  // The window [from, to) of the day starts empty in the middle, with room to grow both ways.
  size_t from = 2500, to = 2500;
  for (int round = 0; round < 1000; ++round) {
    SCOPED_TRACE(round);
    // About six rounds in ten push, three page back and one jumps. When the end of the day is
    // reached a push becomes a page back, and with nothing earlier left either becomes a jump.
    const unsigned kind = random() % 10;
    if (kind < 6 && to < day.size()) {
      to = std::min(day.size(), to + 1 + random() % 20);  // a push behind
    } else if (kind < 9 && from > 0) {
      // Limited to what is left in front, since an unsigned |from| would otherwise wrap below
      // zero.
      from -= std::min<size_t>(from, 1 + random() % 100);  // an earlier page in front
    } else {
      // Both draws stay under 2500, so |to| is at most 4998 and within the day. A second draw of 0
      // gives an empty window, which must leave no totals behind.
      from = random() % 2500;  // another window of the day altogether
      to = from + random() % 2500;
    }
    const std::vector<structs::TransDataItem> given(day.begin() + static_cast<long>(from), day.begin() + static_cast<long>(to));
    // KeepRecords brings |held| to the new window, matching records by TransKey, and its result
    // goes to Update, which carries the totals over from the round before. |kept| is never rebuilt
    // here, so an error in one round would show in the later ones too.
    kept.Update(held, tl::KeepRecords(held, given, tl::TransKey));
    ASSERT_EQ(given.size(), held.size());
    tl::OrderTotals scratch;
    scratch.Rebuild(given);
    // All totals are compared, not just those of orders the round touched, so an order that left
    // the window with its last trade is covered as well.
    ASSERT_EQ(scratch.SellTotals(), kept.SellTotals());
    ASSERT_EQ(scratch.BuyTotals(), kept.BuyTotals());
  }
}

// Each mode's binding readies its transaction bar: named after the panel, the level-2 bar under
// its column container and the level-1 bar under no parent, both at the remembered position in
// the skin's default bar style; the level-2 bar's moves reach the panel through its name.
TEST_F(SingleStockLevel2Test, BindingAModeReadiesItsTransactionScrollBar) {
  // Added before any mode is bound below, because the width of 13 is expected on the bars
  // afterwards.
  panel_->GetManager()->AddDefaultAttributeList(L"VScrollBar", L"width=\"13\"");
  // Level-2 comes last on purpose of the steps after the loop, which need the panel in that mode.
  const struct {
    bool level2;
    const wchar_t* bar;
    const wchar_t* parent;  // null: no parent
  } kModes[] = {
      {false, L"level1_scrollbar_for_files_list", nullptr},
      {true, L"level2_scrollbar_for_files_list", L"level2_listContainer"},
  };
  for (const auto& mode : kModes) {
    SCOPED_TRACE(mode.level2 ? "level-2" : "level-1");
    auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(Named(panel_, mode.bar));
    ASSERT_NE(nullptr, bar);
    // The bar and the remembered position both start from 10, so the 9999 found below must have
    // been set by the change of mode.
    bar->SetScrollPos(10, false);
    panel_->Lists().SetTransBarPosition(10);
    // The right is set before the login status change, which is when the panel takes up the mode
    // that goes with it.
    SetLevel2Right(mode.level2);
    panel_->OnUserLoginStatusChanged(5);
    ASSERT_EQ(mode.level2, panel_->IsLevel2Mode());
    EXPECT_EQ(panel_->GetBaseName(), bar->GetVirtualWnd());
    EXPECT_EQ(mode.parent ? Named(panel_, mode.parent) : nullptr, bar->GetParent());
    EXPECT_EQ(9999, bar->GetScrollPos()) << "the stock's bind gave the bar its range of 9999";
    EXPECT_EQ(9999, panel_->Lists().TransScroll().lastPosition);
    EXPECT_EQ(13, bar->GetFixedWidth());
  }

  // A move of the level-2 bar sent through the window's notifications turns the columns.
  ShowTradeDetails();
  LayOut(1560, 600, 0);
  panel_->PushTransactions(Answer(Day(1000)));
  panel_->Lists().FillTransactionColumns(panel_->Lists().Transactions().Records(), 100, 200);
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(Named(panel_, L"level2_scrollbar_for_files_list"));
  bar->SetScrollPos(2000, false);
  // Sent through the window's manager, not to the panel, so it arrives only if the bar carries the
  // panel's name.
  panel_->GetManager()->SendNotify(bar, L"scroll");
  // As with a direct call: 100 + 2000 x 140 / 4000 = 170.
  EXPECT_EQ(170, panel_->Lists().TransColumnsFirst());
}

}  // namespace
}  // namespace single_panel_test
