// The top-trader statistics models: seat and stock records to cells, the paged seat list (row
// count, unloaded rows, the server sort key) and the local sorts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tables/shared_constants.h"
#include "ui/grid_models/grid_model_lhb_stats.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using namespace hq_colors;

// Spelled as bytes, the name stays the same whatever encoding the source file is compiled with.
const std::string kStrong = "\xCA\xB5\xC1\xA6\xD0\xDB\xBA\xF1";  // 实力雄厚
const std::string kMedium = "\xCA\xB5\xC1\xA6\xD6\xD0\xB5\xC8";  // 实力中等

// Every figure is derived from the id, so a cell tells which seat and which field it came from:
// seat 1 has 11 for the month and 101 in the general count.
HeroBranchStatItem Seat(int id, const std::string& strength = kStrong) {
  HeroBranchStatItem item;
  item.id = id;
  item.branchCode = "B" + std::to_string(id);
  item.branchName = "seat" + std::to_string(id);
  item.seatType = LhbSeatTypeNames[1];  // 机构
  item.strengthType = strength;
  item.onlistCountMonth = 10 + id;
  item.onlistCount = 100 + id;
  return item;
}

using grid_model_tests::CellResult;
using grid_model_tests::ReadCell;

// Rates are fractions and are shown times 100, 0.1234 as 12.34%. The models differ on a negative
// success rate: the seat list shows -0.05 as 0.00%, the stock list as -5.00%.
TEST(LhbStatsModelsTest, SeatAndStockRecordsToCells) {
  HeroBranchStatItem seat = Seat(1);
  seat.successRateNext = 0;
  seat.successRateDay3 = -0.05;
  seat.successRateDay5 = 0.1234;
  // Rounds to 0.00% without a minus sign but is still green, so the colour is taken from the value
  // before rounding.
  seat.pricechgAvgNext = -0.0000001;
  seat.pricechgAvgDay3 = 0.05;
  HeroStockStatItem stock;
  stock.market = 1;
  stock.stockCode = "600000";
  stock.stockName = "PFYH";
  stock.successRateNext = 0;
  stock.successRateDay3 = -0.05;
  stock.successRateDay5 = 0.1234;
  stock.pricechgAvgNext = -0.0000001;
  stock.pricechgAvgDay3 = 0.05;
  stock.tradingLimitUp2 = 0.25;
  stock.onlistCountMonth = 11;
  const struct {
    int id;
    const wchar_t* seat_text;
    COLORREF seat_colour;
    const wchar_t* stock_text;
    COLORREF stock_colour;
  } cases[] = {
      {101, L"0.00%", kCyan, L"0.00%", kCyan},
      {102, L"0.00%", kCyan, L"-5.00%", kCyan},
      {103, L"12.34%", kCyan, L"12.34%", kCyan},
      {106, L"0.00%", kGreen, L"0.00%", kGreen},
      {107, L"5.00%", kRed, L"5.00%", kRed},
      {97, L"11", kDim, L"11", kDim},
      {99, L"", 0, L"25.00%", kDim},
  };
  GridModelBranchSeat seats;
  seats.SetData({}, 2, -1);
  GridModelStockSeat stocks;
  // The stock model looks the record up among its items by the security it is asked about, so the
  // item has to be set first; the seat model is given its record directly.
  stocks.SetData({stock}, 2);
  for (const auto& c : cases) {
    const GridCellData s = seats.CreateRecordCell(seat, c.id);
    EXPECT_EQ(c.seat_text, s.text) << c.id;
    EXPECT_EQ(c.seat_colour, s.textColor) << c.id;
    const GridCellData k = stocks.CreateDataCache({1, "600000", "PFYH", 0}, {}, {}, {}, c.id);
    EXPECT_EQ(c.stock_text, k.text) << c.id;
    EXPECT_EQ(c.stock_colour, k.textColor) << c.id;
  }
  // A stock without its item keeps the base cell.
  EXPECT_EQ(L"", stocks.CreateDataCache({1, "600001", "X", 0}, {}, {}, {}, 101).text);
}

// The period chooses which count column 97 shows. Period 2 takes the month's count, 10 + 1 = 11;
// periods 1 and 4 read counts that Seat() leaves unset and show 0; period 5 has no count and shows
// "---". Unknown type and strength names fall back to kDim.
TEST(LhbStatsModelsTest, SeatTypeStrengthAndPeriodCells) {
  const struct {
    std::string seat_type, strength;
    int period;
    COLORREF type_colour, strength_colour;
    const wchar_t* count;
  } cases[] = {
      {LhbSeatTypeNames[0], kStrong, 1, RGB(242, 78, 54), RGB(234, 40, 39), L"0"},
      {LhbSeatTypeNames[1], kMedium, 2, RGB(72, 131, 241), RGB(255, 141, 39), L"11"},
      {LhbSeatTypeNames[5], "\xCA\xB5\xC1\xA6\xBD\xCF\xC8\xF5", 4, RGB(72, 85, 98), RGB(87, 180, 245), L"0"},
      {"other", "other", 5, kDim, kDim, L"---"},
  };
  for (const auto& c : cases) {
    HeroBranchStatItem seat = Seat(1);
    seat.seatType = c.seat_type;
    seat.strengthType = c.strength;
    GridModelBranchSeat model;
    model.SetData({seat}, c.period, -1);
    EXPECT_EQ(c.type_colour, model.CreateRecordCell(seat, 113).textColor) << c.period;
    EXPECT_EQ(c.strength_colour, model.CreateRecordCell(seat, 114).textColor) << c.period;
    EXPECT_EQ(c.count, model.CreateRecordCell(seat, 97).text) << c.period;
    if (c.period == 5) {
      // Without a count to show, the sort value still carries the integer 0.
      EXPECT_EQ(0, model.GetSortValue(0, 97).intValue);
    }
  }
}

