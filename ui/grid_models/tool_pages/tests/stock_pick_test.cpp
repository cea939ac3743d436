// The stock-picking models: the market-state rule over the standard quote block, the signal
// and trade-date columns, the row user data, and the pioneer models' market filters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using tool_test::CellAt;
using tool_test::ColumnOf;
using tool_test::RowCodes;
using namespace hq_colors;

// The colour of signal names for direction 2; direction 1 uses the common red.
constexpr COLORREF kSell = RGB(96, 231, 106);

// A model with its column list readable.
template <class Model>
class PickProbe : public Model {
 public:
  // The list is a member of a base that depends on the template argument, so it is found only
  // through this.
  const std::vector<GridColumnDef>& columns() const { return this->m_vecColumns; }
};

// Counts the grid notifications of a model.
template <class Model>
class PickCounted : public Model {
 public:
  // The qualified call is needed to reach the model's version; an unqualified one would call this
  // override again without end.
  void FireDataChanged(int first, int second) override {
    ++changes;
    Model::FireDataChanged(first, second);
  }
  int changes = 0;
};

// The id is derived from the same code and market that the item stores, so the two ways of naming
// the security agree.
data_web_signal::MultiSignalStockItem Signals(int16_t market, const std::string& code, std::vector<std::string> names) {
  data_web_signal::MultiSignalStockItem item;
  item.market = market;
  item.code = code;
  item.stockId = data_center::ToSecurityID(code, market);
  item.patternNames = std::move(names);
  return item;
}

// The item's own stock name is left empty. The row data test expects it back empty, while the name
// cell is filled from the code table.
data_web_signal::IndexTacticsItem Tactic(int16_t market, const std::string& code, int32_t date,
                                         std::vector<std::string> names) {
  data_web_signal::IndexTacticsItem item;
  item.stock = {market, code};
  item.tradeDate = date;
  item.desc = std::move(names);
  return item;
}

data_web_signal::IndexSignalPoolItem Pool(int16_t market, const std::string& code, int32_t date) {
  data_web_signal::IndexSignalPoolItem item;
  item.stock = {market, code};
  item.tradeDate = date;
  return item;
}

// Sorts with row 0 current and nothing marked. The check is a non-fatal one because the fatal kind
// cannot be used in a function that returns a value.
std::vector<int> Sorted(GridModelHQBase& model, int column, bool ascending) {
  int current = 0;
  std::vector<int> selection;
  EXPECT_EQ(0, model.Sort(column, ascending, current, selection));
  return selection;
}

class StockPickTest : public tool_test::SeededStoreTest {
 protected:
  // The Shanghai A shares' market state (the Shenzhen shares of the seeded table have a type
  // the state lookup does not know, so their state call fails).
  static void ShanghaiState(int32_t state) {
    data_center::CPTDBEngine::GetInstance()->UpdateMarketStatus(1, {{1, state}});
  }
};

