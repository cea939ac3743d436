// SeasonData: what the industry seasonality page computes from its K-line answers, without a
// window. Each analysed year's day bars become a map of closes by calendar day (MMDD) and each
// year's month bars the monthly change and amplitude; from them come the four views the page
// shows: the day chart's lines, the month table, one day's closes over the years (the day
// popup) and one month's month-to-date curves (the floating frame).
//
// Only years inside the analysed range are kept: earlier registrations stay in force on the
// quote server until released, so their pushes may still bring other years.
//
// Thread safety: UI thread only, like the page that owns it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "data_center/structs/kline_records.h"
#include "panels/market/picking/seasonal/season_palette.h"
#include "ui/controls/chart_records.h"

namespace seasonal {

// One calendar day of one year. kNoValue in both fields: outside that year's data; -1.0 in
// both (only in a day's view over the years): the year has no bar that day.
struct SeasonDayPoint {
  double close = 0;
  double pre_close = 0;
};

using DayMap = std::map<int, SeasonDayPoint>;  // MMDD -> point

// View 1: one line per shown year, the end year thicker.
struct DayChartView {
  charts::LineChartSeries series;        // colour -> closes by calendar day
  charts::LineChartPointValues days;     // colour -> (MMDD -> close)
  std::map<DWORD, int> widths;
};

// View 2: a row per year of the range, newest first, then the minimum, maximum and average of
// each month over the values shown.
struct MonthTableView {
  struct Row {
    int year = 0;
    std::map<int, double> months;  // 1..12; a month without a value is absent
  };
  std::vector<Row> years;
  std::map<int, double> minimum, maximum, average;
};

// View 3: the closes of one calendar day, newest year first.
struct DayStatsView {
  struct Row {
    double close = -1.0;  // -1.0: no bar that day
    int year = 0;
    int colour_index = 0;
  };
  std::vector<Row> rows;
  // With no close at all the three hold the popup's "no value" marks.
  double average = 0, maximum = 0, minimum = 0;
};

// View 4: one month's curves, and the chart column of its first collected day.
struct MonthCurvesView {
  int column = 0;
  charts::LineChartSeries curves;
};

class SeasonData {
 public:
  // The years end_year - year_range + 1 .. end_year; a range below 1 analyses nothing.
  void SetRange(int end_year, int year_range);
  int end_year() const { return end_year_; }
  int year_range() const { return year_range_; }
  // Forgets every year (a new security, range or end year); the last views stay with the page.
  void Clear();

  // A day answer, bars ascending. True when the day views are to be shown again (the end
  // year's answer is in).
  bool OnDayBars(const std::vector<data_center::structs::KLineBar>& bars);
  // A month answer, bars ascending. True when the month table is to be shown again.
  bool OnMonthBars(const std::vector<data_center::structs::KLineBar>& bars);

  DayChartView DayChart(const std::set<int>& hidden_years) const;
  MonthTableView MonthTable(bool change) const;
  // |index|: the chart column, the index-th collected calendar day.
  std::optional<DayStatsView> DayStats(size_t index, const std::set<int>& hidden_years) const;
  std::optional<MonthCurvesView> MonthCurves(int month) const;
  size_t CollectedDays() const { return trade_days_.size(); }
  // The calendar day of a chart column; 0 outside.
  int DayAt(size_t index) const;

  // For tests and the bench: the derived maps.
  const std::map<int, DayMap>& year_days() const { return year_days_; }
  const std::map<int, DayMap>& filled_year_days() const { return filled_year_days_; }
  const std::map<int, std::map<int, std::vector<double>>>& month_curves() const { return month_curves_; }

 private:
  bool InRange(int year) const;
  void FillYearDays();
  void BuildDayYears();
  void BuildMonthCurves();
  uint32_t ColourOf(size_t position_from_oldest, size_t years) const;

  int end_year_ = 0;
  int year_range_ = 0;
  std::map<int, DayMap> year_days_;
  std::map<int, DayMap> filled_year_days_;
  // Per collected day (in calendar order), every answered year's point, oldest year first;
  // kept between rebuilds so its rows are reused.
  std::vector<std::vector<std::pair<int, SeasonDayPoint>>> day_years_;
  std::set<int> trade_days_;
  std::map<int, std::map<int, std::vector<double>>> month_curves_;  // month -> year -> values
  std::map<int, int> month_first_column_;
  std::map<int, std::map<int, double>> month_change_;     // year -> month -> percent
  std::map<int, std::map<int, double>> month_amplitude_;
};

}  // namespace seasonal
