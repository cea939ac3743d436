// What the executives' pools draw for the selected stock: the pie of the executives' six-month
// success ratio and the bars of their six-month return ranges, and both charts' empty start.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/controls/chart_records.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace exec_pages {

struct ExecPieSlice {
  double value = 0.0;
  std::wstring label;
  DWORD color = 0;
};

// The two equal slices shown before a stock is selected.
std::vector<ExecPieSlice> EmptyExecPie();
// The success slice and the remainder, from incrSuccessRatioMonth6 (a ratio, 0 to 1).
std::vector<ExecPieSlice> ExecSuccessPie(const TopManagerTradeStockStat& row);

// Four zero bars on a 0 to 100 scale.
charts::BarChartData EmptyExecBars();
// The bars of profitReturnRangeMonth6, "n1,n2,n3,n4": four bars with their counts when the text
// has exactly four pieces, none otherwise; the scale's top is the larger of 10 and 1.5 times the
// largest count.
charts::BarChartData ExecReturnRangeBars(const std::string& ranges);

}  // namespace exec_pages
