// The three-star model: the money-flow ratios, the industry, the row updates the page's filter
// makes and the quote event that comes before the redraw.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"
#include "ui/grid_models/tool_pages/three_star_model.h"

namespace {

using data_center::structs::HStockHq;
using data_center::structs::kInvalidDouble;
using data_center::structs::StkInfo;
using tool_test::CellAt;
using tool_test::RowCodes;
using namespace hq_colors;

// A traded quote with today's main-force net buy and turnover, and the net buy of the 3- and
// 5-day sets over eight order amounts of 1e7 each.
HStockHq StarQuote(double today, double amount, double day3 = 0, double day5 = 0) {
  HStockHq q;
  q.dNowPrice = 10;
  q.dAmount = amount;
  q.mfFlow.dFlowTotal = today;
  q.mfPeriods[1].dFlowTotal = day3;
  q.mfPeriods[2].dFlowTotal = day5;
  // Set 0 keeps its default, since only sets 1 and 2 enter the 3- and 5-day ratios. The eight
  // equal amounts sum to 8e7, the part of those divisors that does not come from today's turnover.
  for (int set : {1, 2})
    for (double& f : q.mfPeriods[set].dFlow) f = 1e7;
  return q;
}

// Records which rows had their cells built, and the order of the quote event and the redraw.
class ThreeStarProbe : public GridModelStockThreeStart {
 public:
  // Only column 0 is recorded, so building a row adds its code once however many columns it has.
  // The base class still makes the cell.
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override {
    if (column_id == 0) built.push_back(row.sCode);
    return GridModelStockThreeStart::CreateDataCache(row, quote, finance, info, column_id);
  }
  // The entry goes in before the base class notifies the grid, so its place in events can be
  // compared with the "quote" entry a test's delegate adds.
  void FireDataChanged(int first, int second) override {
    events.push_back("redraw");
    GridModelStockThreeStart::FireDataChanged(first, second);
  }
  const std::vector<GridColumnDef>& columns() const { return m_vecColumns; }
  std::vector<std::string> built;
  std::vector<std::string> events;
};

// The codes every row shows in its code column (reading builds what is not cached).
std::vector<std::string> ShownCodes(GridModelHQBase& model) {
  // Reading from the top row down makes an uncached row build its cells, so after an update this
  // call also completes the probe's built list. Narrowing character by character works because the
  // codes are plain digits.
  std::vector<std::string> codes;
  for (int row = 0; row < model.GetRowCount(); ++row) {
    const std::wstring text = CellAt(model, row, 0).text;
    codes.emplace_back(text.begin(), text.end());
  }
  return codes;
}

class ThreeStarTest : public tool_test::SeededStoreTest {};

TEST_F(ThreeStarTest, MoneyFlowRatios) {
  // This quote has usable flows and turnover but a price of 0.00001, which counts as no price: the
  // one-day and the five-day cell both show "---".
  HStockHq idle = StarQuote(1e6, 1e8, 1e6, 1e6);
  idle.dNowPrice = 0.00001;
  HStockHq no_today = StarQuote(kInvalidDouble, 1e8, 1e6, 1e6);
  // Only the 3-day set is missing, so column 13 shows "---" while column 14 of the same quote
  // still gets its value.
  HStockHq no_period = StarQuote(1e6, 1e8, kInvalidDouble, 1e6);
  // The 3-day divisor is the eight amounts plus today's turnover, so both have to be zero to reach
  // this case. Zero turnover alone would leave 8e7.
  HStockHq no_divisor = StarQuote(1e6, 0, 1e6, 1e6);
  for (double& f : no_divisor.mfPeriods[1].dFlow) f = 0;
  // One day is net buy * 100 / turnover: 2e6 over 1e8 gives 2.00%. The longer spans add today's
  // net buy to the set's: (-1.4e7 + 2e6) * 100 / (8e7 + 4e7) gives -10.00%. A zero net buy differs
  // by span: one day shows "0.00%", three days show "---".
  struct Case {
    const char* name;
    HStockHq quote;
    int id;
    const wchar_t* text;
    COLORREF color;
  } cases[] = {
      {"one day", StarQuote(2e6, 1e8), 12, L"2.00%", kRed},
      {"one day outflow", StarQuote(-5e5, 1e8), 12, L"-0.50%", kGreen},
      {"one day zero net buy", StarQuote(0, 1e8), 12, L"0.00%", kDim},
      {"one day without turnover", StarQuote(2e6, 0.0000005), 12, L"---", kDim},
      {"one day without net buy", no_today, 12, L"---", kDim},
      {"one day without price", idle, 12, L"---", kDim},
      // (1e7 + 2e6) * 100 / (8 * 1e7 + 4e7)
      {"three days", StarQuote(2e6, 4e7, 1e7), 13, L"10.00%", kRed},
      {"five days", StarQuote(2e6, 4e7, 0, -1.4e7), 14, L"-10.00%", kGreen},
      {"three days zero", StarQuote(0, 4e7, 0), 13, L"---", kDim},
      {"three days without today's net buy", no_today, 13, L"---", kDim},
      {"three days without the set", no_period, 13, L"---", kDim},
      // (1e6 + 1e6) * 100 / (8 * 1e7 + 1e8)
      {"five days with the set", no_period, 14, L"1.11%", kRed},
      {"three days without divisor", no_divisor, 13, L"---", kDim},
      {"five days without price", idle, 14, L"---", kDim},
  };
  GridModelStockThreeStart model;
  const HQGridRow row = grid_models::MakeNamedRow(1, "600000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quote goes straight into the cell builder, so the test needs no stored price and no
    // SetData call.
    const GridCellData cell = model.CreateDataCache(row, c.quote, {}, {}, c.id);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.textColor);
  }
}

