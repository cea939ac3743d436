// The seasonality data: the years' bars turned into the maps and the four views, and the years
// and closes it refuses.
#include "panels/market/picking/seasonal/season_data.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using data_center::structs::KLineBar;
using seasonal::kNoValue;
using seasonal::kSeasonPalette;
using seasonal::SeasonData;

KLineBar Bar(int date, double close, double pre_close = 0, double high = 0, double low = 0) {
  KLineBar b;
  b.iDate = date;
  b.dClose = close;
  b.dPreClose = pre_close == 0 ? close : pre_close;
  b.dHigh = high;
  b.dLow = low;
  return b;
}

// Day bars of `year` on the given calendar days, each closing at 10 + its position.
std::vector<KLineBar> Days(int year, const std::vector<int>& month_days, double first_close = 10) {
  std::vector<KLineBar> bars;
  for (size_t i = 0; i < month_days.size(); ++i)
    bars.push_back(Bar(year * 10000 + month_days[i], first_close + static_cast<double>(i), first_close + static_cast<double>(i) - 1));
  return bars;
}

TEST(SeasonDataTest, DayAnswersFillTheirYearAndTheCollectedDays) {
  SeasonData data;
  data.SetRange(2024, 3);
  // The answer of 2024 reaches back into 2023: its newest day of 2023 is collected, no more.
  std::vector<KLineBar> y2024 = {Bar(20231228, 9), Bar(20231229, 9.5)};
  for (const KLineBar& b : Days(2024, {102, 103, 104, 614})) y2024.push_back(b);
  EXPECT_TRUE(data.OnDayBars(y2024));
  EXPECT_EQ(data.year_days().at(2024).size(), 4u);
  EXPECT_EQ(data.CollectedDays(), 5u);  // 0102 0103 0104 0614 and 1229
  EXPECT_EQ(data.DayAt(4), 1229);
  EXPECT_EQ(data.DayAt(5), 0);

  // 2023 starts on 0104 and takes a holiday on 0614's week: 0102 and 0103 are before its first
  // bar, 0614 lies between two of its days and repeats the day before.
  EXPECT_TRUE(data.OnDayBars(Days(2023, {104, 612, 615, 1229})));
  const seasonal::DayMap& filled = data.filled_year_days().at(2023);
  EXPECT_EQ(filled.at(102).close, kNoValue);
  EXPECT_EQ(filled.at(103).close, kNoValue);
  EXPECT_EQ(filled.at(614).close, filled.at(612).close);
  EXPECT_EQ(data.year_days().at(2023).count(614), 0u) << "the unfilled map keeps what traded";
  // Days after a year's last bar (the rest of this year) carry the mark too.
  EXPECT_EQ(data.filled_year_days().at(2024).at(1229).close, kNoValue);
}

TEST(SeasonDataTest, NothingIsShownBeforeTheEndYearAndOtherYearsAreRefused) {
  SeasonData data;
  data.SetRange(2024, 2);
  EXPECT_FALSE(data.OnDayBars(Days(2023, {102, 103}))) << "the end year's answer is not in yet";
  EXPECT_TRUE(data.OnDayBars(Days(2024, {102, 103})));
  // Earlier registrations keep pushing other years: 25 years of pushes change nothing and read
  // no colour outside the palette.
  for (int year = 1990; year < 2015; ++year) EXPECT_FALSE(data.OnDayBars(Days(year, {102})));
  EXPECT_FALSE(data.OnDayBars(Days(2025, {102})));
  EXPECT_FALSE(data.OnMonthBars({Bar(20191231, 10), Bar(20200131, 11)}));
  EXPECT_EQ(data.year_days().size(), 2u);
  EXPECT_EQ(data.DayChart({}).series.size(), 2u);
}

TEST(SeasonDataTest, MonthBarsGiveChangeAndAmplitudeAgainstTheMonthBefore) {
  SeasonData data;
  data.SetRange(2024, 2);
  // December 2022 to December 2023: twelve months; December 2022 only serves as the base.
  std::vector<KLineBar> y2023 = {Bar(20221230, 10)};
  for (int m = 1; m <= 12; ++m) y2023.push_back(Bar(20230000 + m * 100 + 28, 10 + m, 0, 12 + m, 9 + m));
  EXPECT_FALSE(data.OnMonthBars(y2023));
  // This year's bars from June of last year: January to June; a month after a close of 0 has
  // no value instead of an infinite one.
  std::vector<KLineBar> y2024 = {Bar(20230630, 20), Bar(20231229, 20), Bar(20240131, 22, 0, 23, 19), Bar(20240229, 0),
                                 Bar(20240329, 5), Bar(20240430, 5), Bar(20240531, 5), Bar(20240628, 6)};
  EXPECT_TRUE(data.OnMonthBars(y2024));
  const seasonal::MonthTableView change = data.MonthTable(true);
  ASSERT_EQ(change.years.size(), 2u);
  EXPECT_EQ(change.years[0].year, 2024);
  EXPECT_EQ(change.years[0].months.size(), 5u) << "March, after February's close of 0, has none";
  EXPECT_DOUBLE_EQ(change.years[0].months.at(1), 10.0);
  EXPECT_DOUBLE_EQ(change.years[0].months.at(2), -100.0);
  EXPECT_EQ(change.years[0].months.count(3), 0u);
  EXPECT_DOUBLE_EQ(change.years[0].months.at(6), 20.0);
  EXPECT_EQ(change.years[1].months.size(), 12u);
  EXPECT_DOUBLE_EQ(change.years[1].months.at(1), 10.0);  // 10 -> 11
  // Both years show January: the summaries run over both.
  EXPECT_DOUBLE_EQ(change.minimum.at(1), 10.0);
  EXPECT_DOUBLE_EQ(change.average.at(2), (-100.0 + (12.0 - 11.0) / 11.0 * 100) / 2);
  EXPECT_EQ(change.average.count(3), 1u) << "2023's March alone";
  const seasonal::MonthTableView amplitude = data.MonthTable(false);
  EXPECT_DOUBLE_EQ(amplitude.years[0].months.at(1), (23.0 - 19.0) / 20.0 * 100);
}

