// The quote model's sort over the store's records: the order of every column kind (codes and GBK
// names as bytes, prices, 64-bit volumes, a finance column), ties kept in list order both ways,
// rows the store lacks and untraded or suspended rows last in list order, and the current row and
// selection on their securities. The expected orders are written out by hand; a second sort in the
// same direction, and keys read one row at a time, must agree with the sort's own whole-list read.
// And the rows a change of named securities reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace {

namespace structs = data_center::structs;

struct SortedSecurity {
  const char* letter;  // the row's name in the expected orders
  const char* code;
  const char* name;    // GBK
  bool in_store;
  double price;        // previous close 10
  int64_t volume;
  int16_t status;      // 9: suspended
  double float_shares;
};

// Listed in this order; E is not in the store, F never traded, G is suspended.
const SortedSecurity kList[] = {
    {"A", "600001", "Bank", true, 11, 500, 0, 3e8},
    {"B", "600002", "Alpha", true, 11, 700, 0, 1e8},
    {"C", "600003", "Alpha", true, 9, 700, 0, 2e8},
    {"D", "000004", "\xc6\xbd\xb0\xb2", true, 10, 100, 0, 1e8},
    {"E", "600005", "Zed", false, 0, 0, 0, 0},
    {"F", "600006", "Idle", true, 0, 0, 0, 0},
    {"G", "600007", "Halt", true, 12, 900, 9, 5e8},
    {"H", "300008", "alpha", true, 10.5, 500, 0, 3e8},
};

class StoreListModel : public GridModelHQBase {
 public:
  StoreListModel() {
    for (const SortedSecurity& s : kList) m_vecRows.push_back({1, s.code, s.name, 0});
    for (int id : {0, 1, 2, 5, 21}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  }
  std::string Letters() const {
    std::string out;
    for (const HQGridRow& row : m_vecRows)
      for (const SortedSecurity& s : kList)
        if (row.sCode == s.code) out += s.letter;
    return out;
  }
  GridSortKey KeyOutsideSort(int row, int id) { return GetSortValue(row, id); }
  int32_t IdOf(int column) const { return m_vecColumns[static_cast<size_t>(column)].id; }
};

class ModelSortOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_->ResetForTesting();
    std::vector<data_center::MarketCodeInfo> codes;
    std::vector<structs::StockHqItem> items;
    std::vector<data_center::CWDataItem> finance;
    for (const SortedSecurity& s : kList) {
      if (!s.in_store) continue;
      data_center::MarketCodeInfo info;
      info.sCode = s.code;
      info.sName = s.name;
      info.cDecimals = 2;
      info.shtType = 2;
      codes.push_back(info);
      structs::StockHqItem item;
      item.shtKind = 3;
      item.shtMarket = 1;
      item.sCode = s.code;
      item.price.dPreClose = 10;
      item.price.dNowPrice = s.price;
      item.price.dOpen = item.price.dHigh = item.price.dLow = s.volume ? 10 : 0;
      item.price.lVolume = s.volume;
      item.price.dAmount = s.price * static_cast<double>(s.volume);
      item.depth.cTradeStatus = static_cast<uint8_t>(s.status);
      items.push_back(item);
      data_center::CWDataItem cw;
      cw.shtMarket = 1;
      cw.sCode = s.code;
      cw.dFloatShares = s.float_shares;
      cw.dTotalShares = s.float_shares;
      finance.push_back(cw);
    }
    store_->UpdateMarketCodes(1, 1, "", codes);
    store_->UpdateType2StockSimple(items, {"type2StockSimple", 100, 0, 2});
    store_->UpdateCWInfo(1, finance);
  }
  void TearDown() override { store_->ResetForTesting(); }

  // The store merges a full-market answer with these securities' new prices (previous close 10).
  struct NewPrice {
    const char* code;
    double price;
    int64_t volume;
  };
  void Merge(const std::vector<NewPrice>& prices) {
    std::vector<structs::StockHqItem> items;
    for (const NewPrice& p : prices) {
      structs::StockHqItem item;
      item.shtKind = 3;
      item.shtMarket = 1;
      item.sCode = p.code;
      item.price.dPreClose = 10;
      item.price.dNowPrice = p.price;
      item.price.dOpen = item.price.dHigh = item.price.dLow = 10;
      item.price.lVolume = p.volume;
      item.price.dAmount = p.price * static_cast<double>(p.volume);
      items.push_back(item);
    }
    store_->UpdateType2StockSimple(items, {"type2StockSimple", 100, 0, 2});
  }

  data_center::CPTDBEngine* store_ = data_center::CPTDBEngine::GetInstance();
};

