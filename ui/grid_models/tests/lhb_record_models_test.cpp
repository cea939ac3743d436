// The top-trader record models that show web replies only: the seat and stock listings and the
// hot-money list. Record to cell text and colour, keys through a header sort, row user data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/grid_models/grid_model_lhb_listing.h"
#include "ui/grid_models/grid_model_yztp.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using namespace hq_colors;

using grid_model_tests::CellResult;
using grid_model_tests::ReadCell;
using grid_model_tests::ShownCell;

// The column index of an id, -1 when the model lacks it.
int ColumnOf(GridModelHQBase& model, int id) {
  // Finds the column by its header text, since that is what the model shows of it. Only the eight
  // ids paired with a title here can be found; for another id the result is -1 even if the model
  // has the column, so a new id needs its title added first.
  for (int c = 0; c < model.GetColumnCount(); ++c) {
    std::wstring title;
    COLORREF tc = 0, bg = 0;
    UINT format = 0;
    model.GetHeaderData(c, title, tc, bg, format);
    if ((id == 37 && title == L"买入") || (id == 38 && title == L"卖出") || (id == 39 && title == L"净值") ||
        (id == 111 && title == L"买卖比") || (id == 96 && title == L"上榜日涨幅") || (id == 0 && title == L"代码") ||
        (id == 87 && title == L"日期") || (id == 88 && title == L"上榜类型"))
      return c;
  }
  return -1;
}

// The name is "S" plus the code and the wave type is 7, which the row user data is checked
// against. The change is left at zero where a test does not care for it.
SeatStockListingItem Listing(const char* code, double buy, double sell, double change = 0) {
  SeatStockListingItem item;
  item.market = 1;
  item.stockCode = code;
  item.stockName = std::string("S") + code;
  item.tradeDate = 20261217;
  item.waveType = 7;
  item.waveName = "reason";
  item.priceChg = change;
  item.buyAllMoney = buy;
  item.sellAllMoney = sell;
  return item;
}

// The net value is buy minus sell, 123456789 - 23456789 = 100000000 or 1亿, and the ratio is buy
// over sell, about 5.26. A zero sell leaves no ratio and shows "---", but a zero buy is a true
// ratio of 0.00 in green.
TEST(LhbListingModelsTest, ListingToCells) {
  const struct {
    double buy, sell, change;
    int id;
    const wchar_t* text;
    COLORREF colour;
  } cases[] = {
      {123456789.0, 23456789.0, 0, 37, L"1.23亿", kRed},
      {123456789.0, 23456789.0, 0, 38, L"2345.68万", kGreen},
      {123456789.0, 23456789.0, 0, 39, L"1亿", kRed},
      {123456789.0, 23456789.0, 0, 111, L"5.26", kRed},
      {5e6, 0, 0, 38, L"---", kDim},
      {5e6, 0, 0, 111, L"---", kDim},
      {5e6, 0, 0, 39, L"500万", kRed},
      {0, 2e6, 0, 37, L"---", kDim},
      {0, 2e6, 0, 111, L"0.00", kGreen},
      {1, 1, -3.2, 96, L"-3.20%", kGreen},
      {1, 1, 0, 96, L"0.00%", kDim},
      {1, 1, 0, 39, L"0", kDim},
      {1, 1, 0, 87, L"20261217", kDim},
      {1, 1, 0, 88, L"reason", kCyan},
      {1, 1, 0, 0, L"600000", kYellow},
  };
  for (const auto& c : cases) {
    GridModelBranchSeatStock seat;
    ASSERT_EQ(1, seat.SetData({Listing("600000", c.buy, c.sell, c.change)}));
    const ShownCell shown = ReadCell(seat, 0, ColumnOf(seat, c.id));
    EXPECT_EQ(c.text, shown.text) << c.id << " " << c.buy << "/" << c.sell;
    EXPECT_EQ(c.colour, shown.colour) << c.id << " " << c.buy << "/" << c.sell;
    // The stock listing has no code column, so ColumnOf would find nothing to read there.
    if (c.id == 0) continue;
    GridModelStockSeatStock stock;
    ASSERT_NE(0, stock.SetData({Listing("600000", c.buy, c.sell, c.change)}));
    // The same record must read the same in both listings; only the text is compared here, the
    // colours being checked on the seat listing above.
    EXPECT_EQ(c.text, ReadCell(stock, 0, ColumnOf(stock, c.id)).text) << c.id;
  }
}

