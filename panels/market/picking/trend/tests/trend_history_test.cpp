// The market-trend page's history charts from statistics records as the files hold them: the
// change-distribution bars and the breadth curves, their tips and date labels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data_center/blocks/record_file_parsers.h"
#include "panels/market/picking/trend/trend_history.h"
#include "testing/data_files/data_file_writer.h"

namespace {

namespace files = qrvl_testing::data_files;
using Records = std::vector<data_center::UdeRecord>;

// The rows through the file layout and the store's parser, as the page gets them.
Records Parsed(const std::vector<files::UdeRow>& rows) {
  const std::string bytes = files::UdeBytes(rows);
  return data_center::ParseUdeRecords(bytes.data(), bytes.size());
}

std::map<int32_t, Records> ByDate(const std::vector<files::UdeRow>& rows) {
  std::map<int32_t, Records> byDate;
  for (const data_center::UdeRecord& r : Parsed(rows)) byDate[r.key].push_back(r);
  return byDate;
}

std::map<int, DWORD> ColoursOf(const charts::BarChartItem& item) {
  std::map<int, DWORD> colours;
  for (const auto& [value, c] : item.segments) colours[value] = c.fillColor;
  return colours;
}

TEST(TrendHistoryTest, DateLabelsNameTheYearThenTheMonths) {
  EXPECT_EQ((std::vector<std::wstring>{L"2025", L"", L"12", L"", L"2026", L"02", L""}),
            trend::DateLabels({20251128, 20251130, 20251201, 20251231, 20260105, 20260202, 20260203}));
  // The first point is always the year's, whatever day of the month it is.
  EXPECT_EQ((std::vector<std::wstring>{L"2026", L""}), trend::DateLabels({20260317, 20260318}));
}

TEST(TrendHistoryTest, RangeDistributionBars) {
  std::vector<files::UdeRow> rows;
  // 20 dates from 20261101 on, each with a rising, a flat and a falling range.
  for (int d = 0; d < 25; ++d) {
    const int32_t date = 20261101 + d;
    rows.push_back({date, 100 + d, 0, 0, 3, 0});
    rows.push_back({date, 0, 0, 40, 0, 0});
    rows.push_back({date, 0, 70, 0, -25, 0});
  }
  // The newest day: two rising ranges with one count keep the first one's colour; the largest
  // bar of all the days shown sets the scale.
  rows.push_back({20261201, 500, 0, 0, 7, 0});
  rows.push_back({20261201, 500, 0, 0, 19, 0});
  rows.push_back({20261201, 0, 900, 0, -1, 0});
  const charts::BarChartData data = trend::RangeDistribution(ByDate(rows), 20);

  ASSERT_EQ(20u, data.items.size());
  EXPECT_DOUBLE_EQ(-900, data.minValue);
  EXPECT_DOUBLE_EQ(900, data.maxValue);
  const charts::BarChartItem& oldest = data.items.front();
  EXPECT_EQ(L"20261107\r\n涨：106\r\n跌：70\r\n平：40", oldest.tipText);
  EXPECT_EQ(L"2026", oldest.label);
  EXPECT_EQ((std::map<int, DWORD>{{-70, 0xff006c05}, {40, 0xffff983a}, {106, 0xfff51f60}}), ColoursOf(oldest));
  EXPECT_EQ(L"", data.items[1].label);
  const charts::BarChartItem& newest = data.items.back();
  EXPECT_EQ(L"12", newest.label);
  EXPECT_EQ(L"20261201\r\n涨：1000\r\n跌：900\r\n平：0", newest.tipText);
  EXPECT_EQ((std::map<int, DWORD>{{-900, 0xffb463ff}, {500, 0xffc49d00}}), ColoursOf(newest));
}

TEST(TrendHistoryTest, ADateWithoutRecordsGetsNoBar) {
  std::map<int32_t, Records> byDate = ByDate({{20261201, 5, 0, 0, 1, 0}, {20261203, 0, 6, 0, -2, 0}});
  byDate[20261202];
  const charts::BarChartData data = trend::RangeDistribution(byDate, 20);
  ASSERT_EQ(2u, data.items.size());
  EXPECT_EQ(L"20261201\r\n涨：5\r\n跌：0\r\n平：0", data.items[0].tipText);
  EXPECT_EQ(L"20261203\r\n涨：0\r\n跌：6\r\n平：0", data.items[1].tipText);
}

TEST(TrendHistoryTest, BreadthCurves) {
  std::vector<files::UdeRow> rows;
  for (int d = 0; d < 5; ++d) rows.push_back({20261125 + d, 1000 + d, 2000, 0, 0, 7});
  const Records list = Parsed(rows);
  const struct {
    int points;
    size_t shown;
  } kCases[] = {{3, 3}, {20, 5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.points);
    const trend::BreadthTrend t = trend::BreadthTrendOf(list, c.points, trend::BreadthNamesOf(2));
    EXPECT_EQ(L"时间", t.axis.title);
    ASSERT_EQ(c.shown, t.axis.labels.size());
    ASSERT_EQ(c.shown, t.tips.size());
    EXPECT_EQ(L"2026", t.axis.labels.front());
    const std::vector<double>& net = t.series.at(0xff687bf2);
    const std::vector<double>& first = t.series.at(0xffea2827);
    const std::vector<double>& second = t.series.at(0xff22ab37);
    // The newest records, oldest first.
    EXPECT_DOUBLE_EQ(1004, first.back());
    EXPECT_DOUBLE_EQ(1005 - static_cast<double>(c.shown), first.front());
    EXPECT_DOUBLE_EQ(2000, second.back());
    EXPECT_DOUBLE_EQ(-996, net.back());
    EXPECT_EQ(L"20261129\r\n创新高：1004\r\n创新低：2000\r\n净值：-996", t.tips.back());
  }
}

TEST(TrendHistoryTest, RangeColoursHoldAtBothEnds) {
  EXPECT_EQ(0xffc32f21u, trend::RangeColor(20));
  EXPECT_EQ(0xffc32f21u, trend::RangeColor(31));
  EXPECT_EQ(0xffff983au, trend::RangeColor(0));
  EXPECT_EQ(0xff3582e6u, trend::RangeColor(-7));
  EXPECT_EQ(0xff006c05u, trend::RangeColor(-20));
  EXPECT_EQ(0xff006c05u, trend::RangeColor(-99));
}

}  // namespace
