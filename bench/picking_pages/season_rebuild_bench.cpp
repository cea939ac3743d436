// The seasonality page's rebuild after a day answer over 20 years of 250 days (fill, transpose,
// month curves, the chart's lines): under 2 ms. Anchor in the same run: a plain copy of the
// maps the rebuild makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/common/median_reporter.h"
#include "panels/market/picking/seasonal/season_data.h"

namespace {

constexpr int kEndYear = 2024;
constexpr int kYears = 20;

// 250 weekdays of a year from 2 January, closes on a slow walk.
std::vector<data_center::structs::KLineBar> YearBars(int year) {
  std::vector<data_center::structs::KLineBar> bars;
  // February has 28 days in every year, so 29 February gets no bar even in a leap year.
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A rough weekday for 1 January, where 5 and 6 are the weekend. 2024 gives 2530 % 7 = 3, so 2
  // January is 4 and gets a bar, while 3 and 4 January are skipped.
  int weekday = (year * 5 / 4) % 7;
  double close = 10 + year % 7;
  for (int m = 1; m <= 12 && bars.size() < 250; ++m) {
    // The weekday moves on in the loop header so that skipped days count too, and it runs on from
    // one month into the next. The cap of 250 bars is reached in December.
    for (int d = 1; d <= kMonthDays[m - 1] && bars.size() < 250; ++d, weekday = (weekday + 1) % 7) {
      if (weekday >= 5 || (m == 1 && d == 1)) continue;
      data_center::structs::KLineBar b;
      b.iDate = year * 10000 + m * 100 + d;
      // Taken before the step below, so each bar's previous close equals the close of the bar
      // before it, across months as well.
      b.dPreClose = close;
      close *= 1 + ((b.iDate * 2654435761u) % 2001 - 1000) / 100000.0;
      b.dClose = close;
      bars.push_back(b);
    }
  }
  return bars;
}

seasonal::SeasonData& Loaded() {
  // Loaded once and shared by both benchmarks, so the anchor copies the same maps that the rebuild
  // works on.
  static seasonal::SeasonData data = [] {
    seasonal::SeasonData d;
    d.SetRange(kEndYear, kYears);
    // The range is set before the first answer. The years run from 2024 - 20 + 1 = 2005 to 2024,
    // both included.
    for (int y = kEndYear - kYears + 1; y <= kEndYear; ++y) d.OnDayBars(YearBars(y));
    return d;
  }();
  return data;
}

// Built on the first call and then kept, so later passes do not time the making of the bars.
const std::vector<data_center::structs::KLineBar>& EndYearBars() {
  static const std::vector<data_center::structs::KLineBar> bars = YearBars(kEndYear);
  return bars;
}

void BM_RebuildAfterADayAnswer(benchmark::State& state) {
  seasonal::SeasonData& data = Loaded();
  for (auto _ : state) {
    // The end year was already loaded by Loaded(), so every pass answers again for a year inside
    // the range.
    if (!data.OnDayBars(EndYearBars())) state.SkipWithError("the end year was refused");
    seasonal::DayChartView chart = data.DayChart({});
    benchmark::DoNotOptimize(chart);
  }
}
BENCHMARK(BM_RebuildAfterADayAnswer)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheMapsAnchor(benchmark::State& state) {
  const seasonal::SeasonData& data = Loaded();
  for (auto _ : state) {
    // Plain auto gives each map an object of its own; a reference here could leave nothing to copy
    // and so nothing to measure.
    auto days = data.year_days();
    auto filled = data.filled_year_days();
    auto curves = data.month_curves();
    benchmark::DoNotOptimize(days);
    benchmark::DoNotOptimize(filled);
    benchmark::DoNotOptimize(curves);
  }
}
BENCHMARK(BM_PlainCopyOfTheMapsAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!Has("BM_RebuildAfterADayAnswer")) return;
    std::printf("seasonality rebuild after a day answer, %d years of 250 days: %.3f ms CPU (goal under 2 ms)\n", kYears,
                Time("BM_RebuildAfterADayAnswer"));
    // The ratio needs both results, and a filtered run may hold just one of them.
    if (HavePair("BM_RebuildAfterADayAnswer", "BM_PlainCopyOfTheMapsAnchor"))
      std::printf("  plain copy of the maps %.3f ms, ratio %.2fx\n", Time("BM_PlainCopyOfTheMapsAnchor"),
                  Time("BM_RebuildAfterADayAnswer") / Time("BM_PlainCopyOfTheMapsAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