TEST_F(ModelSortOrderTest, EveryColumnKindOrdersTiesAndMissingRowsAsListed) {
  const struct {
    int column;
    bool ascending;
    const char* order;
  } cases[] = {
      // Codes and names as bytes; rows tied on a name keep their list order.
      {0, true, "DHABCEFG"},
      {0, false, "GFECBAHD"},
      {1, true, "BCAGFEHD"},
      {1, false, "DHEFGABC"},
      // The change: A and B tied; E (no record), F (never traded) and G (suspended) last.
      {2, true, "CDHABEFG"},
      {2, false, "ABHDCEFG"},
      // The volume: B and C tied, A and H tied.
      {3, true, "DAHBCEFG"},
      {3, false, "BCAHDEFG"},
      // A finance column: the store's float shares; G is suspended, E has none.
      {4, true, "BDCAHEFG"},
      {4, false, "AHCBDEFG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " up" : " down"));
    StoreListModel model;
    int current = 0;  // A
    std::vector<int> selection{0, 2};  // A and C
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, model.Letters());
    const std::string order = c.order;
    const int a = static_cast<int>(order.find('A')), cc = static_cast<int>(order.find('C'));
    EXPECT_EQ((std::vector<int>{std::min(a, cc), std::max(a, cc)}), selection);
    EXPECT_EQ(std::max(a, cc), current);
    // Sorting the sorted list again changes nothing (ties stay, the tail stays).
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, model.Letters());
    // The keys of single reads, in the new order, are sorted too.
    const SortKeyCompare before{c.ascending};
    for (int row = 1; row < static_cast<int>(order.size()); ++row) {
      const GridSortKey above = model.KeyOutsideSort(row - 1, model.IdOf(c.column));
      const GridSortKey key = model.KeyOutsideSort(row, model.IdOf(c.column));
      if (key.Orderable()) {
        EXPECT_TRUE(above.Orderable()) << row;
        EXPECT_FALSE(before(key, above)) << row;
      }
    }
  }
}

// A model whose own key asks the base twice for the same row, as an override that adjusts the
// base's key may: both asks get the same key while a sort runs.
class AskingTwiceModel : public StoreListModel {
 public:
  GridSortKey GetSortValue(int row, int column_id) override {
    GridSortKey first = GridModelHQBase::GetSortValue(row, column_id);
    GridSortKey second = GridModelHQBase::GetSortValue(row, column_id);
    EXPECT_EQ(first.kind, second.kind) << row;
    EXPECT_EQ(first.valid, second.valid) << row;
    EXPECT_EQ(first.textValue, second.textValue) << row;
    if (first.kind == GridSortKey::kDouble && first.valid) {
      EXPECT_EQ(first.dblValue, second.dblValue) << row;
    }
    return second;
  }
};

TEST_F(ModelSortOrderTest, AKeyAskedTwiceInOneSortIsTheSameKey) {
  AskingTwiceModel model;
  int current = -1;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(2, false, current, selection));
  EXPECT_EQ("ABHDCEFG", model.Letters());
}

// A full-market answer merged new prices and the model refreshed: a sort on any column orders by
// the new prices, not by keys an earlier sort read, and every row shows the store as it is now,
// the rows painted before the refresh and the rows first reached by scrolling alike.
TEST_F(ModelSortOrderTest, AfterARefreshSortsAndCellsFollowTheNewPrices) {
  const auto change_text = [](StoreListModel& model, int row) {
    std::wstring text;
    COLORREF color = 0, background = 0;
    UINT format = 0;
    bool rich = false;
    EXPECT_EQ(0, model.GetCellData(row, 2, false, text, color, background, format, rich)) << row;
    return text;
  };
  const struct {
    int column;
    bool ascending;
    const char* order;
  } cases[] = {
      // C rose to 13 (+30%) and A fell to 9.5 (-5%); the others as before.
      {2, false, "CBHDAEFG"},
      {2, true, "ADHBCEFG"},
      // Columns the answer did not move keep their order.
      {0, true, "DHABCEFG"},
      {3, false, "BCAHDEFG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " up" : " down"));
    SetUp();
    StoreListModel model;
    int current = 7;  // H
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(2, false, current, selection));
    ASSERT_EQ("ABHDCEFG", model.Letters());
    EXPECT_EQ(L"10.00%", change_text(model, 0));  // the rows on screen before the answer
    EXPECT_EQ(L"10.00%", change_text(model, 1));
    Merge({{"600003", 13, 700}, {"600001", 9.5, 500}});
    model.RefreshData();
    // Before any sort: the row painted before (A) and a row not read yet (C) show the new prices.
    EXPECT_EQ(L"-5.00%", change_text(model, 0));
    EXPECT_EQ(L"30.00%", change_text(model, 4));
    ASSERT_EQ(0, model.Sort(c.column, c.ascending, current, selection));
    EXPECT_EQ(c.order, model.Letters());
    EXPECT_EQ(static_cast<int>(std::string(c.order).find('H')), current) << "the current row stays on H";
    // Every traded row's cell is its own security's, wherever the sort put it.
    const std::string order = c.order;
    EXPECT_EQ(L"30.00%", change_text(model, static_cast<int>(order.find('C'))));
    EXPECT_EQ(L"-5.00%", change_text(model, static_cast<int>(order.find('A'))));
    EXPECT_EQ(L"10.00%", change_text(model, static_cast<int>(order.find('B'))));
    EXPECT_EQ(L"5.00%", change_text(model, static_cast<int>(order.find('H'))));
  }
}

}  // namespace

