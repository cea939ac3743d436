// The foreign-capital and private-fund models: the pool views and modes over one rule table,
// the figure cells and keys, the funds' holdings and the employee-holding prices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"

namespace {

using tool_test::CellAt;
using tool_test::kFigure;
using tool_test::RowCodes;
using namespace hq_colors;

// The three counts vary by caller because the views filter on them. The rest is fixed for the cell
// checks; the declaration date carries a time of day that the grid must cut off.
ForeignStockPoolItem Foreign(short market, const std::string& code, int holders, int added, int entered) {
  ForeignStockPoolItem item;
  item.market = market;
  item.code = code;
  item.holderForeignNum = holders;
  item.foreignAddHolderNum = added;
  item.foreignNewHolderNum = entered;
  item.foreignHoldPct = 1.5;
  item.totalForeignInputCapital = 123456789;
  item.declareDate = "2020-06-30 00:00:00";
  item.declareTradeDate = "2020-07-01";
  return item;
}

// The ratio sits exactly on the smallest value still shown as a figure, and the capital is zero,
// which counts as missing.
SmPoolStockItem Fund(short market, const std::string& code, int total, int added, int entered) {
  SmPoolStockItem item;
  item.market = market;
  item.code = code;
  item.totalRetailNum = total;
  item.retailAddHolderNum = added;
  item.retailNewHolderNum = entered;
  item.retailHoldPct = 0.00001;
  item.totalRetailInputCapital = 0;
  item.declareDate = "2021-03-31 12:00:00";
  item.endDate = "2020-12-31";
  return item;
}

// The title of a grid column.
std::wstring TitleOf(GridModelHQBase& model, int column) {
  std::wstring title;
  COLORREF color = 0, back = 0;
  UINT format = 0;
  // The call fills all four references, so the colours and the format need variables even though
  // only the title is returned.
  model.GetHeaderData(column, title, color, back, format);
  return title;
}

class FundPoolTest : public tool_test::SeededStoreTest {};

// The view number decides the title of column 2, the count it shows and, for the foreign pool
// alone, which items become rows.
TEST_F(FundPoolTest, PoolViewsAndModesTitleFilterAndCount) {
  // The counts separate the views. View 1 keeps items with more than zero added holders, so 0 and
  // -1 both drop out and only 000001 stays; view 2 keeps 600000 and 300999, with 2 and 1 entered.
  const std::vector<ForeignStockPoolItem> foreign{Foreign(1, "600000", 7, 0, 2), Foreign(0, "000001", 5, 3, 0),
                                                  Foreign(0, "300999", 4, -1, 1)};
  const std::vector<SmPoolStockItem> funds{Fund(1, "600000", 7, 0, 2), Fund(0, "000001", 5, 3, 0)};
  struct Case {
    bool foreign;
    int view;
    const wchar_t* title;
    std::vector<std::string> codes;
    // The expected texts of column 2, one for each row. A view without a count of its own, such as
    // 7 or 5, keeps all the rows and leaves these cells blank.
    std::vector<std::wstring> counts;
  } cases[] = {
      {true, 0, L"总外资个数", {"600000", "000001", "300999"}, {L"7", L"5", L"4"}},
      {true, 1, L"加仓外资个数", {"000001"}, {L"3"}},
      {true, 2, L"新进外资个数", {"600000", "300999"}, {L"2", L"1"}},
      {true, 7, L"外资个数", {"600000", "000001", "300999"}, {L"", L"", L""}},
      // The page filters the funds' pool; the model shows every item it gets.
      {false, 0, L"总私募个数", {"600000", "000001"}, {L"7", L"5"}},
      {false, 1, L"加仓私募个数", {"600000", "000001"}, {L"0", L"3"}},
      {false, 2, L"新进私募个数", {"600000", "000001"}, {L"2", L"0"}},
      {false, 5, L"私募个数", {"600000", "000001"}, {L"", L""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.foreign ? "foreign " : "funds ") << c.view);
    // The two SetData calls take different item types, so each model is filled through its
    // concrete type and only then handed over to the base pointer, which owns it for the shared
    // checks.
    std::unique_ptr<GridModelHQBase> model;
    if (c.foreign) {
      auto* pool = new GridModelForeignPoolStock;
      pool->SetData(foreign, c.view);
      model.reset(pool);
    } else {
      auto* pool = new GridModelSmPoolStock;
      pool->SetData(funds, c.view);
      model.reset(pool);
    }
    ASSERT_EQ(9, model->GetColumnCount());
    EXPECT_EQ(c.title, TitleOf(*model, 2));
    // The widened column belongs to the model's copy; the shared row is checked after the loop and
    // still has 90.
    EXPECT_EQ(160, model->GetColumnWidth(2));
    EXPECT_EQ(c.foreign ? L"外资持股比例" : L"私募持股比例", TitleOf(*model, 3));
    EXPECT_EQ(c.foreign ? L"外资总投入资金" : L"私募总投入资金", TitleOf(*model, 4));
    EXPECT_EQ(c.foreign ? L"最新加仓时间" : L"报告期时间", TitleOf(*model, 7));
    EXPECT_EQ(c.codes, RowCodes(*model));
    for (size_t r = 0; r < c.counts.size(); ++r) {
      const tool_test::ReadCell cell = CellAt(*model, static_cast<int>(r), 2);
      EXPECT_EQ(c.counts[r], cell.text);
      // The colour is the same for a blank count as for a number.
      EXPECT_EQ(kOlive, cell.color);
    }
  }
  // The copies were retitled, never the shared table.
  EXPECT_EQ(L"外资个数", GridColumnRow(123)->title);
  EXPECT_EQ(90, GridColumnRow(123)->width);
  // Eight models have been built by now, one per case, so a title written into the shared rows by
  // one of them would show up here and would also reach other grids that use those rows.
  EXPECT_EQ(L"私募个数", GridColumnRow(122)->title);
  EXPECT_EQ(L"私募持股比例", GridColumnRow(135)->title);
  EXPECT_EQ(L"投入资金", GridColumnRow(136)->title);
}

TEST_F(FundPoolTest, PoolFigureCellsAndKeys) {
  ForeignStockPoolItem tiny = Foreign(0, "000001", 1, 1, 1);
  // Just under 0.00001, the limit below which a ratio is shown as missing. The fund's 0.00001 lies
  // on the limit and prints as 0.00%.
  tiny.foreignHoldPct = 0.0000099;
  tiny.totalForeignInputCapital = 0;
  // Nine characters, shorter than a full date. The cell must show it whole, where the longer texts
  // are cut to their first ten characters.
  tiny.declareDate = "2020-6-1";
  GridModelForeignPoolStock foreign;
  foreign.SetData({Foreign(1, "600000", 1, 1, 1), tiny}, 0);
  GridModelSmPoolStock funds;
  funds.SetData({Fund(1, "600000", 1, 1, 1)}, 0);
  struct Case {
    GridModelHQBase* model;
    int row, column;
    const wchar_t* text;
    COLORREF color;
  } cases[] = {
      {&foreign, 0, 3, L"1.50%", kFigure},
      {&foreign, 1, 3, L"---", kGrey},
      {&funds, 0, 3, L"0.00%", kFigure},  // 0.00001 is a value
      {&foreign, 0, 4, L"1.23亿", kCyan},
      {&foreign, 1, 4, L"---", kGrey},
      {&funds, 0, 4, L"---", kGrey},
      {&foreign, 0, 7, L"2020-07-01", kFigure},
      {&foreign, 0, 8, L"2020-06-30", kFigure},
      {&foreign, 1, 8, L"2020-6-1", kFigure},
      {&funds, 0, 7, L"2020-12-31", kFigure},
      {&funds, 0, 8, L"2021-03-31", kFigure},
  };
  // The cells are read before the sorts below, because the row numbers in the table refer to the
  // order in which the items were supplied.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    const tool_test::ReadCell cell = CellAt(*c.model, c.row, c.column);
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.color);
  }
  // Grey "---" still sorts by its value; dates sort by the whole text.
  int current = 0;
  std::vector<int> selection;
  // 0.0000099 is less than 1.5, so the row showing "---" comes first when ascending. Treated as
  // having no value it would have gone last.
  ASSERT_EQ(0, foreign.Sort(3, true, current, selection));
  EXPECT_EQ((std::vector<std::string>{"000001", "600000"}), RowCodes(foreign));
  // The texts first differ at the sixth character, where '0' is below '6'. June 30 therefore
  // precedes June 1, which no comparison of real dates would give.
  ASSERT_EQ(0, foreign.Sort(8, true, current, selection));
  EXPECT_EQ((std::vector<std::string>{"600000", "000001"}), RowCodes(foreign));  // "2020-06" < "2020-6-"
}

