/*
 * Turns web-service fund-flow records into chart values: an axis, coloured curves and one tip per
 * point. Both builders take their list by value, put it oldest first in that private copy, then
 * fill curves and tips in one loop, so an index means the same point in each. The northbound path
 * sorts by date and labels sparse ticks; the southbound path reverses the list, caps it and uses
 * fixed hour labels. No state is kept between calls.
 */
#include "panels/market/picking/trend/stock_connect_flows.h"

#include <algorithm>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "panels/market/picking/common/format_float_with_unit.h"
#include "ui/grid_models/record_cells.h"

namespace trend {

namespace {

constexpr int kTickEvery = 9;

std::wstring MonthDay(int32_t date) {
  wchar_t text[16];
  // 20261217 / 100 % 100 gives 12 and 20261217 % 100 gives 17, so the text is "12-17".
  std::swprintf(text, 16, L"%02d-%02d", date / 100 % 100, date % 100);
  return text;
}

std::wstring FullDate(int32_t date) {
  wchar_t text[24];
  std::swprintf(text, 24, L"%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// The service's yuan in 亿, divided in single precision as the chart's values always were.
double InYi(float yuan) { return static_cast<double>(yuan / 100000000.0f); }

}  // namespace

charts::LineChartTickAxis NorthTickAxis(const std::vector<int32_t>& dates) {
  charts::LineChartTickAxis axis;
  axis.title = L"时间";
  const int count = static_cast<int>(dates.size());
  for (int t = 0; t < count; ++t) {
    if (t % kTickEvery == 0) axis.ticks[t] = MonthDay(dates[t]);
    if (t == count - 1) {
      // Up to here the keys are exactly 0, 9, 18 and so on, so the newest is 9 * (size - 1). With
      // 20 days that erases 18 before 19 is set; with 19 days 18 is erased and set again.
      axis.ticks.erase(kTickEvery * (static_cast<int>(axis.ticks.size()) - 1));
      axis.ticks[t] = MonthDay(dates[t]);
    }
  }
  return axis;
}

NorthFlowChart NorthFlowChartOf(std::vector<data_web_signal::SnNorthFundHistoryItem> history) {
  // NorthTickAxis labels the last element as the latest day, so the order must be ascending before
  // dates are collected.
  std::sort(history.begin(), history.end(),
            [](const auto& a, const auto& b) { return a.tradeDate < b.tradeDate; });
  std::vector<int32_t> dates;
  std::vector<double> sh, sz, sum;
  NorthFlowChart chart;
  for (const data_web_signal::SnNorthFundHistoryItem& day : history) {
    dates.push_back(day.tradeDate);
    sh.push_back(InYi(day.netValSh));
    sz.push_back(InYi(day.netValSz));
    sum.push_back(InYi(day.netValSum));
    // Tips format the undivided amounts, since the formatter picks the unit itself.
    chart.tips.push_back(L" " + FullDate(day.tradeDate) + L"\r\n 沪股通：" + picking::FormatFloatWithUnit(day.netValSh) +
                         L"\r\n 深股通：" + picking::FormatFloatWithUnit(day.netValSz) + L"\r\n 北向资金：" +
                         picking::FormatFloatWithUnit(day.netValSum));
  }
  chart.axis = NorthTickAxis(dates);
  chart.series = {{kShanghaiFlowColor, std::move(sh)}, {kShenzhenFlowColor, std::move(sz)}, {kNorthSumColor, std::move(sum)}};
  return chart;
}

SouthTime SplitSouthTime(const std::string& trade_date) {
  const std::vector<std::string> parts = SplitString(trade_date, " ", false);
  SouthTime time;
  time.day = AnsiToWide(parts.empty() ? std::string() : parts[0]);
  if (parts.size() > 1) time.time = AnsiToWide(parts[1]);
  return time;
}

SouthFlowChart SouthFlowChartOf(std::vector<data_web_signal::SnFundSouthTrendItem> trend) {
  // Only the order is flipped, with no sort by time, so the result relies on the list arriving
  // newest first.
  std::reverse(trend.begin(), trend.end());
  SouthFlowChart chart;
  chart.axis.title = L"时间";
  if (!trend.empty()) chart.axis.labels.push_back(SplitSouthTime(trend.front().tradeDate).day);
  for (const wchar_t* hour : {L"10:00", L"11:00", L"13:00", L"14:00", L"15:00", L"16:00"}) chart.axis.labels.push_back(hour);
  // The cut comes after the reversal, so a list of 500 keeps its oldest 360 points.
  const size_t shown = std::min(trend.size(), static_cast<size_t>(kSouthPoints));
  std::vector<double> sh, sz;
  for (size_t i = 0; i < shown; ++i) {
    const data_web_signal::SnFundSouthTrendItem& point = trend[i];
    sh.push_back(point.hBalance / 100000.0);
    sz.push_back(point.zBalance / 100000.0);
    chart.tips.push_back(L" " + SplitSouthTime(point.tradeDate).time + L"\r\n 港股通(沪)：" +
                         FormatAmountWithUnit(point.hBalance) + L"\r\n 港股通(深)：" +
                         FormatAmountWithUnit(point.zBalance));
  }
  chart.series = {{kShanghaiFlowColor, std::move(sh)}, {kShenzhenFlowColor, std::move(sz)}};
  return chart;
}

}  // namespace trend