// The rows a change names: the same code in two markets, a security listed twice, rows a
// subclass reordered behind the index's back, and a security that is no row.
class ChangedRowsModel : public GridModelHQBase {
 public:
  ChangedRowsModel() {
    m_vecRows = {{1, "000001", "SH index", 0}, {0, "000001", "SZ bank", 0}, {1, "600001", "A", 0},
                 {1, "600001", "A again", 0}, {0, "300001", "B", 0}};
    m_vecColumns.push_back(CopyGridColumn(0, L""));
    AddRowsChangedHandler(new MemHandler<ChangedRowsModel>(this, &ChangedRowsModel::OnRows));
  }
  void OnRows(INT_PTR first, INT_PTR last) { runs.push_back({static_cast<int>(first), static_cast<int>(last)}); }
  void SwapFirstAndLast() { std::swap(m_vecRows.front(), m_vecRows.back()); }
  std::vector<std::pair<int, int>> runs;
};

data_center::structs::HStockHq Named(int16_t market, const char* code) {
  data_center::structs::HStockHq q;
  q.shtMarket = market;
  q.sCode = code;
  return q;
}

TEST(ModelChangedRowsTest, AChangeNamesTheRowsOfItsSecuritiesOnly) {
  using Runs = std::vector<std::pair<int, int>>;
  ChangedRowsModel model;
  model.RowsChangedFor({Named(0, "000001")});
  EXPECT_EQ((Runs{{1, 1}}), model.runs);
  model.runs.clear();
  model.RowsChangedFor({Named(1, "000001"), Named(1, "600001"), Named(1, "999999"), Named(3, "600001")});
  EXPECT_EQ((Runs{{0, 0}, {2, 3}}), model.runs) << "every row of a security listed twice";
  model.runs.clear();
  model.SwapFirstAndLast();
  model.RowsChangedFor({Named(0, "300001"), Named(1, "000001")});
  EXPECT_EQ((Runs{{0, 0}, {4, 4}}), model.runs);
}

namespace {

// A list long enough for an answer to name a few of its rows or most of them, built fresh per
// case; reversed, the index still holds the old places.
class LongListModel : public GridModelHQBase {
 public:
  explicit LongListModel(int count) {
    for (int i = 0; i < count; ++i) m_vecRows.push_back({1, Code(i), "S", 0});
    m_vecColumns.push_back(CopyGridColumn(0, L""));
    AddRowsChangedHandler(new MemHandler<LongListModel>(this, &LongListModel::OnRows));
  }
  static std::string Code(int i) { return std::to_string(600000 + i); }
  void OnRows(INT_PTR first, INT_PTR last) { runs.push_back({static_cast<int>(first), static_cast<int>(last)}); }
  void Reverse() { std::reverse(m_vecRows.begin(), m_vecRows.end()); }
  std::vector<std::pair<int, int>> runs;
};

}  // namespace

TEST(ModelChangedRowsTest, ALongListHearsEachRunOfTheRowsAnAnswerNames) {
  using Runs = std::vector<std::pair<int, int>>;
  constexpr int kRows = 64;
  std::vector<int> all_but_seven;
  for (int i = kRows - 1; i >= 0; --i)
    if (i != 7) all_but_seven.push_back(i);
  all_but_seven.push_back(20);  // named twice
  std::vector<int> first_sixty;
  for (int i = 0; i < 60; ++i) first_sixty.push_back(i);
  struct Case {
    const char* name;
    std::vector<int> named;  // securities by their first place
    bool reversed;           // the list reversed after the index was built
    Runs runs;
  } cases[] = {
      {"a few rows, out of order", {40, 3, 5, 4}, false, {{3, 5}, {40, 40}}},
      {"all rows but one, one named twice", all_but_seven, false, {{0, 6}, {8, kRows - 1}}},
      {"a few rows after the list was reversed", {0, 63, 62}, true, {{0, 1}, {63, 63}}},
      {"most rows after the list was reversed", first_sixty, true, {{4, kRows - 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LongListModel model(kRows);
    model.RowsChangedFor({Named(1, LongListModel::Code(0).c_str())});  // builds the index
    ASSERT_EQ((Runs{{0, 0}}), model.runs);
    model.runs.clear();
    if (c.reversed) model.Reverse();
    std::vector<data_center::structs::HStockHq> answer;
    for (int i : c.named) answer.push_back(Named(1, LongListModel::Code(i).c_str()));
    // Neither another market's security of the same code nor an unknown one is a row.
    answer.push_back(Named(0, LongListModel::Code(7).c_str()));
    answer.push_back(Named(1, "999999"));
    model.RowsChangedFor(answer);
    EXPECT_EQ(c.runs, model.runs);
  }
}