// The ratios are none for 000001, 0.5 for 000002 and 3 for 000003. The row without a sell amount
// stays last both ways, so it can't be sorted as if it were zero or infinite.
TEST(LhbListingModelsTest, SortKeepsRowsWithoutSellLastAndRowCodesInReplyOrder) {
  GridModelBranchSeatStock model;
  ASSERT_EQ(3, model.SetData({Listing("000001", 4e6, 0), Listing("000002", 1e6, 2e6), Listing("000003", 9e6, 3e6)}));
  const int ratio = ColumnOf(model, 111);
  for (bool ascending : {true, false}) {
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(ratio, ascending, current, selection));
    std::vector<std::wstring> codes;
    for (int row = 0; row < 3; ++row) codes.push_back(ReadCell(model, row, ColumnOf(model, 0)).text);
    EXPECT_EQ(ascending ? (std::vector<std::wstring>{L"000002", L"000003", L"000001"})
                        : (std::vector<std::wstring>{L"000003", L"000002", L"000001"}),
              codes);
  }
  // The row user data follows the sorted items; the row codes stay in reply order.
  auto index = std::static_pointer_cast<HuShenLHB::GridLHBStockRowIndex>(model.GetRowUserData(0));
  ASSERT_TRUE(index);
  // The loop ended on the descending sort, so row 0 now holds the largest ratio, that of 000003.
  EXPECT_EQ("000003", index->code);
  EXPECT_EQ("S000003", index->name);
  EXPECT_EQ(7, index->waveType);
  // Three rows make 3 the first index past the end, which gives a null pointer.
  EXPECT_FALSE(model.GetRowUserData(3));
  std::vector<StockCodeItem> codes;
  model.GetRowCodes(codes, 0);
  ASSERT_EQ(3u, codes.size());
  // Row 0 shows 000003 while the first code is still 000001, so after a sort a row number is no
  // index into this list.
  EXPECT_EQ(L"000001", codes[0].code);
}

TEST(LhbListingModelsTest, StockListingHasNoSecurityColumnsNorUserData) {
  GridModelStockSeatStock model;
  // An empty reply returns 0 and leaves no rows, yet the columns are there already.
  EXPECT_EQ(0, model.SetData({}));
  EXPECT_EQ(0, model.GetRowCount());
  EXPECT_EQ(7, model.GetColumnCount());
  EXPECT_EQ(-1, ColumnOf(model, 0));
  ASSERT_NE(0, model.SetData({Listing("000001", 1, 1), Listing("000002", 2, 1)}));
  EXPECT_FALSE(model.GetRowUserData(0));
  // Asked directly for the code's column id, which this listing does not show, the model answers
  // with a cell whose text is empty.
  EXPECT_FALSE(model.CreateRecordCell(Listing("000001", 1, 1), 0).text.size());
  // Row 2 and column 7 each lie one past the end, with two rows and seven columns.
  EXPECT_EQ(-1, CellResult(model, 2, 0));
  EXPECT_EQ(-1, CellResult(model, 0, 7));
}

data_web_signal::Cap Group(const wchar_t* name, const wchar_t* time, bool followed) {
  data_web_signal::Cap cap;
  cap.refCapName = name;
  cap.updateTime = time;
  cap.followFlag = followed;
  return cap;
}

// A followed name is cyan and another one yellow, while the time has a colour of its own. The
// sorts then treat the two empty texts differently: an empty name is an ordinary value and comes
// first in rising order, an empty time is a missing one and goes last.
TEST(HotMoneyModelTest, FollowColoursSortAndReplace) {
  GridModelYZTP model;
  EXPECT_EQ(0, model.SetData({}));
  EXPECT_EQ(2, model.GetColumnCount());
  ASSERT_NE(0, model.SetData({Group(L"b", L"2026-12-01", true), Group(L"", L"2026-12-03", false),
                              Group(L"a", L"", false)}));
  const struct {
    int row, column;
    const wchar_t* text;
    COLORREF colour;
  } cases[] = {
      {0, 0, L"b", kCyan}, {1, 0, L"", kYellow}, {0, 1, L"2026-12-01", RGB(229, 229, 229)},
  };
  for (const auto& c : cases) {
    const ShownCell shown = ReadCell(model, c.row, c.column);
    EXPECT_EQ(c.text, shown.text) << c.row << "," << c.column;
    EXPECT_EQ(c.colour, shown.colour) << c.row << "," << c.column;
  }
  auto names = [&] {
    std::vector<std::wstring> out;
    for (int row = 0; row < model.GetRowCount(); ++row) out.push_back(ReadCell(model, row, 0).text);
    return out;
  };
  int current = 0;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(0, true, current, selection));
  EXPECT_EQ((std::vector<std::wstring>{L"", L"a", L"b"}), names());
  ASSERT_EQ(0, model.Sort(1, false, current, selection));
  // The row with an empty name has the latest time, then comes "b", and "a" has no time at all.
  EXPECT_EQ((std::vector<std::wstring>{L"", L"b", L"a"}), names());  // no time: last
  // After the sort by time row 1 is "b", the one followed group, so the flag shows that the row
  // data moved with its row.
  auto cap = std::static_pointer_cast<data_web_signal::Cap>(model.GetRowUserData(1));
  ASSERT_TRUE(cap);
  EXPECT_TRUE(cap->followFlag);
  // An empty replacement really empties the list, after which reading row 0 fails with -1; the
  // next call shows that the model can be filled again.
  model.ReplaceItems({});
  EXPECT_EQ(0, model.GetRowCount());
  EXPECT_EQ(-1, CellResult(model, 0, 0));
  model.ReplaceItems({Group(L"z", L"t", false)});
  EXPECT_EQ(L"z", ReadCell(model, 0, 0).text);
}

}  // namespace
