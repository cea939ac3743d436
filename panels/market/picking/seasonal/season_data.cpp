/*
 * Turns K-line answers, one year at a time, into the values of the chart, table and popup.
 * OnDayBars stores a year's closes and widens the shared set trade_days_; once the end year is in,
 * each accepted day answer rebuilds the filled maps first, because the month curves are read from
 * them. After filling, each year has a point for every collected day, so a position in trade_days_
 * is the same chart column in all years. Month answers take a separate path through OnMonthBars to
 * MonthTable. SetRange has to come before the answers, since years outside the range are dropped.
 */
#include "panels/market/picking/seasonal/season_data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace seasonal {

namespace {
constexpr int kEndYearWidth = 2;
}  // namespace

void SeasonData::SetRange(int end_year, int year_range) {
  end_year_ = end_year;
  year_range_ = year_range;
}

void SeasonData::Clear() {
  year_days_.clear();
  filled_year_days_.clear();
  trade_days_.clear();
  month_change_.clear();
  month_amplitude_.clear();
  month_curves_.clear();
  month_first_column_.clear();
}

// Both ends count: an end year of 2026 with a range of 3 accepts 2024, 2025 and 2026.
bool SeasonData::InRange(int year) const {
  return year_range_ >= 1 && year <= end_year_ && year > end_year_ - year_range_;
}

bool SeasonData::OnDayBars(const std::vector<data_center::structs::KLineBar>& bars) {
  if (bars.empty()) return false;
  // Bars ascend, so the last one names the answer's year: 20261218 / 10000 is 2026.
  const int year = bars.back().iDate / 10000;
  if (!InRange(year)) return false;
  DayMap day;
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    // The newest day of the year before still counts as a collected day.
    trade_days_.insert(it->iDate % 10000);
    if (it->iDate / 10000 != year) break;
    day[it->iDate % 10000] = SeasonDayPoint{it->dClose, it->dPreClose};
  }
  // A repeated answer replaces the year's map, while the days it added to trade_days_ stay.
  year_days_[year] = std::move(day);
  // Years that arrive before the end year are kept and wait; the end year's answer then builds
  // them together.
  if (year_days_.count(end_year_) == 0) return false;
  FillYearDays();
  BuildDayYears();
  BuildMonthCurves();
  return true;
}

bool SeasonData::OnMonthBars(const std::vector<data_center::structs::KLineBar>& bars) {
  if (bars.empty()) return false;
  const int year = bars.back().iDate / 10000;
  if (!InRange(year)) return false;
  std::map<int, double> change, amplitude;
  // The oldest bar serves only as a base, so January needs the December bar before it. After a
  // close of 100, a month with close 110, high 112 and low 98 gives a change of 10 and an
  // amplitude of 14.
  for (size_t i = bars.size() - 1; i > 0 && bars[i].iDate / 10000 == year; --i) {
    const data_center::structs::KLineBar& b = bars[i];
    const double base = bars[i - 1].dClose;
    // A month after a close of 0 has no change to show.
    if (base == 0) continue;
    const int month = b.iDate % 10000 / 100;
    change[month] = (b.dClose - base) / base * 100;
    amplitude[month] = (b.dHigh - b.dLow) / base * 100;
  }
  month_change_[year] = std::move(change);
  month_amplitude_[year] = std::move(amplitude);
  return month_change_.count(end_year_) && month_amplitude_.count(end_year_);
}

// Works on a copy because BuildDayYears needs year_days_ unfilled to tell a holiday from a traded
// day.
void SeasonData::FillYearDays() {
  filled_year_days_ = year_days_;
  // Each year fills on its own, ascending over the collected days, so one walk along both
  // sorted sets does it; a fill counts as the year's own day for the days after it.
  for (auto& [year, m] : filled_year_days_) {
    auto at = m.begin();  // the first of the year's days not before d
    const SeasonDayPoint* before = nullptr;  // the year's point on the collected day before d
    for (int d : trade_days_) {
      while (at != m.end() && at->first < d) ++at;
      if (at != m.end() && at->first == d) {
        before = &at->second;
        ++at;
        continue;
      }
      // Days before the year's first bar or after its last get kNoValue. Once one leading day is
      // inserted it becomes m.begin(), so the next leading day counts as inside and copies that
      // kNoValue, with the same result. Inserting into a std::map leaves iterators and pointers
      // valid, so at and before survive the fills.
      const bool inside = !m.empty() && m.begin()->first < d && at != m.end();
      if (!inside) {
        before = &m.emplace_hint(at, d, SeasonDayPoint{kNoValue, kNoValue})->second;
        continue;
      }
      // A holiday of this year inside its trading: the day before it.
      if (before != nullptr) before = &m.emplace_hint(at, d, *before)->second;
    }
  }
}

void SeasonData::BuildDayYears() {
  day_years_.resize(trade_days_.size());
  std::vector<DayMap::const_iterator> walkers;
  // One iterator per year, moving only forward as the days ascend, which saves a map lookup for
  // each year and day.
  for (const auto& [year, m] : year_days_) walkers.push_back(m.begin());
  size_t column = 0;
  for (int d : trade_days_) {
    std::vector<std::pair<int, SeasonDayPoint>>& years = day_years_[column++];
    years.clear();
    size_t i = 0;
    for (const auto& [year, m] : year_days_) {
      DayMap::const_iterator& it = walkers[i++];
      while (it != m.end() && it->first < d) ++it;
      const bool traded = it != m.end() && it->first == d;
      years.emplace_back(year, traded ? it->second : SeasonDayPoint{-1.0, -1.0});
    }
  }
}

