// The market-trend page's two history charts, built from the statistics files the block store
// loads: the daily distribution of securities over price-change ranges (a bar per day, one
// coloured segment per range) and the daily breadth counts of one kind (net, first and second
// count as three curves). Pure values, so the page only hands them to its charts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/block_records.h"
#include "ui/controls/chart_records.h"

namespace trend {

// The colour of a price-change range index (20 and up, -20 and down share the end colours).
DWORD RangeColor(int32_t range);

// One label per date (yyyymmdd, oldest first): the first day of each month gets the year when
// the year is new ("%04d"), else the month ("%02d"); every other day an empty label.
std::vector<std::wstring> DateLabels(const std::vector<int32_t>& dates);

// The newest |days| dates of |byDate|; a date without records gets no bar. Each day's segments
// are keyed by the bar value (the rising count of a rising range, minus the falling count of a
// falling one, the flat count of range 0): a value a day already holds keeps its first colour.
charts::BarChartData RangeDistribution(const std::map<int32_t, std::vector<data_center::UdeRecord>>& byDate,
                                       int days);

struct BreadthTrend {
  charts::LineChartCategoryAxis axis;
  charts::LineChartSeries series;
  charts::LineChartTips tips;
};

// The texts of the two counts of a breadth kind (0 rising/falling, 1 limits, 2 new highs/lows,
// 3 MA5 crossings).
struct BreadthNames {
  const wchar_t* first;
  const wchar_t* second;
};
BreadthNames BreadthNamesOf(int kind);

// The last |points| records of |list|, oldest first (all of them when it is shorter).
BreadthTrend BreadthTrendOf(const std::vector<data_center::UdeRecord>& list, int points, const BreadthNames& names);

}  // namespace trend
