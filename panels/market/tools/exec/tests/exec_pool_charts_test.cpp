// The selected stock's return-range bars and success pie as the increase pool hands them to
// its charts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/market/tools/exec/exec_pool_charts.h"

namespace exec_pages {
namespace {

// The bars' counts; each bar's value text is its count unless |texts| is false.
std::string Bars(const charts::BarChartData& data, bool texts = true) {
  std::string out;
  for (const charts::BarChartItem& item : data.items) {
    // A non-fatal check, because gtest's ASSERT macros need a function returning void. An item
    // without segments then shows as -999 in the returned string.
    EXPECT_EQ(item.segments.size(), 1u);
    const int count = item.segments.empty() ? -999 : item.segments.begin()->first;
    EXPECT_EQ(item.valueText, texts ? std::to_wstring(count) : L"");
    out += (out.empty() ? "" : ",") + std::to_string(count);
  }
  return out;
}

TEST(ExecPoolChartsTest, ReturnRangesGiveFourBarsOrNone) {
  struct Case {
    const char* ranges;
    const char* bars;
    double max;
  };
  // Anything but four entries gives no bars, and an entry without a number reads 0. A largest
  // count of 20 gives an axis maximum of 30 and 100 gives 150, one and a half times each; the
  // cases with small, negative or no counts expect 10.
  const Case cases[] = {
      {"1,4,20,3", "1,4,20,3", 30.0}, {"1,2,3", "", 10.0},       {"-1,-2,-3,-4", "-1,-2,-3,-4", 10.0},
      {"2,x,,5%", "2,0,0,5", 10.0},   {"1,2,3,4,5", "", 10.0},   {"", "", 10.0},
      {"0,0,0,100", "0,0,0,100", 150.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges);
    const charts::BarChartData data = ExecReturnRangeBars(c.ranges);
    EXPECT_EQ(Bars(data), c.bars);
    EXPECT_DOUBLE_EQ(data.maxValue, c.max);
    EXPECT_DOUBLE_EQ(data.minValue, 0.0);
  }
  const charts::BarChartData four = ExecReturnRangeBars("1,4,20,3");
  ASSERT_EQ(four.items.size(), 4u);
  EXPECT_EQ(four.items[0].label, L">10%");
  EXPECT_EQ(four.items[3].label, L">100%");
  // Segments are keyed by their count, so begin() is the bar's one segment.
  EXPECT_EQ(four.items[2].segments.begin()->second.fillColor, 0xFFFCA423u);

  const charts::BarChartData empty = EmptyExecBars();
  // The bars shown without a stock carry no value text, hence the false.
  EXPECT_EQ(Bars(empty, false), "0,0,0,0");
  EXPECT_DOUBLE_EQ(empty.maxValue, 100.0);
}

TEST(ExecPoolChartsTest, PieSplitsTheSuccessRatio) {
  TopManagerTradeStockStat row;
  row.incrSuccessRatioMonth6 = 0.25;
  const std::vector<ExecPieSlice> pie = ExecSuccessPie(row);
  ASSERT_EQ(pie.size(), 2u);
  // The success share comes first and the rest second: 0.25 leaves 0.75. The pie without a stock
  // adds up to 100 instead of 1, and its split is left open here.
  EXPECT_DOUBLE_EQ(pie[0].value, 0.25);
  EXPECT_EQ(pie[0].color, 0xFFD4302Cu);
  EXPECT_DOUBLE_EQ(pie[1].value, 0.75);
  EXPECT_EQ(pie[1].color, 0xFF2A5AA6u);
  const std::vector<ExecPieSlice> start = EmptyExecPie();
  ASSERT_EQ(start.size(), 2u);
  EXPECT_DOUBLE_EQ(start[0].value + start[1].value, 100.0);
  EXPECT_NE(start[0].color, start[1].color);
}

}  // namespace
}  // namespace exec_pages