void SeasonData::BuildMonthCurves() {
  month_curves_.clear();
  month_first_column_.clear();
  for (const auto& [year, m] : filled_year_days_) {
    // A month's base is the pre-close of its first day that has one, and that day is plotted at 0.
    // With a base of 100, a later close of 103 gives 3.
    std::map<int, double> base;
    int position = 0;
    std::vector<double>* curve = nullptr;
    int curve_month = -1;
    for (const auto& [d, point] : m) {
      const int month = d / 100;
      if (month != curve_month) {
        curve = &month_curves_[month][year];
        curve_month = month;
      }
      double value = kNoValue;
      auto b = base.find(month);
      if (b != base.end()) {
        // A base of 0 gives no percentage.
        if (point.close != kNoValue && b->second != 0) value = (point.close - b->second) / std::fabs(b->second) * 100;
      } else {
        if (point.pre_close != kNoValue) {
          base[month] = point.pre_close;
          value = point.pre_close != 0 ? 0.0 : kNoValue;
        }
        // emplace keeps the first position stored, so later days and years do not move the month's
        // column.
        month_first_column_.emplace(month, position);
      }
      // A day without a value is pushed too, or the points after it would slip a column.
      curve->push_back(value);
      ++position;
    }
  }
}

// The newest year takes palette entry 0: of three years, position 0 gives k = 2 and position 2
// gives k = 0. The position must be below years, or the unsigned subtraction wraps.
uint32_t SeasonData::ColourOf(size_t position_from_oldest, size_t years) const {
  const size_t k = years - position_from_oldest - 1;
  return k < kSeasonPalette.size() ? kSeasonPalette[k] : kSeasonPalette.back();
}

DayChartView SeasonData::DayChart(const std::set<int>& hidden_years) const {
  DayChartView view;
  size_t i = 0;
  const size_t n = filled_year_days_.size();
  for (const auto& [year, m] : filled_year_days_) {
    // The colour is taken before the hidden check, so hiding one year does not recolour the
    // others.
    const uint32_t colour = ColourOf(i++, n);
    if (hidden_years.count(year)) continue;
    std::vector<double>& values = view.series[colour];
    std::map<int, double>& days = view.days[colour];
    values.reserve(m.size());
    for (const auto& [d, point] : m) {
      values.push_back(point.close);
      days.emplace_hint(days.end(), d, point.close);
    }
    if (year == end_year_) view.widths[colour] = kEndYearWidth;
  }
  return view;
}

MonthTableView SeasonData::MonthTable(bool change) const {
  const auto& source = change ? month_change_ : month_amplitude_;
  MonthTableView view;
  std::map<int, double> sum;
  std::map<int, int> count;
  for (int year = end_year_; year > end_year_ - year_range_; --year) {
    MonthTableView::Row row;
    row.year = year;
    auto it = source.find(year);
    if (it != source.end()) {
      for (const auto& [month, value] : it->second) {
        if (month < 1 || month > 12) continue;
        row.months[month] = value;
        auto lo = view.minimum.find(month);
        if (lo == view.minimum.end() || value < lo->second) view.minimum[month] = value;
        auto hi = view.maximum.find(month);
        if (hi == view.maximum.end() || value > hi->second) view.maximum[month] = value;
        sum[month] += value;
        ++count[month];
      }
    }
    // A year without an answer still gets its row, with no months in it.
    view.years.push_back(std::move(row));
  }
  // Divides by the number of years that have the month: 10 and 20 from two years of a three-year
  // range average 15, not 10.
  for (const auto& [month, total] : sum) view.average[month] = total / count[month];
  return view;
}

int SeasonData::DayAt(size_t index) const {
  if (index >= trade_days_.size()) return 0;
  return *std::next(trade_days_.begin(), static_cast<std::ptrdiff_t>(index));
}

std::optional<DayStatsView> SeasonData::DayStats(size_t index, const std::set<int>& hidden_years) const {
  if (index >= trade_days_.size() || index >= day_years_.size()) return std::nullopt;
  const std::vector<std::pair<int, SeasonDayPoint>>& years = day_years_[index];
  DayStatsView view;
  double sum = 0;
  int counted = 0;
  view.maximum = DBL_MIN;
  view.minimum = DBL_MAX;
  int k = 0;
  // k also advances over hidden years, so a row's colour index matches the year's line in
  // DayChart.
  for (auto it = years.rbegin(); it != years.rend(); ++it, ++k) {
    if (hidden_years.count(it->first)) continue;
    const double close = it->second.close;
    view.rows.push_back(DayStatsView::Row{close, it->first, k});
    // A year without a bar keeps its row but stays out of the figures: closes of 10, -1 and 20
    // average 15.
    if (close == -1.0) continue;
    sum += close;
    ++counted;
    view.maximum = std::max(view.maximum, close);
    view.minimum = std::min(view.minimum, close);
  }
  view.average = counted ? sum / counted : DBL_MIN;
  return view;
}

std::optional<MonthCurvesView> SeasonData::MonthCurves(int month) const {
  auto first = month_first_column_.find(month);
  auto curves = month_curves_.find(month);
  if (first == month_first_column_.end() || curves == month_curves_.end()) return std::nullopt;
  MonthCurvesView view;
  view.column = first->second;
  size_t i = 0;
  // Filling gives each year a curve in every collected month, so n equals DayChart's year count
  // and the colours agree.
  const size_t n = curves->second.size();
  for (const auto& [year, values] : curves->second) view.curves[ColourOf(i++, n)] = values;
  return view;
}

}  // namespace seasonal
