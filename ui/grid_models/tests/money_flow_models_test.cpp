// The money-flow boards: quote money-flow sets to cells and keys, the 50-row cap of the
// selection board over a sort of the whole list, and the code-list and market-status answers
// of the hub.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_money_flow.h"
#include "ui/grid_models/grid_model_zjph.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using namespace hq_colors;
using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;

// The text of a cell, and its colour into |colour| when given.
std::wstring FlowCellText(GridModelHQBase& model, int row, int column, COLORREF* colour = nullptr) {
  // The cell is read once, so the text and the colour come from the same answer. A caller that
  // leaves |colour| null gets the text alone.
  const grid_model_tests::ShownCell cell = grid_model_tests::ReadCell(model, row, column);
  if (colour) *colour = cell.colour;
  return cell.text;
}

// A traded quote with today's and the 3-, 5- and 10-day main-force figures.
HStockHq FlowQuote(double today, double day3, double day5 = 1e7, double day10 = 2e7) {
  // The totals vary by argument while the single flows stay at round numbers, 1e7 for today and
  // 2e7 for each period, so that the ratio columns, which divide by sums of these flows, can be
  // worked out by hand in the cases.
  HStockHq q;
  q.dNowPrice = 10;
  q.dPreClose = 9.5;
  q.mfFlow.dFlowTotal = today;
  q.mfFlow.dTotalPercent = 5;
  for (double& f : q.mfFlow.dFlow) f = 1e7;
  const double sets[3] = {day3, day5, day10};
  // Period i goes to slot i + 1: slots 1, 2 and 3 hold the 3-, 5- and 10-day sets, and slot 0
  // keeps its default.
  for (int i = 0; i < 3; ++i) {
    q.mfPeriods[i + 1].dFlowTotal = sets[i];
    q.mfPeriods[i + 1].dTotalPercent = 2;
    for (double& f : q.mfPeriods[i + 1].dFlow) f = 2e7;
  }
  return q;
}

// Counts the grid notifications of a board.
template <class Board>
class CountedBoard : public Board {
 public:
  // Counts first and then forwards to the board, so a counted board still does whatever the plain
  // one does on a change.
  void FireDataChanged(int first, int second) override {
    ++changes;
    Board::FireDataChanged(first, second);
  }
  int changes = 0;
};

// Puts a code table of Shanghai A shares into the store, each with today's and 3-day
// main-force net buy given by |day3_of| (index -> figure).
class MoneyFlowStoreTest : public ::testing::Test {
 protected:
  // The store is a singleton shared by the whole test program. It is reset on both sides of a
  // test, so that codes and quotes neither arrive from an earlier test nor leak into a later one.
  void SetUp() override { store_->ResetForTesting(); }
  void TearDown() override { store_->ResetForTesting(); }

  // Index and code convert both ways by adding or subtracting 600000, which is how the expected
  // rows are read: index 4799 is 604799.
  static std::string CodeOf(int i) { return std::to_string(600000 + i); }

  // Changes the store alone. A board that is already set up does not follow until the hub's signal
  // is sent, which the code-list test relies on when it loads a second, longer table.
  void LoadCodes(int count) {
    std::vector<data_center::MarketCodeInfo> codes;
    for (int i = 0; i < count; ++i) {
      data_center::MarketCodeInfo code;
      code.sCode = CodeOf(i);
      code.sName = "N" + code.sCode;
      code.cDecimals = 2;
      code.shtType = 2;
      codes.push_back(code);
    }
    store_->UpdateMarketCodes(1, 1, "", codes);
  }

  // Today's figure and the 3-day set of each code, merged as the quote service merges them.
  void PushFlows(int count, double (*day3_of)(int)) {
    // Two answers are built side by side because today's set and the 3-day set reach the store as
    // separate updates. Codes from |count| upwards get no quote at all.
    std::vector<data_center::structs::StockHqItem> today, day3;
    for (int i = 0; i < count; ++i) {
      data_center::structs::StockHqItem item;
      item.shtKind = 3;
      item.shtMarket = 1;
      item.sCode = CodeOf(i);
      item.price.dNowPrice = item.price.dOpen = item.price.dHigh = item.price.dLow = 10;
      item.price.dPreClose = 9.5;
      item.price.lVolume = 100;
      item.price.dAmount = 1000;
      item.mflow.sCode = item.sCode;
      item.mflow.shtMarket = 1;
      // The eight single flows are the same for each stock, so the ratio denominators are equal
      // and a ranking by ratio follows slot 9, the net figure, alone.
      for (int f = 0; f < 8; ++f) item.mflow.dFlow[f] = 1e6;
      item.mflow.dFlow[9] = 1e5;
      today.push_back(item);
      // The item is reused after its copy went into |today|, so the two sets differ in slot 9 and
      // nowhere else. The 3-day column then shows the sum of both: with 5e6 here and 1e5 today its
      // key is 5.1e6.
      item.mflow.dFlow[9] = day3_of(i);
      day3.push_back(item);
    }
    // Full-market answers of kind 3 carry today's set, of kind 4 the 3-day set.
    store_->UpdateType2StockSimple(today, {"type2StockSimple", 0, 0, 3});
    store_->UpdateType2StockSimple(day3, {"type2StockSimple", 0, 0, 4});
  }