TEST_F(FundPoolTest, ASuspendedRowSortsLastOnThePoolsOwnColumns) {
  // The two prices differ in their last argument, 9 against 0, and it is the row given 9 that must
  // go last.
  Price(1, "600000", 10.5, 9);
  Price(0, "000001", 11, 0);
  GridModelForeignPoolStock model;
  model.SetData({Foreign(1, "600000", 9, 0, 0), Foreign(0, "000001", 1, 0, 0), Foreign(0, "300999", 5, 0, 0)}, 0);
  // The descending pass is the telling one. The holder counts are 9, 1 and 5, so by value 600000
  // would end the ascending order anyway but lead the descending one.
  for (bool ascending : {true, false}) {
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(2, ascending, current, selection));
    EXPECT_EQ("600000", RowCodes(model).back()) << ascending;
  }
}

TEST_F(FundPoolTest, FundHoldingsAndTheirRowData) {
  SmHookStockItem held;
  held.market = 1;
  held.code = "600000";
  held.endDateStr = "2024-06-30";
  held.totalHoldNum = 12345678;
  held.totalNum = 12;
  // Copied from the first item, so both rows share the end date and differ in security and counts.
  SmHookStockItem few = held;
  few.market = 0;
  few.code = "000001";
  few.totalHoldNum = 9999;
  few.totalNum = 3;
  GridModelSmHookStock model;
  model.SetData({held, few});
  ASSERT_EQ(15, model.GetColumnCount());
  EXPECT_EQ(L"私募个数", TitleOf(model, 4));
  EXPECT_EQ(L"12", CellAt(model, 0, 4).text);
  EXPECT_EQ(kOlive, CellAt(model, 0, 4).color);
  // From ten thousand shares on, the number is divided by 10000 and given two decimals: 12345678
  // becomes 1234.57万股. 9999 is one short of that and stays whole.
  EXPECT_EQ(L"1234.57万股", CellAt(model, 0, 5).text);
  EXPECT_EQ(kCyan, CellAt(model, 0, 5).color);
  EXPECT_EQ(L"9999股", CellAt(model, 1, 5).text);
  // The row data comes back as a pointer to a base type and the cast is unchecked, so it must name
  // the type this model creates. The name in it comes from the seeded store, since the item has
  // none.
  auto index = std::static_pointer_cast<HQSmHookStockRowIndex>(model.GetRowUserData(1));
  ASSERT_TRUE(index);
  EXPECT_EQ(L"000001", index->code);
  EXPECT_EQ(L"PAYH", index->name);
  EXPECT_EQ("2024-06-30", index->endDateStr);
  // Rows 0 and 1 exist; the first index past them yields a null pointer.
  EXPECT_FALSE(model.GetRowUserData(2));
  int current = 0;
  std::vector<int> selection;
  // The sort uses the share count, not the cell text. As text, "1234.57万股" would come before
  // "9999股" and reverse the result.
  ASSERT_EQ(0, model.Sort(5, true, current, selection));
  EXPECT_EQ((std::vector<std::string>{"000001", "600000"}), RowCodes(model));

  GridModelSmHookStock empty;
  // The columns do not depend on the data, so an empty list still gives all fifteen, while row 0
  // has no user data.
  empty.SetData({});
  EXPECT_EQ(15, empty.GetColumnCount());
  EXPECT_FALSE(empty.GetRowUserData(0));
}