TEST_F(ThreeStarTest, ColumnsIndustryAndSortKeys) {
  data_center_testing::BlockFolder folder;
  // 600000 is in one first-level and two second-level industries, 000001 only in the last of them,
  // and the other two stocks in none. That gives the industry column a choice, a single match and
  // a miss. The bytes are GBK to agree with the encoding the XML header declares.
  folder.WriteCache("sector_SecuritySample.xml",
                    data_center_testing::Gbk(
                        L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
                        L" <SecurityBlock BlockID=\"800801010\" BlockName=\"银行\" BlockTypeName=\"申万一级行业\">"
                        L"<Security>100600000</Security></SecurityBlock>\n"
                        L" <SecurityBlock BlockID=\"800801011\" BlockName=\"国有大行\" BlockTypeName=\"申万二级行业\">"
                        L"<Security>100600000</Security></SecurityBlock>\n"
                        L" <SecurityBlock BlockID=\"800801012\" BlockName=\"股份行\" BlockTypeName=\"申万二级行业\">"
                        L"<Security>100600000</Security><Security>200000001</Security></SecurityBlock>\n"
                        L"</SecurityBlocks>\n"));
  data_center::BlockFileData blocks({{8, L"sector_SecuritySample.xml"}});
  blocks.Init(folder.HomeDir(), folder.CacheDir());
  blocks.LoadData();
  // The industry cells are looked up through the engine, so it has to know the test's blocks
  // before a cell is read.
  data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks);

  // The suspended 600001 has the highest price, 12, so its place at the bottom of a descending
  // price sort comes from its state and not from its value.
  Price(1, "600000", 10.5);
  Price(0, "000001", 11);
  Price(1, "600001", 12, 9);  // suspended
  Price(0, "000002", 0);      // no trade today
  ThreeStarProbe model;
  model.SetData({{1, "600000"}, {0, "000001"}, {1, "600001"}, {0, "000002"}});
  const std::vector<std::pair<int, std::wstring>> columns{
      {0, L"代码"},    {1, L"名称"},    {2, L"涨跌幅"},  {3, L"最新"},     {16, L"换手率"},
      {12, L"1日多空"}, {13, L"3日多空"}, {14, L"5日多空"}, {92, L"行业分类"}};
  ASSERT_EQ(columns.size(), model.columns().size());
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].first, model.columns()[i].id);
    EXPECT_EQ(columns[i].second, model.columns()[i].title);
    EXPECT_EQ(L"", model.columns()[i].key);
  }
  EXPECT_EQ(0x25u, model.columns()[8].format);
  EXPECT_EQ(210, model.columns()[8].width);
  // The copies were retitled, never the shared table.
  EXPECT_EQ(L"涨幅", GridColumnRow(2)->title);
  EXPECT_EQ(L"主力净买占比", GridColumnRow(12)->title);

  // The last second-level industry in the file's order.
  EXPECT_EQ(L"股份行", CellAt(model, 0, 8).text);
  EXPECT_EQ(RGB(224, 224, 224), CellAt(model, 0, 8).color);
  EXPECT_EQ(0x25u, CellAt(model, 0, 8).format);
  EXPECT_EQ(L"股份行", CellAt(model, 1, 8).text);
  EXPECT_EQ(L"---", CellAt(model, 2, 8).text);

  // A suspended stock and one without a trade go last on every column but code and name.
  for (int column = 2; column < 9; ++column) {
    for (bool ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << column << ascending);
      int current = 0;
      std::vector<int> selection;
      ASSERT_EQ(0, model.Sort(column, ascending, current, selection));
      const std::vector<std::string> codes = RowCodes(model);
      // The order of the two between themselves is left open. What counts is that the traded
      // stocks fill rows 0 and 1 in both directions.
      EXPECT_TRUE((codes[2] == "600001" && codes[3] == "000002") || (codes[2] == "000002" && codes[3] == "600001"));
    }
  }
  int current = 0;
  std::vector<int> selection;
  // The code column orders all four rows, the suspended and the untraded one included.
  ASSERT_EQ(0, model.Sort(0, true, current, selection));
  EXPECT_EQ((std::vector<std::string>{"000001", "000002", "600000", "600001"}), RowCodes(model));
  ASSERT_EQ(0, model.Sort(3, false, current, selection));
  // Descending by price puts 000001 at 11 first, so 600000 at 10.5 is row 1.
  EXPECT_EQ("600000", RowCodes(model)[1]);

  // blocks is destroyed when the test returns, so the engine has to point back at the shared
  // instance before that.
  data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&data_center::BlockFileData::GetInstance());
}