TEST_F(StockPickTest, MarketStateRuleOverTheQuoteBlock) {
  // Three groups of columns, each with its own rule. Prices are dashed before the open, trading
  // figures also during the call auction, and the kept figures in no state. A missing last price
  // dashes the first two groups.
  const std::vector<int> price_ids{2, 3, 4};
  const std::vector<int> trading_ids{19, 5, 6, 16, 18};
  const std::vector<int> kept_ids{20, 21, 22, 23, 24, 25, 26};
  // The limit for a missing price lies at 0.00001, which still counts as none, while 0.000011 is
  // shown. The state is always that of Shanghai, so the 000001 case with state 2 shows its
  // figures: its own state lookup fails, and a failed lookup is treated like trading. Its price is
  // tested all the same.
  struct Case {
    const char* name;
    int16_t market;
    const char* code;
    double last;
    int32_t state;  // of Shanghai
    bool price_dashed, trading_dashed;
  } cases[] = {
      {"not open", 1, "600000", 10.5, 2, true, true},
      {"call auction", 1, "600000", 10.5, 3, false, true},
      {"trading", 1, "600000", 10.5, 1, false, false},
      {"state call failed", 0, "000001", 11, 2, false, false},
      {"no last price while trading", 1, "600000", 0.00001, 1, true, true},
      {"no last price, state call failed", 0, "000001", 0.000009, 2, true, true},
      {"a price just above", 1, "600000", 0.000011, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quote and the state go into the store before any model is filled, so the reference model
    // and the four tested ones see the same data.
    Price(c.market, c.code, c.last);
    ShanghaiState(c.state);
    // The same columns without the rule are the base's cells.
    GridModelPioneerStock plain;
    // The reference model: it has the same standard columns but does not apply the state rule, so
    // its cells show what an undashed cell must look like.
    plain.SetData({{c.market, c.code}});
    GridModelMutilSignal signals;
    signals.SetData({Signals(c.market, c.code, {"A"})}, 1);
    GridModelPickStockList pool;
    pool.SetData({Pool(c.market, c.code, 20240105)});
    data_web_signal::ShapeStockItem shape;
    shape.market = c.market;
    shape.code = c.code;
    GridModelPickFormList forms;
    forms.SetData({shape});
    GridModelPickZhanFaList tactics;
    // Kind 2 is one of the two kinds with a signal column, which the check of column 3 below
    // needs.
    tactics.SetData({Tactic(c.market, c.code, 20240105, {"X"})}, 2, 1);
    for (GridModelHQBase* model : std::vector<GridModelHQBase*>{&signals, &pool, &forms, &tactics}) {
      // The leading columns differ from model to model, so a column is looked up by its id in each
      // model and never by a fixed index.
      auto expect = [&](const std::vector<int>& ids, bool dashed) {
        for (int id : ids) {
          SCOPED_TRACE(id);
          const tool_test::ReadCell base = CellAt(plain, 0, ColumnOf(plain, id));
          const tool_test::ReadCell cell = CellAt(*model, 0, ColumnOf(*model, id));
          EXPECT_EQ(dashed ? std::wstring(L"---") : base.text, cell.text);
          EXPECT_EQ(dashed ? kDim : base.color, cell.color);
        }
      };
      expect(price_ids, c.price_dashed);
      expect(trading_ids, c.trading_dashed);
      // The third group is expected to match the reference in every case, even where there is no
      // last price.
      expect(kept_ids, false);
    }
    // The trade date follows the trading figures and not the prices, so it is still dashed in the
    // call auction, when the prices already show.
    const bool date_dashed = c.trading_dashed;
    EXPECT_EQ(date_dashed ? L"---" : L"2024-01-05", CellAt(pool, 0, 2).text);
    EXPECT_EQ(date_dashed ? kDim : kLight, CellAt(pool, 0, 2).color);
    EXPECT_EQ(date_dashed ? L"---" : L"2024-01-05", CellAt(tactics, 0, 2).text);
    // The signals show in every state.
    EXPECT_EQ(L"[A] ", CellAt(signals, 0, 0).text);
    EXPECT_EQ(L"[X] ", CellAt(tactics, 0, 3).text);
  }
}

TEST_F(StockPickTest, SignalTextsAndColours) {
  // The items hold their names as byte strings, so a Chinese name has to come back intact from the
  // conversion to wide text.
  const std::string gold = WideToAnsi(L"金叉");
  // Each name is put in brackets with a blank after it, the last one included, and no names give
  // an empty text and not dashes. The direction picks the colour alone: 1 for red, 2 for the sell
  // colour, and 0 for no change.
  struct Case {
    std::vector<std::string> names;
    int direction;
    const wchar_t* text;
    COLORREF color;  // 0: the base's colour stays
  } cases[] = {
      {{"A", "B"}, 1, L"[A] [B] ", kRed},
      {{"A", "B"}, 2, L"[A] [B] ", kSell},
      {{gold}, 1, L"[金叉] ", kRed},
      {{}, 2, L"", kSell},
      {{"A"}, 0, L"[A] ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names.size() << " names, direction " << c.direction);
    GridModelMutilSignal signals;
    signals.SetData({Signals(1, "600000", c.names)}, c.direction);
    GridModelPickZhanFaList tactics;
    tactics.SetData({Tactic(1, "600000", 20240105, c.names)}, 3, c.direction);
    // The same text stands in column 0 of the first model and in column 3 of the second, after the
    // two leading columns and the date.
    const tool_test::ReadCell shown[] = {CellAt(signals, 0, 0), CellAt(tactics, 0, 3)};
    for (const tool_test::ReadCell& cell : shown) {
      EXPECT_EQ(c.text, cell.text);
      if (c.color != 0) {
        EXPECT_EQ(c.color, cell.color);
      } else {
        // The base's colour is not spelled out here; the check only rules out both signal colours.
        EXPECT_NE(kRed, cell.color);
        EXPECT_NE(kSell, cell.color);
      }
    }
  }
}

TEST_F(StockPickTest, ColumnsOfEachModel) {
  // The fifteen standard quote columns that all but the block model put after their own leading
  // ones, in this order.
  const std::vector<std::pair<int, std::wstring>> block{
      {2, L"HS02-ZDF"},   {3, L"HS02-ZXJ"},   {4, L"HS02-ZDE"},  {19, L"HS02-ZS"},   {5, L"HS02-CJL"},
      {6, L"HS02-CJE"},   {16, L"HS02-HSL"},  {18, L"HS02-ZF"},  {20, L"HS02-SYL"},  {21, L"HS02-LTGB"},
      {22, L"HS02-LTSZ"}, {23, L"HS02-ZGB"},  {24, L"HS02-ZSZ"}, {25, L"HS02-MGSY"}, {26, L"HS02-SJL"}};
  // The leading list is taken by value, so the block can be added to it without touching the
  // caller's list.
  auto with_block = [&](std::vector<std::pair<int, std::wstring>> lead) {
    lead.insert(lead.end(), block.begin(), block.end());
    return lead;
  };
  PickProbe<GridModelMutilSignal> signals;
  signals.SetData({}, 1);
  PickProbe<GridModelPickFormList> forms;
  forms.SetData({});
  PickProbe<GridModelPickStockList> pool;
  pool.SetData({});
  PickProbe<GridModelPioneerStock> pioneer;
  pioneer.SetData({});
  PickProbe<GridModelPioneerBlock> blocks;
  blocks.SetData({});
  struct Case {
    const char* name;
    const std::vector<GridColumnDef>* columns;
    std::vector<std::pair<int, std::wstring>> expected;
  } cases[] = {
      {"signals", &signals.columns(), with_block({{167, L"HS02-XTXH"}, {0, L""}, {1, L""}})},
      {"forms", &forms.columns(), with_block({{0, L""}, {1, L""}})},
      {"pool", &pool.columns(), with_block({{0, L""}, {1, L""}, {87, L""}})},
      {"pioneer stocks", &pioneer.columns(), with_block({{0, L""}, {1, L""}})},
      {"pioneer blocks", &blocks.columns(), {{0, L""}, {1, L""}, {2, L""}, {3, L""}, {5, L""}, {16, L""}}},
  };
  // Copied into a vector so that the tactics cases can be added. The cases hold pointers to the
  // column lists, so the models have to live until the last loop is done.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Declared outside the loop for the same reason: a model made inside it would be gone by the
  // time its columns are compared.
  PickProbe<GridModelPickZhanFaList> tactics[5];
  for (int kind = 0; kind < 5; ++kind) {
    tactics[kind].SetData({}, kind, 1);
    std::vector<std::pair<int, std::wstring>> lead{{0, L""}, {1, L""}, {87, L""}};
    // Kinds 2 and 3 alone get the signal column. It comes right after the date, which makes it
    // column 3, the index that the other tests use.
    if (kind == 2 || kind == 3) lead.push_back({171, L"HS02-ZBXH"});
    all.push_back({"tactics", &tactics[kind].columns(), with_block(lead)});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    // A fatal check, as the loop below reads both lists up to the expected size.
    ASSERT_EQ(c.expected.size(), c.columns->size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(c.expected[i].first, (*c.columns)[i].id) << i;
      EXPECT_EQ(c.expected[i].second, (*c.columns)[i].key) << i;
      // The models take each width from the shared column table, looked up by the column's id.
      EXPECT_EQ(GridColumnRow(c.expected[i].first)->width, (*c.columns)[i].width) << i;
    }
  }
}

TEST_F(StockPickTest, TradeDatesOnlyAsEightDigits) {
  // Both securities need a last price, and Shanghai has to be trading. The state rule would
  // otherwise dash the dates and hide whether the digit check works.
  Price(1, "600000", 10.5);
  Price(0, "000001", 11);
  ShanghaiState(1);
  // The number must be positive and have exactly eight digits: 10000101 is the smallest accepted
  // here, 2024 is too short, 123456789 has nine digits, and -20240101 fails for its sign.
  struct Case {
    int32_t date;
    const wchar_t* text;
    COLORREF color;
  } cases[] = {
      {20240105, L"2024-01-05", kLight}, {10000101, L"1000-01-01", kLight}, {0, L"---", kDim},
      {2024, L"---", kDim},              {123456789, L"---", kDim},         {-20240101, L"---", kDim},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    GridModelPickStockList pool;
    pool.SetData({Pool(1, "600000", c.date)});
    GridModelPickZhanFaList tactics;
    // Kind 0 has no signal column, but the date is still column 2.
    tactics.SetData({Tactic(0, "000001", c.date, {})}, 0, 1);
    for (GridModelHQBase* model : std::vector<GridModelHQBase*>{&pool, &tactics}) {
      EXPECT_EQ(c.text, CellAt(*model, 0, 2).text);
      EXPECT_EQ(c.color, CellAt(*model, 0, 2).color);
    }
  }
  // The column still sorts by the stored numbers, also before the open.
  ShanghaiState(2);
  GridModelPickStockList pool;
  // The row with date 0 can only be dashed by the digit check, while the first row has a full date
  // and is dashed by the state.
  pool.SetData({Pool(1, "600000", 20240105), Pool(0, "000001", 0), Pool(0, "000002", 20231231)});
  EXPECT_EQ(L"PAYH", CellAt(pool, 1, 1).text);  // the code table's name
  data_web_signal::IndexSignalPoolItem unknown = Pool(0, "300999", 20240105);
  unknown.stockName = "NEW";
  GridModelPickStockList named;
  named.SetData({unknown});
  EXPECT_EQ(L"NEW", CellAt(named, 0, 1).text);  // the item's own name when the table lacks one
  // Shanghai is in the not-open state here, so this cell is dashed although its stored date is
  // complete.
  EXPECT_EQ(L"---", CellAt(pool, 0, 2).text);
  EXPECT_EQ(L"2023-12-31", CellAt(pool, 2, 2).text);
  // The stored numbers are 20240105, 0 and 20231231. The first row goes to the top although its
  // cell shows dashes, so the sort cannot be reading the cell text.
  Sorted(pool, 2, false);
  EXPECT_EQ((std::vector<std::string>{"600000", "000002", "000001"}), RowCodes(pool));
  Sorted(pool, 2, true);
  EXPECT_EQ((std::vector<std::string>{"000001", "000002", "600000"}), RowCodes(pool));
}

TEST_F(StockPickTest, SignalRowsSortByCountAndSharedSecuritiesShowTheLaterItem) {
  Price(1, "600000", 10.5);
  Price(1, "600001", 10.5);
  Price(0, "000001", 11);
  Price(0, "000002", 9, 9);  // suspended
  GridModelMutilSignal model;
  // The names per item number 1, 3, 4, 0 and 2. The security 600000 is listed twice, and this
  // model looks the names up by security, so both of its rows take the later item's two.
  model.SetData({Signals(1, "600000", {"A"}), Signals(0, "000001", {"A", "B", "C"}), Signals(0, "000002", {"A", "B", "C", "D"}),
                 Signals(1, "600001", {}), Signals(1, "600000", {"A", "B"})},
                1);
  // Row 0 was given A alone, so the second name can only come from the later item.
  EXPECT_EQ(L"[A] [B] ", CellAt(model, 0, 0).text);
  EXPECT_EQ(L"[A] [B] ", CellAt(model, 4, 0).text);
  Sorted(model, 0, false);
  // The counts run 3, 2, 2, 0, and the suspended security comes last although its four names are
  // the most. The two rows of 600000 stay next to each other because they share a count.
  EXPECT_EQ((std::vector<std::string>{"000001", "600000", "600000", "600001", "000002"}), RowCodes(model));
  Sorted(model, 0, true);
  // The suspended row stays at the end in the ascending order too, and the row without names leads
  // with its count of 0.
  EXPECT_EQ("000002", RowCodes(model).back());
  EXPECT_EQ("600001", RowCodes(model).front());
}

TEST_F(StockPickTest, TacticRowsPerDateWithTheirSignalsAndRowData) {
  ShanghaiState(1);
  Price(1, "600000", 10.5);
  GridModelPickZhanFaList model;
  // Here the same security appears with two dates and each row has to keep its own names, unlike
  // in the signal model, where the later item replaces the earlier one.
  model.SetData({Tactic(1, "600000", 20240105, {"A"}), Tactic(1, "600000", 20240108, {"B", "C"}),
                 Tactic(0, "000001", 20240102, {})},
                2, 2);
  EXPECT_EQ(L"2024-01-05", CellAt(model, 0, 2).text);
  EXPECT_EQ(L"[A] ", CellAt(model, 0, 3).text);
  EXPECT_EQ(L"2024-01-08", CellAt(model, 1, 2).text);
  EXPECT_EQ(L"[B] [C] ", CellAt(model, 1, 3).text);
  EXPECT_EQ(kSell, CellAt(model, 1, 3).color);
  EXPECT_EQ(L"", CellAt(model, 2, 3).text);
  EXPECT_EQ(L"PAYH", CellAt(model, 2, 1).text);

  // The cast is unchecked, so the type must be the one this model hands out. Row 1 is the second
  // date's item, which its two names confirm below.
  auto data = std::static_pointer_cast<data_web_signal::IndexTacticsItem>(model.GetRowUserData(1));
  ASSERT_TRUE(data);
  EXPECT_EQ(1, data->stock.market);
  EXPECT_EQ("600000", data->stock.code);
  // The row data is the item as it was given: the name cell may be filled from the code table, but
  // the item's own empty name is not.
  EXPECT_EQ("", data->stockName);
  EXPECT_EQ((std::vector<std::string>{"B", "C"}), data->desc);
  // Three items give rows 0 to 2, so 3 and -1 are the nearest indexes outside on either side; both
  // have to give null.
  EXPECT_FALSE(model.GetRowUserData(3));
  EXPECT_FALSE(model.GetRowUserData(-1));
  // A date with no item yields an item with an empty list, so callers can read the result without
  // a null check.
  EXPECT_TRUE(model.FindTactic(1, "600000", 20240109).desc.empty());

  // The row with two names moves from row 1 to the top. Its date has to move with it, which shows
  // that names and dates follow the row and not the position.
  Sorted(model, 3, false);
  EXPECT_EQ(L"[B] [C] ", CellAt(model, 0, 3).text);
  EXPECT_EQ(L"2024-01-08", CellAt(model, 0, 2).text);
}

TEST_F(StockPickTest, PatternRowDataCarriesTheLaterItemsDays) {
  auto shape = [](int16_t market, const std::string& code, int64_t first, int64_t last) {
    data_web_signal::ShapeStockItem item;
    item.market = market;
    item.code = code;
    item.firstNumber = first;
    item.secondNumber = last;
    return item;
  };
  GridModelPickFormList model;
  // The first and the last item are the same security with different days, and 000001 stands
  // between them to show that another security is left alone.
  model.SetData({shape(1, "600000", 20240101, 20240110), shape(0, "000001", 20231201, 20231215),
                 shape(1, "600000", 20240201, 20240210)});
  ASSERT_EQ(3, model.GetRowCount());
  // Both rows of 600000 carry the later item's days, February instead of January, while the row
  // count stays at three.
  for (int row : {0, 2}) {
    auto data = std::static_pointer_cast<data_web_signal::ShapeStockItem>(model.GetRowUserData(row));
    ASSERT_TRUE(data);
    EXPECT_EQ("600000", data->code);
    EXPECT_EQ(1, data->market);
    EXPECT_EQ(20240201, data->firstNumber);
    EXPECT_EQ(20240210, data->secondNumber);
  }
  auto middle = std::static_pointer_cast<data_web_signal::ShapeStockItem>(model.GetRowUserData(1));
  ASSERT_TRUE(middle);
  EXPECT_EQ(20231215, middle->secondNumber);
  EXPECT_FALSE(model.GetRowUserData(3));
}

TEST_F(StockPickTest, PioneerModelsRedrawOnlyForTheirMarkets) {
  // The block model holds a block of market 8, the stock model shares of markets 1 and 0. The
  // signal model stands for the models without a market filter.
  PickCounted<GridModelPioneerBlock> blocks;
  blocks.SetData({{{8, "880301"}, 3}});
  PickCounted<GridModelPioneerStock> stocks;
  stocks.SetData({{1, "600000"}, {0, "000001"}});
  PickCounted<GridModelMutilSignal> family;
  family.SetData({Signals(1, "600000", {})}, 1);
  // Market 8 reaches the blocks, 0 and 1 reach the stocks, and 3 reaches neither. The signal model
  // redraws for all four.
  struct Case {
    int16_t market;
    int block_changes, stock_changes, family_changes;
  } cases[] = {{8, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {3, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.market);
    // Reset for each case, so the expected counts are those of one answer and not a running total.
    blocks.changes = stocks.changes = family.changes = 0;
    data_center::structs::RegType2StockSimple_req request;
    request.market = c.market;
    // The answer can stay empty because the market that decides the redraw is taken from the
    // request.
    const data_center::structs::RegType2StockSimple_ans answer;
    for (GridModelHQBase* model : std::vector<GridModelHQBase*>{&blocks, &stocks, &family})
      model->RegType2StockSimpleHandleData(answer, request, {});
    EXPECT_EQ(c.block_changes, blocks.changes);
    EXPECT_EQ(c.stock_changes, stocks.changes);
    EXPECT_EQ(c.family_changes, family.changes);
    // A failed answer of the own group refreshes nothing.
    data_center::structs::ResultMsg failed;
    failed.code = 1;
    // Sent after the good answer and without a reset, so the counts must stay exactly where the
    // good answer left them.
    blocks.RegType2StockSimpleHandleData(answer, request, failed);
    stocks.RegType2StockSimpleHandleData(answer, request, failed);
    EXPECT_EQ(c.block_changes, blocks.changes);
    EXPECT_EQ(c.stock_changes, stocks.changes);
  }
  EXPECT_EQ(3, blocks.FindPioneerBlock(8, "880301").number);
  // A block that was not given yields an entry with the number 0, so 0 cannot be told apart from a
  // block whose number is 0.
  EXPECT_EQ(0, blocks.FindPioneerBlock(8, "880302").number);
  EXPECT_EQ(L"PAYH", CellAt(stocks, 1, 1).text);
}

}  // namespace