  data_center::CPTDBEngine* store_ = data_center::CPTDBEngine::GetInstance();
};

TEST(MoneyFlowBoardsTest, QuoteFlowsToCells) {
  HStockHq missing10 = FlowQuote(-2.0e7, 1.2e8);
  // Slot 3 is the 10-day set. Its loss must blank the 10-day amount and ratio, ids 11 and 15,
  // rather than let them show today's figure by itself.
  missing10.mfPeriods[3].dFlowTotal = kInvalidDouble;
  HStockHq idle = FlowQuote(-2.0e7, 1.2e8);
  // A last price of 0 blanks the flow columns even though the flow figures themselves are present.
  idle.dNowPrice = 0;
  // A net flow of 0 today hides the ratio in id 12 as well, although dTotalPercent still holds 5.
  HStockHq flat = FlowQuote(0, 1.2e8);
  const struct {
    HStockHq quote;
    int id;
    const wchar_t* zjpm;
    COLORREF colour;
  } cases[] = {
      {FlowQuote(-2.0e7, 1.2e8), 9, L"1亿", kRed},
      {FlowQuote(-2.0e7, 1.2e8), 7, L"-2000万", kGreen},
      {FlowQuote(-2.0e7, 1.2e8), 12, L"5.00%", kRed},
      // (1.2e8 - 2e7) * 100 / (4 * 2e7 + 4 * 1e7)
      {FlowQuote(-2.0e7, 1.2e8), 13, L"83.33%", kRed},
      {FlowQuote(-2.0e7, -1.2e8), 13, L"-116.67%", kGreen},
      {missing10, 11, L"---", kDim},
      {missing10, 15, L"---", kDim},
      {idle, 7, L"---", kDim},
      {idle, 12, L"---", kDim},
      {idle, 9, L"---", kDim},
      {idle, 13, L"---", kDim},
      {flat, 7, L"---", kDim},
      {flat, 12, L"---", kDim},
  };
  GridModelZJPM zjpm;
  for (const auto& c : cases) {
    // The period columns add today's figure to the period's: for id 9, 1.2e8 - 2e7 = 1e8, shown as
    // 1亿. With -1.2e8 the sum is -1.4e8, and over a denominator of 1.2e8 that gives the -116.67%
    // of id 13.
    const GridCellData cell = zjpm.CreateDataCache({1, "600000", "N", 0}, c.quote, {}, {}, c.id);
    EXPECT_EQ(c.zjpm, cell.text) << c.id;
    EXPECT_EQ(c.colour, cell.textColor) << c.id;
  }
  // The selection board divides by all eight flows: 1e8 * 100 / (8 * 2e7 + 8 * 1e7).
  GridModelZJXG zjxg;
  EXPECT_EQ(L"41.67%", zjxg.CreateDataCache({1, "600000", "N", 0}, FlowQuote(-2.0e7, 1.2e8), {}, {}, 13).text);
  // As a number a missing period counts as 0, while the cell above shows dashes for it. The sort
  // keys follow the number, not the text.
  EXPECT_EQ(0.0, GridModelFlowFeedBase::NDayNetBuy(missing10, 10));
}

// Grows with the index, so the largest figure belongs to the last code loaded and a descending
// sort has to reverse the list.
double Rising(int i) { return 1e6 * i; }

TEST_F(MoneyFlowStoreTest, SelectionBoardShowsTheFirstFiftyOfTheWholeSort) {
  LoadCodes(4800);
  PushFlows(4800, &Rising);
  GridModelZJXG model;
  model.SetData(1, 0, "");
  EXPECT_EQ(50, model.GetRowCount());
  // The row count is capped at 50, but GetRowCodes still hands out the whole list behind it, so
  // the two sizes must not be used for one another.
  EXPECT_EQ(4800u, [&] {
    std::vector<StockCodeItem> all;
    model.GetRowCodes(all, 0);
    return all.size();
  }());
  int current = 0;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(4, false, current, selection));  // 3日主力净买, largest first
  // Index 4799 has the largest figure and index 4750 the fiftieth largest. Had the cap been
  // applied before the sort, the best of the first fifty codes, 600049, would lead instead. Row 50
  // exists in the list but is refused as a cell.
  EXPECT_EQ(L"604799", FlowCellText(model, 0, 0));
  EXPECT_EQ(L"604750", FlowCellText(model, 49, 0));
  EXPECT_EQ(-1, grid_model_tests::CellResult(model, 50, 0));
  // A base column sorts the whole list too.
  ASSERT_EQ(0, model.Sort(0, false, current, selection));
  EXPECT_EQ(L"604799", FlowCellText(model, 0, 0));
}