// Rows in both lists keep their old order, rows missing from the update are dropped, and new ones
// go to the end, Shanghai first. With {b} updated to {d, a, b} the result is b, a, d, and only a
// and d are built.
TEST_F(ThreeStarTest, UpdateRows) {
  const StkInfo a{1, "600000"}, b{1, "600001"}, c{0, "000001"}, d{0, "000002"};
  struct Case {
    const char* name;
    std::vector<StkInfo> before, update;
    std::vector<std::string> after;
    // A removal makes the rows below it build again: dropping c from {a, c, b, d} rebuilds b and
    // d, while dropping the last row rebuilds nothing. Of two equal rows the earlier one goes, so
    // {a, c, a} becomes {c, a}. In the last case d comes before b although it sits below it,
    // because the added row is already built when the read reaches b.
    std::vector<std::string> rebuilt;  // rows whose cells were built again, in build order
  } cases[] = {
      {"reorder", {a, c, b}, {b, a, c}, {"600000", "000001", "600001"}, {}},
      {"empty list", {a, c, b}, {}, {}, {}},
      {"Shanghai before Shenzhen", {b}, {d, a, b}, {"600001", "600000", "000002"}, {"600000", "000002"}},
      {"middle removed", {a, c, b, d}, {a, b, d}, {"600000", "600001", "000002"}, {"600001", "000002"}},
      {"last removed", {a, c, b}, {a, c}, {"600000", "000001"}, {}},
      {"one of two copies", {a, c, a}, {a, c}, {"000001", "600000"}, {"000001", "600000"}},
      {"removed and added", {a, c, b}, {a, d, b}, {"600000", "600001", "000002"}, {"000002", "600001"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ThreeStarProbe model;
    model.SetData(k.before);
    ShownCodes(model);  // every row cached
    // Forgets the builds of the first read, so that built holds only what the update causes.
    model.built.clear();
    model.UpdateRows(k.update);
    EXPECT_EQ(k.after, RowCodes(model));
    // This read has to come before the check of built, because it builds the rows the update left
    // uncached.
    EXPECT_EQ(k.after, ShownCodes(model));
    EXPECT_EQ(k.rebuilt, model.built);
    EXPECT_TRUE(model.events.empty());  // the caller tells the grid
  }
}

TEST_F(ThreeStarTest, QuoteEventComesBeforeTheRedraw) {
  ThreeStarProbe model;
  model.SetData({{1, "600000"}, {0, "000001"}});
  int seen = 0;
  // The address of seen identifies the delegate. The delegate replaces the rows while the model is
  // still handling the answer, so the redraw has to come after it to show the filtered list.
  model.OnQuoteData.Add(&seen, [&](void* param) {
    EXPECT_EQ(static_cast<void*>(&model), param);
    model.events.push_back("quote");
    // The page's filter answers with a new list.
    model.UpdateRows({{0, "000001"}});
    ++seen;
    return true;
  });
  // seen still reaches 1 below because the first delegate stays. Had this one taken its place,
  // neither seen nor the rows would have changed.
  model.OnQuoteData.Add(&seen, [](void*) { return true; });  // the same delegate is not added twice
  // A default result message counts as success, so this answer leads to a redraw.
  model.RegType2StockSimpleHandleData({}, {}, {});
  EXPECT_EQ((std::vector<std::string>{"quote", "redraw"}), model.events);
  EXPECT_EQ(1, seen);
  EXPECT_EQ((std::vector<std::string>{"000001"}), RowCodes(model));

  // A failed answer still tells the page but does not redraw.
  data_center::structs::ResultMsg failed;
  failed.code = 5;
  model.RegType2StockSimpleHandleData({}, {}, failed);
  // events is not cleared between the two answers, so only the third entry belongs to the failed
  // one.
  EXPECT_EQ((std::vector<std::string>{"quote", "redraw", "quote"}), model.events);
}

}  // namespace
