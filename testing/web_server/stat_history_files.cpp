/*
 * Counts, for each trading day of a seeded market, how many securities rose, reached a limit,
 * broke a high or low or crossed an average, and packs the counts as gzip files.
 * StatisticsHistoryFiles is the way in: under a mutex it looks in a process-wide cache and on a
 * miss runs ComputeStatisticsHistoryFiles. That works in two passes, first from each security's
 * bars into one StatDay per date, then from the dates in ascending order into the rows of five
 * files.
 */
#include "testing/web_server/stat_history_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <vector>

#include "testing/data_files/data_file_writer.h"

namespace qrvl_testing::web {

namespace {

namespace df = data_files;

// The lookback of the new highs and lows and of the longest distribution period.
constexpr size_t kStatLookback = 20;
// No period may exceed kStatLookback, because it is subtracted from a bar index that starts there.
constexpr int kStatPeriods[3] = {1, 5, 20};
// A move of this many percent counts as the daily limit (the main boards' 10 %).
constexpr double kStatLimitPercent = 9.9;

struct StatDay {
  int32_t rising = 0, falling = 0, flat = 0;
  int32_t upper = 0, lower = 0;
  int32_t highs = 0, lows = 0;
  int32_t above = 0, below = 0;
  std::array<std::array<int32_t, 41>, 3> ranges{};  // period, then range + 20
};

double StatChangePercent(uint32_t now, uint32_t base) {
  // base becomes a double before the subtraction, so a fall gives a negative percent and not an
  // unsigned wrap: 95 against 100 gives -5. A zero base counts as no move.
  return base == 0 ? 0.0 : (static_cast<double>(now) - base) * 100.0 / base;
}

// The whole-percent range of a move, towards zero, clamped to -20..20.
int StatRangeOf(double percent) {
  // The cast drops the fraction: 1.9 gives 1, -0.5 gives 0 and -27.3 ends as -20. Adding 20 to the
  // result therefore always gives an index of 0 to 40 into StatDay::ranges.
  const int range = static_cast<int>(percent);
  return std::max(-20, std::min(20, range));
}

double StatMa5(const std::vector<market::Bar>& bars, size_t i) {
  double sum = 0;
  // Needs i of at least 4, or the unsigned start index wraps.
  for (size_t k = i - 4; k <= i; ++k) sum += bars[k].close;
  return sum / 5;
}

std::map<std::string, std::string> ComputeStatisticsHistoryFiles(const market::MarketModel& model, size_t days) {
  std::map<int32_t, StatDay> byDate;
  for (const market::Security& s : model.securities()) {
    const std::vector<market::Bar> bars = model.RecentDays(s.id, days + kStatLookback);
    // The first 20 bars serve only as history for the later ones, so a security with 20 bars or
    // fewer counts nowhere.
    for (size_t i = kStatLookback; i < bars.size(); ++i) {
      const market::Bar& bar = bars[i];
      StatDay& day = byDate[bar.time];
      const double change = StatChangePercent(bar.close, bar.pre_close);
      if (bar.close > bar.pre_close) {
        ++day.rising;
      } else if (bar.close < bar.pre_close) {
        ++day.falling;
      } else {
        ++day.flat;
      }
      day.upper += change >= kStatLimitPercent;
      day.lower += change <= -kStatLimitPercent;
      uint32_t high = 0, low = UINT32_MAX;
      // The window ends before bar i. With the bar's own high and low in it, the strict
      // comparisons below could never hold.
      for (size_t k = i - kStatLookback; k < i; ++k) {
        high = std::max(high, bars[k].high);
        low = std::min(low, bars[k].low);
      }
      day.highs += bar.high > high;
      day.lows += bar.low < low;
      const double before = StatMa5(bars, i - 1), now = StatMa5(bars, i);
      // The earlier close may equal its average but the new one must pass it, so a close that
      // merely stays above is not counted again.
      day.above += bars[i - 1].close <= before && bar.close > now;
      day.below += bars[i - 1].close >= before && bar.close < now;
      for (int p = 0; p < 3; ++p) {
        const uint32_t base = kStatPeriods[p] == 1 ? bar.pre_close : bars[i - kStatPeriods[p]].close;
        ++day.ranges[p][StatRangeOf(StatChangePercent(bar.close, base)) + 20];
      }
    }
  }
  // The newest days only: a security listed late has no older ones.
  while (byDate.size() > days) byDate.erase(byDate.begin());

  std::vector<df::UdeRow> breadth, breaks, ranges[3];
  for (const auto& [date, d] : byDate) {
    breadth.push_back({date, d.rising, d.falling, d.flat, 0, 1});
    breadth.push_back({date, d.upper, d.lower, 0, 0, 3});
    breaks.push_back({date, d.highs, d.lows, 0, 0, 7});
    breaks.push_back({date, d.above, d.below, 0, 0, 8});
    for (int p = 0; p < 3; ++p) {
      for (int r = -20; r <= 20; ++r) {
        const int32_t count = d.ranges[p][r + 20];
        if (count == 0) continue;
        // The count goes into the column for the range's sign: 7 securities at -3 give {date, 0,
        // 7, 0, -3, 0}.
        ranges[p].push_back({date, r > 0 ? count : 0, r < 0 ? count : 0, r == 0 ? count : 0, r, 0});
      }
    }
  }
  std::map<std::string, std::string> files;
  files["ude_day_900888002.dat.gz"] = df::Gzip(df::UdeBytes(breadth));
  files["ude_day_900888003.dat.gz"] = df::Gzip(df::UdeBytes(breaks));
  files["ude_percent_day_900888201.dat.gz"] = df::Gzip(df::UdeBytes(ranges[0]));
  files["ude_percent_day_900888202.dat.gz"] = df::Gzip(df::UdeBytes(ranges[1]));
  files["ude_percent_day_900888203.dat.gz"] = df::Gzip(df::UdeBytes(ranges[2]));
  return files;
}

}  // namespace

std::map<std::string, std::string> StatisticsHistoryFiles(const market::MarketModel& model, size_t days) {
  static std::mutex mutex;
  // Keyed by what makes a market, not by its address: a test's own model may come and go.
  static std::map<std::tuple<uint64_t, int32_t, size_t, size_t>, std::map<std::string, std::string>> made;
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_tuple(model.seed(), model.trade_date(), model.securities().size(), days);
  auto it = made.find(key);
  // The files are computed while the lock is held, so callers arriving together wait and the work
  // is done once per key. Each caller gets a copy of the cached map.
  if (it == made.end()) it = made.emplace(key, ComputeStatisticsHistoryFiles(model, days)).first;
  return it->second;
}

}  // namespace qrvl_testing::web