double Missing3(int i) { return i == 0 ? kInvalidDouble : 5e6; }

TEST_F(MoneyFlowStoreTest, MissingThreeDaySetKeysAsZero) {
  LoadCodes(2);
  PushFlows(2, &Missing3);
  GridModelZJPM model;
  model.SetData(1, 0, "");
  ASSERT_EQ(2, model.GetRowCount());
  // GetSortValue takes a column id, here 9, whereas Sort above takes a position in the board's
  // columns, 4 for the same figure. The key is a valid 0.0 and not today's 1e5, so a missing
  // period is not replaced by today's part.
  const GridSortKey missing = model.GetSortValue(0, 9);
  EXPECT_TRUE(missing.valid);
  EXPECT_EQ(0.0, missing.dblValue);
  EXPECT_DOUBLE_EQ(5.1e6, model.GetSortValue(1, 9).dblValue);
  EXPECT_TRUE(model.GetSortValue(1, 7).valid);
}

TEST_F(MoneyFlowStoreTest, CodeListAndMarketStatusAnswersOfTheHub) {
  LoadCodes(3);
  CountedBoard<GridModelZJPM> model;
  model.SetData(1, 0, "");
  ASSERT_EQ(3, model.GetRowCount());
  LoadCodes(5);
  data_center::structs::RegCodes_ans codes;
  codes.shtMarket = 1;
  data_center::structs::ResultMsg ok;
  codes.shtFlag = 0;
  data_center::GetMarketCodesSignal()(codes, {}, ok);
  // The store already holds five codes. An answer with flag 0 must leave the board at its old
  // three rows and send no notification.
  EXPECT_EQ(3, model.GetRowCount());
  EXPECT_EQ(0, model.changes);
  codes.shtFlag = 1;
  data_center::structs::ResultMsg failed;
  failed.code = 1;
  data_center::GetMarketCodesSignal()(codes, {}, failed);
  EXPECT_EQ(3, model.GetRowCount());
  data_center::GetMarketCodesSignal()(codes, {}, ok);
  ASSERT_EQ(5, model.GetRowCount());
  // The count covers the three answers together, so it also shows that the failed one sent no
  // notification.
  EXPECT_EQ(1, model.changes);
  std::vector<StockCodeItem> rows;
  model.GetRowCodes(rows, 0);
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ(L"600000", rows[0].code);
  EXPECT_EQ(L"600004", rows[4].code);

  // Each entry's first number decides whether this board, set up with 1, reacts: 2 and 3 pass it
  // by, while 1 and 0 reach it. The second case has two entries and still gives a single
  // notification.
  const struct {
    std::vector<std::pair<int32_t, int32_t>> entries;
    int changes;
  } statuses[] = {
      {{{2, 1}, {3, 1}}, 0},
      {{{2, 1}, {1, 0}}, 1},
      {{{0, 3}}, 1},
  };
  for (const auto& s : statuses) {
    // The counter is never reset, so each case is measured as a difference from the value just
    // before its signal.
    const int before = model.changes;
    data_center::structs::RegMarketStatus_ans status;
    status.vTypeStatus = s.entries;
    data_center::GetRegMarketStatusSignal()(status, {}, ok);
    EXPECT_EQ(s.changes, model.changes - before) << s.entries.size();
  }
}

FundRankItem Ranked(int i, double net_buy, double ratio) {
  FundRankItem item;
  item.market = 1;
  item.code = std::to_string(600000 + i);
  // Deliberately unlike the code table's name, so that a cell shows which of the two sources it
  // was read from.
  item.name = "file name";
  item.netBuy = net_buy;
  item.ratio = ratio;
  item.dayType = 2;
  return item;
}