TEST(LhbStatsModelsTest, PagedSeatsShowTheServerCountAndSortThere) {
  std::vector<HeroBranchStatItem> page;
  for (int i = 0; i < 40; ++i) page.push_back(Seat(i, i % 2 ? kStrong : kMedium));
  GridModelBranchSeat model;
  // The last argument is the server's total: 40 records are loaded out of 120. The other tests
  // pass -1 there for a list that is complete and sorted locally.
  model.SetData(page, 2, 120);
  std::vector<std::wstring> keys;
  // The event hands over an untyped pointer to the key, so the handler has to cast it to the type
  // the model sends and keeps a copy of the text.
  model.sortKeyEvent.Add(&keys, [&keys](void* param) {
    keys.push_back(*static_cast<const std::wstring*>(param));
    return true;
  });
  EXPECT_EQ(120, model.GetRowCount());
  // Seat 1 shows its general count, 101, and not the month's 11 as a complete list would for
  // period 2: a paged reply is already counted for the period asked for.
  EXPECT_EQ(L"101", ReadCell(model, 1, 2).text);  // the period of the request
  // Rows 40 to 119 exist for the scroll range but have no record yet, so reading one gives -1 and
  // its user data is null.
  for (int row : {40, 119}) EXPECT_EQ(-1, CellResult(model, row, 0)) << row;
  EXPECT_FALSE(model.GetRowUserData(40));
  int current = 0;
  std::vector<int> selection;
  // Sort reports success without sending a key; OnSortChanged sends it. Only columns 3 and 13
  // leave an entry in the list, while 14 has no server key and returns false.
  EXPECT_EQ(0, model.Sort(3, true, current, selection));
  EXPECT_TRUE(model.OnSortChanged(3));
  EXPECT_TRUE(model.OnSortChanged(13));
  EXPECT_FALSE(model.OnSortChanged(14));
  EXPECT_EQ((std::vector<std::wstring>{L"strengthType", L"pricechgAvgDay20"}), keys);
  auto index = std::static_pointer_cast<HuShenLHB::GridLHBBranchSeatRowIndex>(model.GetRowUserData(0));
  ASSERT_TRUE(index);
  EXPECT_EQ("B0", index->branchCode);  // not reordered
  // The return value is the number of records now loaded, 40 + 2, and not the number added; an
  // empty page returns 0.
  EXPECT_EQ(42, model.AppendData({Seat(40), Seat(41)}));
  EXPECT_EQ(0, model.AppendData({}));
  EXPECT_EQ(L"seat41", ReadCell(model, 41, 1).text);
  model.ClearData();
  EXPECT_EQ(-1, CellResult(model, 0, 0));
  // Clearing drops the records but keeps the server's total, so the list stays 120 rows long.
  EXPECT_EQ(120, model.GetRowCount());
}

// The order follows the rank of the strength and not its text: an unknown strength ranks lowest,
// then medium, then strong.
TEST(LhbStatsModelsTest, FileSeatsSortByStrengthRank) {
  GridModelBranchSeat model;
  model.SetData({Seat(1, kStrong), Seat(2, "odd"), Seat(3, kMedium)}, 2, -1);
  model.SetData({}, 2, -1);  // an empty list keeps the rows
  ASSERT_EQ(3, model.GetRowCount());
  int current = 0;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(3, true, current, selection));
  std::vector<std::wstring> names;
  for (int row = 0; row < 3; ++row) names.push_back(ReadCell(model, row, 1).text);
  EXPECT_EQ((std::vector<std::wstring>{L"seat2", L"seat3", L"seat1"}), names);
}

TEST(LhbStatsModelsTest, StockSeatKeysFromItsItems) {
  HeroStockStatItem a;
  a.market = 1;
  a.stockCode = "600000";
  a.successRateDay3 = 0.3;
  a.onlistCountYear = 5;
  // Copied so that the two records differ only in the fields set below, which leaves the sort
  // nothing else to go by.
  HeroStockStatItem b = a;
  b.stockCode = "600001";
  b.successRateDay3 = 0.1;
  b.onlistCountYear = 9;
  GridModelStockSeat model;
  model.SetData({a, b}, 4);
  ASSERT_EQ(2, model.GetRowCount());
  const GridSortKey rate = model.GetSortValue(0, 102);
  EXPECT_DOUBLE_EQ(0.3, rate.dblValue);  // not multiplied
  // Period 4 makes the year's count the key of column 97.
  EXPECT_EQ(9, model.GetSortValue(1, 97).intValue);
  int current = 0;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(7, true, current, selection));  // 3日成功率
  EXPECT_EQ(L"600001", ReadCell(model, 0, 0).text);
  // The key stays a plain fraction; only the cell's text turns 0.1 into 10.00%.
  EXPECT_EQ(L"10.00%", ReadCell(model, 0, 7).text);
}

}  // namespace