TEST(SeasonDataTest, MonthCurvesStartAtZeroAndMarkDaysWithoutData) {
  SeasonData data;
  data.SetRange(2024, 2);
  // 2024: March from 10 (the close before its first day) to 11, back to 10.
  std::vector<KLineBar> y2024 = {Bar(20240301, 10.5, 10), Bar(20240304, 11, 10.5), Bar(20240305, 10, 11)};
  // 2023 has no data before 0305 and a close before its first March day of 0.
  std::vector<KLineBar> y2023 = {Bar(20230305, 4, 0.000001), Bar(20230306, 5, 4)};
  y2023[0].dPreClose = 0;
  EXPECT_FALSE(data.OnDayBars(y2023));
  EXPECT_TRUE(data.OnDayBars(y2024));
  const auto view = data.MonthCurves(3);
  ASSERT_TRUE(view.has_value());
  EXPECT_EQ(view->column, 0);
  const std::vector<double>& now = view->curves.at(kSeasonPalette[0]);
  ASSERT_EQ(now.size(), 4u);  // 0301 0304 0305 0306
  EXPECT_DOUBLE_EQ(now[0], 0.0);
  EXPECT_DOUBLE_EQ(now[1], 10.0);
  EXPECT_DOUBLE_EQ(now[2], 0.0) << "back at the close before the month";
  EXPECT_EQ(now[3], kNoValue) << "after the year's last bar";
  const std::vector<double>& before = view->curves.at(kSeasonPalette[1]);
  EXPECT_EQ(before[0], kNoValue);
  EXPECT_EQ(before[1], kNoValue);
  // A base of 0: no percentage on any of its days.
  EXPECT_EQ(before[2], kNoValue);
  EXPECT_EQ(before[3], kNoValue);
  EXPECT_FALSE(data.MonthCurves(4).has_value());
}

TEST(SeasonDataTest, TheNewestYearTakesTheFirstColourInEveryView) {
  SeasonData data;
  data.SetRange(2024, 10);
  for (int year = 2015; year <= 2024; ++year) data.OnDayBars(Days(year, {301, 302}, year - 2000));
  const seasonal::DayChartView chart = data.DayChart({});
  ASSERT_EQ(chart.series.size(), 10u);
  EXPECT_EQ(chart.series.at(0xFFB463FF).front(), 24.0);
  EXPECT_EQ(chart.series.at(0xFFFF8581).front(), 15.0);
  EXPECT_EQ(chart.widths, (std::map<DWORD, int>{{0xFFB463FF, 2}}));
  EXPECT_EQ(chart.days.at(0xFFB463FF).at(302), 25.0);
  const auto curves = data.MonthCurves(3);
  ASSERT_TRUE(curves.has_value());
  EXPECT_EQ(curves->curves.count(0xFFFF8581), 1u);
  // The popup: newest first, 2015 with colour 9; a hidden year keeps its place in the colours.
  const auto day = data.DayStats(1, {2023});
  ASSERT_TRUE(day.has_value());
  ASSERT_EQ(day->rows.size(), 9u);
  EXPECT_EQ(day->rows[0].year, 2024);
  EXPECT_EQ(day->rows[0].colour_index, 0);
  EXPECT_EQ(day->rows[1].year, 2022);
  EXPECT_EQ(day->rows[1].colour_index, 2);
  EXPECT_EQ(day->rows.back().colour_index, 9);
  EXPECT_DOUBLE_EQ(day->maximum, 25.0);
  EXPECT_DOUBLE_EQ(day->minimum, 16.0);
  // The chart leaves a hidden year's line out.
  EXPECT_EQ(data.DayChart({2015}).series.count(0xFFFF8581), 0u);
}

TEST(SeasonDataTest, ADayNoYearTradedOnHasNoSummary) {
  SeasonData data;
  data.SetRange(2024, 2);
  data.OnDayBars(Days(2023, {102}));
  data.OnDayBars(Days(2024, {103}));
  // 0102: 2024 has no bar; 2023 does. Hiding 2023 leaves a row without a close.
  const auto view = data.DayStats(0, {2023});
  ASSERT_TRUE(view.has_value());
  ASSERT_EQ(view->rows.size(), 1u);
  EXPECT_EQ(view->rows[0].close, -1.0);
  EXPECT_EQ(view->average, DBL_MIN);
  EXPECT_EQ(view->maximum, DBL_MIN);
  EXPECT_EQ(view->minimum, DBL_MAX);
  EXPECT_FALSE(data.DayStats(2, {}).has_value());
}

}  // namespace
