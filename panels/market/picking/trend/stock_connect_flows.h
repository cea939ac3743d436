// The market-trend page's two Stock Connect flow charts, built from the web service's records:
// the northbound chart, one point a trading day for the Shanghai connect, the Shenzhen connect
// and their sum (in 亿, on sparse date ticks), and the southbound chart, the intraday course of
// the two Hong Kong connects' balances of one day on a fixed 360-point scale. Pure values, so
// the page only hands them to its charts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/controls/chart_records.h"
#include "webapi/web_records.h"

namespace trend {

// Curve colours of both charts: the Shanghai side, the Shenzhen side, the northbound sum.
inline constexpr DWORD kShanghaiFlowColor = 0xff2c7eff;
inline constexpr DWORD kShenzhenFlowColor = 0xffff8a00;
inline constexpr DWORD kNorthSumColor = 0xffea2827;
// The southbound chart's x scale: a trading day's minutes, whatever part of it the reply holds.
inline constexpr int kSouthPoints = 360;

// The ticks over |dates| (yyyymmdd, oldest first): every ninth point from the first one is
// labelled "MM-DD", and the last point always is; it takes the place of the regular tick before
// it unless it is a regular one itself (20 days: 0, 9, 19; 19 days: 0, 9, 18).
charts::LineChartTickAxis NorthTickAxis(const std::vector<int32_t>& dates);

struct NorthFlowChart {
  charts::LineChartTickAxis axis;
  charts::LineChartSeries series;
  charts::LineChartTips tips;
};
// The days of |history| sorted by date: the three net values in 亿 (divided in single
// precision) and a tip per day with the date and the three values with their unit.
NorthFlowChart NorthFlowChartOf(std::vector<data_web_signal::SnNorthFundHistoryItem> history);

// A southbound point's "tradeDate": the day text before its first blank and the time text
// after it. A text without a blank is all day text, with an empty time.
struct SouthTime {
  std::wstring day;
  std::wstring time;
};
SouthTime SplitSouthTime(const std::string& trade_date);

struct SouthFlowChart {
  charts::LineChartCategoryAxis axis;
  charts::LineChartSeries series;
  charts::LineChartTips tips;
};
// |trend| as the service lists it, newest first: the first kSouthPoints points of the reversed
// list, both balances divided by 100000, a tip per point with its time and both balances with
// their unit; the axis reads the day of the oldest point, then the hours of the trading day.
SouthFlowChart SouthFlowChartOf(std::vector<data_web_signal::SnFundSouthTrendItem> trend);

}  // namespace trend
