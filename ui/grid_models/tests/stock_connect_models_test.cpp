// The Stock Connect models: record to cell text, colour and key; the order SetData gives and
// what a header sort does to it; the amount formatter with units.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/grid_models/grid_model_hsgt.h"
#include "ui/grid_models/record_cells.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace {

using namespace hq_colors;


// Installs the watch list for one test and takes it away again.
class StockConnectModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGridWatchList(&zxg_); }
  // The list is a member of the fixture and dies with it; a pointer left installed would dangle in
  // the next test.
  void TearDown() override { SetGridWatchList(nullptr); }
  grid_model_tests::HeldCodes zxg_;
};

// Leaves prices, rates and the string amounts at their defaults; a test sets those it looks at.
HsgtTopStock North(const char* code, double deal) {
  HsgtTopStock s;
  s.market = 1;
  s.securityCode = code;
  s.securityName = std::string("N") + code;
  s.dealAmt = deal;
  return s;
}

GgtTopStock South(const char* code, const char* name, double rate) {
  GgtTopStock s;
  s.stockCode = code;
  s.stockName = name;
  s.px_change_rate = rate;
  return s;
}

using grid_model_tests::ReadCell;

// Reads the cells in the model's present row order, so a column of codes shows how the rows are
// sorted.
std::vector<std::wstring> Column(GridModelHQBase& model, int column) {
  std::vector<std::wstring> out;
  for (int row = 0; row < model.GetRowCount(); ++row) out.push_back(ReadCell(model, row, column).text);
  return out;
}

