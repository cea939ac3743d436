// The market-trend page's work: the statistics controller's walk of a quote answer of 5,000
// records without its two codes (the answers of every other subscriber reach it): under 50 µs,
// with a plain loop comparing only the markets of the same records as the anchor of the same
// run; and the change-distribution chart built over 240 days of 41 ranges: under 3 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/common/bench_codes.h"
#include "bench/common/median_reporter.h"
#include "data_center/blocks/record_file_parsers.h"
#include "panels/market/picking/feeds/market_hushen_tool_trend_analysis_controller.h"
#include "panels/market/picking/trend/trend_history.h"
#include "testing/data_files/data_file_writer.h"

namespace {

// Times two pieces of work on prepared inputs and prints their medians against their goals.
// Answer() and Distribution() build their data once, on the first call, which the benchmarks make
// before their timed loops, so only the walk or the chart building is measured. Both benchmarks
// check their own result and report an error instead of a meaningless time. TrendReporter then
// picks the medians out by benchmark name, so a renamed benchmark needs the same change there.
constexpr int kRecords = 5000;
constexpr int kDays = 240;
constexpr int kRanges = 41;

// Both callbacks feed one counter, so a single record wrongly taken for either statistics code
// shows up as a non-zero total.
class CountingHandler : public IToolTrendAnalysisHanlder {
 public:
  void OnUpDownStatHq(const data_center::structs::HStockHq&) override { ++calls; }
  void OnBreakStatHq(const data_center::structs::HStockHq&) override { ++calls; }
  int calls = 0;
};

// Shanghai and Shenzhen securities, with one statistics record of another code in market 9, so
// that the code comparison runs as well.
const data_center::structs::RegStockHq_ans& Answer() {
  static const data_center::structs::RegStockHq_ans answer = [] {
    data_center::structs::RegStockHq_ans a;
    a.resize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      a[i].shtMarket = static_cast<int16_t>(i % 2 == 0 ? 1 : 2);
      a[i].sCode = std::to_string(600000 + i);
    }
    // Replaces record 2500, which the loop had made market 1 with code 602500. Standing in the
    // middle, it is reached only after half of the records.
    a[kRecords / 2].shtMarket = 9;
    a[kRecords / 2].sCode = "888001";
    return a;
  }();
  return answer;
}

const std::map<int32_t, std::vector<data_center::UdeRecord>>& Distribution() {
  static const std::map<int32_t, std::vector<data_center::UdeRecord>> byDate = [] {
    std::vector<qrvl_testing::data_files::UdeRow> rows;
    for (int d = 0; d < kDays; ++d) {
      // Months of 28 days keep the dates valid and distinct: day 27 is 20250128, day 28 is
      // 20250201 and the last, day 239, is 20250916.
      const int32_t date = 20250101 + (d / 28) * 100 + d % 28;
      for (int r = 0; r < kRanges; ++r) {
        const int32_t range = 20 - r;
        // Ranges run from 20 down to -20, and one of the three counts is non-zero in a row: on day
        // 0, range 20 gets 10, range 0 gets 300 and range -20 gets 12 + 40 * 5 = 212.
        rows.push_back({date, range > 0 ? 10 + r * 7 + d : 0, range < 0 ? 12 + r * 5 + d : 0, range == 0 ? 300 : 0,
                        range, 0});
      }
    }
    const std::string bytes = qrvl_testing::data_files::UdeBytes(rows);
    std::map<int32_t, std::vector<data_center::UdeRecord>> map;
    // The rows pass through the file format and its parser, so the chart gets records as parsed
    // from a file, grouped by key.
    for (const auto& r : data_center::ParseUdeRecords(bytes.data(), bytes.size())) map[r.key].push_back(r);
    return map;
  }();
  return byDate;
}

void BM_StatisticsWalkWithoutTheCodes(benchmark::State& state) {
  const auto& answer = Answer();
  CountingHandler handler;
  for (auto _ : state) {
    HandStatisticsRecords(answer, handler);
    benchmark::DoNotOptimize(handler.calls);
  }
  // The counter is not reset between iterations, so one check after the loop covers the whole run
  // and stays out of the timing.
  if (handler.calls != 0) state.SkipWithError("a statistics record out of an answer without the two codes");
}
BENCHMARK(BM_StatisticsWalkWithoutTheCodes)->Unit(benchmark::kMicrosecond);

void BM_MarketCompareAnchor(benchmark::State& state) {
  const auto& answer = Answer();
  for (auto _ : state) benchmark::DoNotOptimize(qrvl_bench::CountMarketNine(answer));
}
BENCHMARK(BM_MarketCompareAnchor)->Unit(benchmark::kMicrosecond);

void BM_DistributionChart(benchmark::State& state) {
  const auto& byDate = Distribution();
  for (auto _ : state) {
    charts::BarChartData data = trend::RangeDistribution(byDate, kDays);
    if (data.items.size() != static_cast<size_t>(kDays)) state.SkipWithError("a day missing from the chart");
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_DistributionChart)->Unit(benchmark::kMicrosecond);

class TrendReporter : public qrvl_bench::MedianReporter {
 public:
  TrendReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_StatisticsWalkWithoutTheCodes")) {
      // Time is printed unconverted, so the "us" here relies on the benchmarks' microsecond unit.
      std::printf("trend statistics walk of %d records without its codes: %.2f us CPU (goal under 50 us)\n", kRecords,
                  Time("BM_StatisticsWalkWithoutTheCodes"));
    }
    if (HavePair("BM_StatisticsWalkWithoutTheCodes", "BM_MarketCompareAnchor")) {
      std::printf("  plain market comparison %.2f us, ratio %.2fx\n", Time("BM_MarketCompareAnchor"),
                  Time("BM_StatisticsWalkWithoutTheCodes") / Time("BM_MarketCompareAnchor"));
    }
    if (Has("BM_DistributionChart")) {
      std::printf("distribution chart over %d days of %d ranges: %.2f us CPU (goal under 3000 us)\n", kDays, kRanges,
                  Time("BM_DistributionChart"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  TrendReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