// A cost of 0 stands for a price not yet published. The day has a default because these tests vary
// only the cost.
data_web_signal::StaffStockItem Plan(short market, const std::string& code, double cost, int day = 20240102) {
  data_web_signal::StaffStockItem item;
  item.security = {market, code};
  item.refCostPrc = cost;
  item.declareDay = day;
  return item;
}

TEST_F(FundPoolTest, EmployeePlanPricesAgainstTheLastPrice) {
  // Four securities get a last price and 300999 gets none, which leaves its difference without a
  // value.
  Price(1, "600000", 10.5);
  Price(0, "000001", 11);
  Price(1, "600001", 12);
  Price(0, "000002", 9);
  GridModelStaffStock model;
  // Rising, at the price, without a published price, falling; one unknown to the store.
  model.SetData({Plan(1, "600000", 9.876), Plan(0, "000001", 11), Plan(1, "600001", 0), Plan(0, "000002", 10.2),
                 Plan(0, "300999", 5)});
  struct Case {
    int row;
    const wchar_t* day;
    const wchar_t* cost;
    COLORREF cost_color;
    const wchar_t* difference;
    COLORREF difference_color;
  } cases[] = {
      {0, L"20240102", L"9.88", kFigure, L"0.62", kRed},
      {1, L"20240102", L"11.00", kFigure, L"0.00", kFigure},
      {2, L"20240102", L"未公布", kGrey, L"---", kGrey},
      {3, L"20240102", L"10.20", kFigure, L"-1.20", kGreen},
      {4, L"20240102", L"5", kFigure, L"---", kGrey},  // no code-table entry, no quote
  };
  // The difference is last price less cost: 10.5 - 9.876 = 0.624 shows 0.62 in red, 9 - 10.2 shows
  // -1.20 in green, and 11 - 11 is a real zero in the plain colour, not "---".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.day, CellAt(model, c.row, 2).text);
    EXPECT_EQ(c.cost, CellAt(model, c.row, 3).text);
    EXPECT_EQ(c.cost_color, CellAt(model, c.row, 3).color);
    EXPECT_EQ(c.difference, CellAt(model, c.row, 4).text);
    EXPECT_EQ(c.difference_color, CellAt(model, c.row, 4).color);
  }
  // Without a difference a row goes after every difference, in both directions.
  struct Order {
    int column;
    bool ascending;
    std::vector<std::string> codes;
  } orders[] = {
      {4, true, {"000002", "000001", "600000", "600001", "300999"}},
      {4, false, {"600000", "000001", "000002", "600001", "300999"}},
      {3, true, {"600001", "300999", "600000", "000002", "000001"}},  // no price ranks as 0
  };
  // Differences of -1.2, 0 and 0.624 order the first three rows of column 4; the two without one
  // keep the end both ways. Column 3 orders the costs 0, 5, 9.876, 10.2 and 11.
  for (const Order& o : orders) {
    SCOPED_TRACE(testing::Message() << o.column << o.ascending);
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(o.column, o.ascending, current, selection));
    EXPECT_EQ(o.codes, RowCodes(model));
  }
}

}  // namespace