// The unit follows the magnitude, sign aside, and large counts of a unit lose their decimals:
// 1.5e8 is 1.50亿, while 1.23456e10 is 123.456 units and shows as 123亿. The unit is chosen before
// rounding: 9999.999 is under 10,000, so it stays without one and prints as 10000.00.
TEST(FormatAmountWithUnitTest, UnitAndDecimalsByMagnitude) {
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {
      {1.23456e10, L"123亿"}, {1.5e8, L"1.50亿"},   {2.0e7, L"2000万"}, {1.5e4, L"1.50万"},
      {999, L"999.00"},       {12, L"12.00"},       {-2.0e7, L"-2000万"}, {1.0e6, L"100万"},
      {9999.999, L"10000.00"}, {1.0e10, L"100亿"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, FormatAmountWithUnit(c.value)) << c.value;
}

TEST_F(StockConnectModelsTest, NorthboundRecordToCell) {
  HsgtTopStock s = North("600519", 5e9);
  s.closePrice = 12.3;
  // Too small for two decimals: the text becomes 0.00% without a minus, yet the cell is green
  // because the colour follows the unrounded value.
  s.changeRate = -0.004;
  s.netBuyAmt = "-1234567.89";
  s.buyAmt = "25000000";
  // An amount that is not a number shows as 0 (id 184) rather than as the raw string.
  s.sellAmt = "oops";
  zxg_.held.insert({1, L"600519"});
  GridModelHSGT model;
  const struct {
    int id;
    const wchar_t* text;
    COLORREF colour;
    UINT format;
  } cases[] = {
      {0, L"600519", kCyan, 0x24},      {1, L"N600519", kCyan, 0x24},    {181, L"12.30", kRed, 0x25},
      {54, L"0.00%", kGreen, 0x25},     {182, L"-123.46万", kGreen, 0x25}, {183, L"2500万", kPale, 0x25},
      {184, L"0", kPale, 0x25},         {185, L"50亿", kPale, 0x25},       {7, L"", 0, 0},
  };
  // Id 7 is not a column of this model and gives an empty cell with zero colours; its format is
  // left unchecked.
  for (const auto& c : cases) {
    const GridCellData cell = model.CreateRecordCell(s, c.id);
    EXPECT_EQ(c.text, cell.text) << c.id;
    EXPECT_EQ(c.colour, cell.textColor) << c.id;
    if (c.id != 7) {
      EXPECT_EQ(c.format, cell.format) << c.id;
    }
    EXPECT_EQ(0u, cell.bgColor) << c.id;
  }
  // An empty net amount also reads 0, but in grey, unlike the pale 0 of the unreadable sell
  // amount.
  s.netBuyAmt.clear();
  const GridCellData empty = model.CreateRecordCell(s, 182);
  EXPECT_EQ(L"0", empty.text);
  EXPECT_EQ(kGrey, empty.textColor);
  // The same model turns from cyan to yellow at once, so the watch list is consulted whenever a
  // cell is made, not stored with the record.
  zxg_.held.clear();
  EXPECT_EQ(kYellow, model.CreateRecordCell(s, 1).textColor);
}

TEST_F(StockConnectModelsTest, SouthboundRecordToCellAndKey) {
  GgtTopStock s = South("00700", "TENCENT", -1.254);
  s.latest_price = 300.5;
  s.px_change_balance = -3.8;
  s.business_amount = 1.5e8;
  // The southbound record is given no market here; the model looks its code up under market 2.
  zxg_.held.insert({2, L"00700"});
  GridModelGGT model;
  model.SetData({s});
  const struct {
    int column;
    const wchar_t* text;
    COLORREF colour;
    double key;
  } cases[] = {
      {2, L"300.50", kRed, 300.5}, {3, L"-3.80", kGreen, -3.8}, {4, L"-1.25%", kGreen, -1.254},
      {5, L"1.50亿", kCyan, 1.5e8},
  };
  ASSERT_EQ(6, model.GetColumnCount());
  for (const auto& c : cases) {
    const grid_model_tests::ShownCell shown = ReadCell(model, 0, c.column);
    EXPECT_EQ(c.text, shown.text) << c.column;
    EXPECT_EQ(c.colour, shown.colour) << c.column;
    EXPECT_EQ(0x26u, shown.format) << c.column;
    // ReadCell takes a column position but GetSortValue a column id, so positions 2, 3, 4 and 5
    // map to ids 3, 4, 54 and 5. The key keeps full precision: -1.254 where the cell shows -1.25%.
    const int id = c.column == 2 ? 3 : c.column == 3 ? 4 : c.column == 4 ? 54 : 5;
    const GridSortKey key = model.GetSortValue(0, id);
    EXPECT_TRUE(key.valid) << c.column;
    EXPECT_DOUBLE_EQ(c.key, key.dblValue) << c.column;
  }
  EXPECT_EQ(kCyan, ReadCell(model, 0, 0).colour);
  EXPECT_EQ(kCyan, ReadCell(model, 0, 1).colour);
  EXPECT_EQ("00700", model.GetSortValue(0, 0).textValue);
  EXPECT_EQ("TENCENT", model.GetSortValue(0, 1).textValue);
  // The web reply's missing value keys as no value and sorts last.
  s.latest_price = data_web_signal::kMissingValue;
  // The model was filled from a copy of the record, so the changed price needs a new SetData to
  // reach it.
  model.SetData({s});
  EXPECT_FALSE(model.GetSortValue(0, 3).valid);
}

TEST_F(StockConnectModelsTest, NorthboundKeepsItsDealAmountOrderThroughAHeaderSort) {
  GridModelHSGT model;
  // Given in rising order of deal amount; SetData turns them round to 9e8, 3e8, 0.
  model.SetData({North("600001", 0), North("600002", 3e8), North("600003", 9e8)}, 0);
  ASSERT_EQ(3, model.GetRowCount());
  EXPECT_EQ((std::vector<std::wstring>{L"600003", L"600002", L"600001"}), Column(model, 0));
  int current = 0;
  std::vector<int> selection;
  model.Sort(3, true, current, selection);  // 涨跌幅, ascending
  EXPECT_EQ((std::vector<std::wstring>{L"600003", L"600002", L"600001"}), Column(model, 0));
  std::vector<StockCodeItem> codes;
  model.GetRowCodes(codes, 1);
  ASSERT_EQ(3u, codes.size());
  EXPECT_EQ(L"600003", codes[0].code);
  // The cast is unchecked: it relies on the model's row data being an HQRowIndex.
  auto index = std::static_pointer_cast<HQRowIndex>(model.GetRowUserData(0));
  ASSERT_TRUE(index);
  EXPECT_EQ(1, index->market);
  EXPECT_EQ(L"N600003", index->name);
  // Row 3 is one past the last of three rows and column 8 one past the last of eight; both must be
  // refused, not read.
  EXPECT_FALSE(model.GetRowUserData(3));
  EXPECT_EQ(-1, grid_model_tests::CellResult(model, 3, 0));
  EXPECT_EQ(-1, grid_model_tests::CellResult(model, 0, 8));
  std::wstring text;
  COLORREF colour = 0, back = 0;
  UINT format = 0;
  // Column -1 is the header above the row numbers.
  model.GetHeaderData(-1, text, colour, back, format);
  EXPECT_EQ(L"排名", text);
  EXPECT_EQ(0x25u, format);
}

TEST_F(StockConnectModelsTest, SouthboundResortsByChangeRate) {
  GridModelGGT model;
  model.SetData({South("00001", "A", 1.0), South("00002", "B", 5.0), South("00003", "C", -2.0)});
  // SetData itself orders by change rate, falling: 5.0, 1.0, -2.0.
  EXPECT_EQ((std::vector<std::wstring>{L"00002", L"00001", L"00003"}), Column(model, 0));
  int current = 0;
  std::vector<int> selection;
  ASSERT_EQ(0, model.Sort(4, true, current, selection));  // 涨跌幅, ascending
  EXPECT_EQ((std::vector<std::wstring>{L"00003", L"00001", L"00002"}), Column(model, 0));
  // Sort updates the row passed in: row 0 held 00002, which the ascending order puts last, at row
  // 2.
  EXPECT_EQ(2, current);  // the current row stays on its stock
}

TEST_F(StockConnectModelsTest, LayoutsGiveTheirColumns) {
  const struct {
    int layout;
    std::vector<int> widths;
  } cases[] = {
      {0, {93, 112, 231, 262, 321, 270, 242, 262}},
      {1, {90, 90, 93, 113, 113, 120, 132, 137}},
      {2, {}},
  };
  // A new model for each layout, so no columns carry over; a layout number without columns, such
  // as 2, gives an empty list.
  for (const auto& c : cases) {
    GridModelHSGT model;
    model.SetData({}, c.layout);
    EXPECT_EQ(0, model.GetRowCount()) << c.layout;
    std::vector<int> widths;
    for (int i = 0; i < model.GetColumnCount(); ++i) widths.push_back(model.GetColumnWidth(i));
    EXPECT_EQ(c.widths, widths) << c.layout;
  }
  GridModelHSGT compact;
  compact.SetData({North("000001", 1)}, 1);
  std::wstring title;
  COLORREF tc = 0, bg = 0;
  UINT format = 0;
  compact.GetHeaderData(4, title, tc, bg, format);
  EXPECT_EQ(L"沪股通净买额", title);
  compact.GetHeaderData(3, title, tc, bg, format);
  EXPECT_EQ(0x25u, format);
}

TEST_F(StockConnectModelsTest, SouthboundRowsOfOneNameShowTheFirstRecord) {
  GgtTopStock high = South("00005", "SAME", 4.0);
  high.latest_price = 10;
  GgtTopStock low = South("00006", "SAME", 1.0);
  low.latest_price = 20;
  GridModelGGT model;
  // The rows are ordered by rate first, which puts the 4.0 record on top although it was passed
  // second. Both rows then show its price, 10.00, and the 20 of the other record appears in
  // neither.
  model.SetData({low, high});
  ASSERT_EQ(2, model.GetRowCount());
  EXPECT_EQ(L"10.00", ReadCell(model, 0, 2).text);
  EXPECT_EQ(L"10.00", ReadCell(model, 1, 2).text);
}

}  // namespace
