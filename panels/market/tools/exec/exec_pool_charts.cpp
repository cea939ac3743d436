/*
 * Turns a pool row's six-month figures into records for a pie and a bar chart, and supplies the
 * placeholders used before a row is chosen. The bars start as comma-separated text, which is
 * split, cut to leading integers and paired by position with a fixed table of legends and colours.
 * A text with the wrong number of pieces still gives a chart with a usable scale, only without
 * bars.
 */
#include "panels/market/tools/exec/exec_pool_charts.h"

#include <algorithm>
#include <array>

#include "panels/market/tools/exec/exec_pool_filter.h"

namespace exec_pages {
namespace {

struct BarKind {
  const wchar_t* legend;
  DWORD color;
};
constexpr std::array<BarKind, 4> kBars{{{L">10%", 0xFF244C8A},
                                        {L">30%", 0xFF297388},
                                        {L">50%", 0xFFFCA423},
                                        {L">100%", 0xFFE64B22}}};

charts::BarChartItem Bar(const BarKind& kind, int count, std::wstring value_text) {
  charts::BarChartItem item;
  item.label = kind.legend;
  item.valueText = std::move(value_text);
  item.segments[count] = charts::BarSegmentColors{kind.color, kind.color};
  return item;
}

// Starts with one empty piece, so "1,,3" gives three pieces and an empty text gives one; dropping
// the empties would shift later counts to the wrong bar.
std::vector<std::string> SplitKeepingEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(c);
    }
  }
  return pieces;
}

}  // namespace

std::vector<ExecPieSlice> EmptyExecPie() { return {{50.0, L"--", 0xFF2A5AA6}, {50.0, L"--", 0xFFFCA423}}; }

std::vector<ExecPieSlice> ExecSuccessPie(const TopManagerTradeStockStat& row) {
  const double ratio = row.incrSuccessRatioMonth6;
  return {{ratio, L"--", 0xFFD4302C}, {1.0 - ratio, L"--", 0xFF2A5AA6}};
}

charts::BarChartData EmptyExecBars() {
  charts::BarChartData data;
  data.minValue = 0.0;
  data.maxValue = 100.0;
  for (const BarKind& kind : kBars) data.items.push_back(Bar(kind, 0, L""));
  return data;
}

charts::BarChartData ExecReturnRangeBars(const std::string& ranges) {
  charts::BarChartData data;
  data.minValue = 0.0;
  data.maxValue = 0.0;
  const std::vector<std::string> pieces = SplitKeepingEmpty(ranges, ',');
  if (pieces.size() == kBars.size()) {
    int largest = 0;
    for (size_t i = 0; i < kBars.size(); ++i) {
      // Only the leading number counts: "12%" is 12, "x" 0, "-3" -3.
      const int count = LeadingInt(std::wstring(pieces[i].begin(), pieces[i].end()));
      largest = std::max(largest, count);
      data.items.push_back(Bar(kBars[i], count, std::to_wstring(count)));
    }
    data.maxValue = largest;
  }
  // With "4,12,0,7" the largest is 12 and the top 18. With "1,2,3,0" the product is 4.5, so the
  // top is 10, as it is when no bars were added.
  data.maxValue = std::max(10.0, data.maxValue * 1.5);
  return data;
}

}  // namespace exec_pages
