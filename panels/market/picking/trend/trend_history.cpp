/*
 * Turns statistics records into the data of two history charts: bars of counts per price range and
 * curves of two counts with their difference. Both builders pick the newest days, put them oldest
 * first, write a tip per day and pass the dates to DateLabels for the axis. Nothing is kept
 * between calls, so the result depends on the arguments alone.
 */
#include "panels/market/picking/trend/trend_history.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace trend {

namespace {

// These three colours are also the keys of the series map, so a caller finds a curve by its colour
// and they must stay distinct.
constexpr DWORD kNetColor = 0xff687bf2;
constexpr DWORD kFirstColor = 0xffea2827;
constexpr DWORD kSecondColor = 0xff22ab37;

// Range 20 down to -20.
constexpr DWORD kRangeColors[41] = {
    0xffc32f21, 0xffee5243, 0xffff7f72, 0xffffb1a9, 0xff696002, 0xffab9f1f, 0xfff1ff4f, 0xffeeff8d, 0xffd46500,
    0xffff891e, 0xffffaa5d, 0xffffc38c, 0xff91760a, 0xffc49d00, 0xffffd631, 0xffffe88b, 0xffab1f4a, 0xfff51f60,
    0xffff144b, 0xffff3e6b, 0xffff983a, 0xffb463ff, 0xff8f1ef7, 0xff5f00b8, 0xff461674, 0xff44d6ff, 0xff00abdb,
    0xff3582e6, 0xff147aff, 0xff2967b6, 0xff004eb3, 0xff00b38f, 0xff016d64, 0xff459383, 0xff008369, 0xff42ff61,
    0xff02ff2b, 0xff4c9c4a, 0xff00ae1c, 0xff00a81b, 0xff006c05,
};

}  // namespace

// Ranges beyond 20 either way take the end colours, which also keeps the index inside the table.
DWORD RangeColor(int32_t range) {
  const int32_t clamped = std::max(-20, std::min(20, range));
  // The table starts at the top range: 20 gives index 0, 0 gives 20, -7 gives 27 and -20 gives 40.
  return kRangeColors[20 - clamped];
}

// Returns one label per date, empty where the month has not changed, so labels and points share an
// index. Dates are yyyymmdd numbers and should be in order.
std::vector<std::wstring> DateLabels(const std::vector<int32_t>& dates) {
  std::vector<std::wstring> labels;
  labels.reserve(dates.size());
  int32_t lastMonth = -1, lastYear = -1;
  for (int32_t date : dates) {
    // The month keeps its year, 20251201 becoming 202512, so the same month of two years counts as
    // a change.
    const int32_t month = date / 100, year = date / 10000;
    wchar_t buf[16] = L"";
    if (month != lastMonth) {
      // A new year's label replaces the month: 20260105 after 20251231 reads 2026, and 20260202
      // then reads 02.
      if (year != lastYear) {
        std::swprintf(buf, 16, L"%04d", year);
      } else {
        std::swprintf(buf, 16, L"%02d", month % 100);
      }
    }
    lastMonth = month;
    lastYear = year;
    labels.emplace_back(buf);
  }
  return labels;
}

charts::BarChartData RangeDistribution(const std::map<int32_t, std::vector<data_center::UdeRecord>>& byDate,
                                       int days) {
  struct Day {
    int32_t date;
    std::wstring tip;
    std::map<int, charts::BarSegmentColors> segments;
  };
  std::vector<Day> shown;
  int64_t largest = 0;
  int taken = 0;
  // Walks back from the newest date. A date with no records gets no bar but still uses up one of
  // the days.
  for (auto it = byDate.rbegin(); it != byDate.rend() && taken < days; ++it, ++taken) {
    if (it->second.empty()) continue;
    Day day{it->first, {}, {}};
    int32_t rising = 0, falling = 0, flat = 0;
    for (const data_center::UdeRecord& r : it->second) {
      const int32_t range = data_center::UdeRangeIndex(r);
      int32_t value = 0;
      if (range > 0) {
        value = data_center::UdeFirstCount(r);
        rising += value;
      } else if (range < 0) {
        // Falling counts go below the axis, so the segment value is negative while the tip's total
        // stays positive.
        value = -data_center::UdeSecondCount(r);
        falling += data_center::UdeSecondCount(r);
      } else {
        value = data_center::UdeThirdCount(r);
        flat += value;
      }
      largest = std::max<int64_t>(largest, std::llabs(static_cast<int64_t>(value)));
      // Segments are keyed by value, and emplace keeps the first: counts of 500 in ranges 7 and 19
      // leave one segment in the colour of 7, though both add to the rising total of 1000.
      day.segments.emplace(value, charts::BarSegmentColors{RangeColor(range), 0});
    }
    wchar_t tip[128];
    std::swprintf(tip, 128, L"%d\r\n涨：%d\r\n跌：%d\r\n平：%d", it->first, rising, falling, flat);
    day.tip = tip;
    shown.push_back(std::move(day));
  }
  std::reverse(shown.begin(), shown.end());
  std::vector<int32_t> dates;
  for (const Day& d : shown) dates.push_back(d.date);
  const std::vector<std::wstring> labels = DateLabels(dates);

  charts::BarChartData data;
  // The same limit on both sides keeps zero in the middle of the chart.
  data.minValue = -static_cast<double>(largest);
  data.maxValue = static_cast<double>(largest);
  for (size_t i = 0; i < shown.size(); ++i) {
    data.items.push_back(charts::BarChartItem{shown[i].tip, labels[i], L"", std::move(shown[i].segments)});
  }
  return data;
}

// Kinds other than 1 to 3 get the rising and falling names.
BreadthNames BreadthNamesOf(int kind) {
  switch (kind) {
    case 1:
      return {L"涨停", L"跌停"};
    case 2:
      return {L"创新高", L"创新低"};
    case 3:
      return {L"上穿MA5", L"下穿MA5"};
    default:
      return {L"上涨", L"下跌"};
  }
}

BreadthTrend BreadthTrendOf(const std::vector<data_center::UdeRecord>& list, int points, const BreadthNames& names) {
  // A negative number of points counts as 0 and a large one as the whole list, so the subtraction
  // below cannot wrap. With 5 records and 3 points, from is 2.
  const size_t count = std::min(list.size(), static_cast<size_t>(std::max(0, points)));
  const size_t from = list.size() - count;
  BreadthTrend trend;
  trend.axis.title = L"时间";
  std::vector<int32_t> dates;
  std::vector<double>& net = trend.series[kNetColor];
  std::vector<double>& first = trend.series[kFirstColor];
  std::vector<double>& second = trend.series[kSecondColor];
  // Takes the tail of the list as the newest records, which requires the list to be oldest first.
  for (size_t i = from; i < list.size(); ++i) {
    const data_center::UdeRecord& r = list[i];
    const int32_t a = data_center::UdeFirstCount(r), b = data_center::UdeSecondCount(r);
    net.push_back(static_cast<double>(a) - b);
    first.push_back(a);
    second.push_back(b);
    dates.push_back(r.key);
    wchar_t tip[160];
    std::swprintf(tip, 160, L"%d\r\n%ls：%d\r\n%ls：%d\r\n净值：%d", r.key, names.first, a, names.second, b, a - b);
    trend.tips.emplace_back(tip);
  }
  trend.axis.labels = DateLabels(dates);
  return trend;
}

}  // namespace trend