TEST_F(MoneyFlowStoreTest, FundRankingFileModeKeepsFileOrderOfKnownStocks) {
  LoadCodes(298);
  std::map<int, std::vector<FundRankItem>> lists;
  std::vector<FundRankItem>& three_day = lists[2];
  for (int i = 299; i >= 0; --i) three_day.push_back(Ranked(i, 1e6 * i, 0.5));  // 298, 299 unknown
  three_day[10].ratio = -3.456;  // stock 289
  three_day[20].netBuy = 0;      // stock 279
  GridModelZJPH model;
  model.SetData(2, false, lists);
  ASSERT_EQ(298, model.GetRowCount());
  ASSERT_EQ(6, model.GetColumnCount());
  // The list runs from stock 299 down, and its first two are dropped as unknown. Position p in the
  // file is therefore row p - 2: the changed entries 10 and 20 appear in rows 8 and 18, and row 0
  // is stock 297 with 2.97e8.
  EXPECT_EQ(L"600297", FlowCellText(model, 0, 0));
  EXPECT_EQ(L"N600297", FlowCellText(model, 0, 1));  // the code table's name
  EXPECT_EQ(L"600000", FlowCellText(model, 297, 0));
  COLORREF colour = 0;
  EXPECT_EQ(L"-3.46%", FlowCellText(model, 8, 2, &colour));
  EXPECT_EQ(kGreen, colour);
  // A net buy of 0 read from the file is shown as 0, not as dashes as in the flow boards.
  EXPECT_EQ(L"0", FlowCellText(model, 18, 3, &colour));
  EXPECT_EQ(kDim, colour);
  EXPECT_EQ(L"2.97亿", FlowCellText(model, 0, 3, &colour));
  EXPECT_EQ(kRed, colour);
  ASSERT_NE(nullptr, model.FindRankItem(0));
  EXPECT_EQ("600297", model.FindRankItem(0)->code);

  // The map has no list for day type 1, and the model keeps two columns for it. Type 3 has no list
  // either but still gets its six columns, so the columns depend on the day type and not on the
  // rows found.
  GridModelZJPH other;
  other.SetData(1, false, lists);
  EXPECT_EQ(2, other.GetColumnCount());
  EXPECT_EQ(0, other.GetRowCount());
  GridModelZJPH empty;
  empty.SetData(3, false, lists);
  EXPECT_TRUE(lists.count(3));  // the page's map gains the day type
  EXPECT_EQ(6, empty.GetColumnCount());
  EXPECT_EQ(0, empty.GetRowCount());
}

// Starts at 1e4 rather than 0, so stock 0 also has a real figure, and the ranking has no ties.
double Ascending(int i) { return 1e4 * (i + 1); }

TEST_F(MoneyFlowStoreTest, FundRankingLiveModeRanksTradedStocksAndKeepsFifty) {
  LoadCodes(100);
  PushFlows(80, &Ascending);  // 20 codes without a quote take no part
  std::map<int, std::vector<FundRankItem>> lists;
  GridModelZJPH model;
  model.SetData(2, true, lists);  // by the 3-day ratio
  ASSERT_EQ(50, model.GetRowCount());
  // Of the 80 quoted stocks, index 79 has the largest figure. Counting down 49 places gives index
  // 30 for the last row.
  EXPECT_EQ(L"600079", FlowCellText(model, 0, 0));
  EXPECT_EQ(L"600030", FlowCellText(model, 49, 0));
  // Every full-market answer ranks again, also while the model is not started.
  std::vector<data_center::structs::StockHqItem> jump(1);
  jump[0].shtKind = 3;
  jump[0].shtMarket = 1;
  jump[0].sCode = "600000";
  jump[0].price.dNowPrice = jump[0].price.dOpen = jump[0].price.dHigh = jump[0].price.dLow = 10;
  jump[0].price.dPreClose = 9.5;
  for (int f = 0; f < 8; ++f) jump[0].mflow.dFlow[f] = 1e6;
  jump[0].mflow.dFlow[9] = 1e7;
  // Replaces today's set of stock 0 and leaves its 3-day figure of 1e4 in place. Its flows stay at
  // 1e6, so the denominator is still 1.6e7 and the jump comes from slot 9 alone.
  store_->UpdateType2StockSimple(jump, {"type2StockSimple", 0, 0, 3});
  // The signal carries empty arguments, so the new ranking has to be read from the store. The
  // store must therefore be updated before the signal is sent.
  data_center::GetType2StockSimpleSignal()({}, {}, {});
  EXPECT_EQ(L"600000", FlowCellText(model, 0, 0));
  EXPECT_EQ(50, model.GetRowCount());
  // (1e4 + 1e7) * 100 / (8 * 1e6 + 8 * 1e6)
  COLORREF colour = 0;
  EXPECT_EQ(L"62.56%", FlowCellText(model, 0, 2, &colour));
  EXPECT_EQ(kRed, colour);
  EXPECT_EQ(L"1001万", FlowCellText(model, 0, 3));
}

}  // namespace
