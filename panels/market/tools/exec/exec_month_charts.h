// What the executives' monthly statistics page draws: the month-by-month counts of holding
// increases and decreases over the whole market as two line charts over one axis of months.
// The server lists the newest month first; the charts run from the oldest month on the left to
// the newest on the right, every point with its month's label and a tip of the month and count.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <vector>

#include "UIlib.h"
#include "ui/controls/chart_records.h"
#include "webapi/web_records.h"

namespace exec_pages {

constexpr DWORD kMonthIncreaseColor = 0xFFEA2827;
constexpr DWORD kMonthDecreaseColor = 0xFF4CBB5B;

struct ExecMonthCharts {
  charts::LineChartCategoryAxis axis;  // "时间", one label per point
  charts::LineChartSeries increase;    // the single series of kMonthIncreaseColor
  charts::LineChartTips increase_tips;
  charts::LineChartSeries decrease;  // the single series of kMonthDecreaseColor
  charts::LineChartTips decrease_tips;
};

// |months| in reply order (newest first).
ExecMonthCharts BuildExecMonthCharts(const std::vector<data_web_signal::ExecPerMonthPositionItem>& months);

}  // namespace exec_pages
