// The pioneer page's heat reading over a quote answer of 5,000 records without the breadth
// record (the answers of every other subscriber reach the page): under 50 µs. Anchor in the
// same run: a plain loop comparing only the markets of the same records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/common/bench_codes.h"
#include "bench/common/median_reporter.h"
#include "panels/market/picking/pioneer/market_readings.h"

namespace {

constexpr int kRecords = 5000;

// Shanghai and Shenzhen securities, with one statistics record of another code in market 9, so
// that the code comparison runs as well.
const data_center::structs::RegStockHq_ans& Answer() {
  static const data_center::structs::RegStockHq_ans answer = [] {
    data_center::structs::RegStockHq_ans a;
    a.resize(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      a[i].shtMarket = static_cast<int16_t>(i % 2 == 0 ? 1 : 2);
      a[i].sCode = std::to_string(600000 + i);
      a[i].hqExt.iCount[0] = 200;
    }
    a[kRecords / 2].shtMarket = 9;
    a[kRecords / 2].sCode = "888003";
    return a;
  }();
  return answer;
}

void BM_HeatWalkWithoutBreadth(benchmark::State& state) {
  const auto& answer = Answer();
  for (auto _ : state) {
    auto heat = pioneer::BreadthHeat(answer);
    if (heat) state.SkipWithError("a heat out of an answer without the breadth record");
    benchmark::DoNotOptimize(heat);
  }
}
BENCHMARK(BM_HeatWalkWithoutBreadth)->Unit(benchmark::kMicrosecond);

void BM_MarketCompareAnchor(benchmark::State& state) {
  const auto& answer = Answer();
  for (auto _ : state) benchmark::DoNotOptimize(qrvl_bench::CountMarketNine(answer));
}
BENCHMARK(BM_MarketCompareAnchor)->Unit(benchmark::kMicrosecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!Has("BM_HeatWalkWithoutBreadth")) return;
    std::printf("pioneer heat walk of %d records without the breadth record: %.2f us CPU (goal under 50 us)\n",
                kRecords, Time("BM_HeatWalkWithoutBreadth"));
    if (HavePair("BM_HeatWalkWithoutBreadth", "BM_MarketCompareAnchor"))
      std::printf("  plain market comparison %.2f us, ratio %.2fx\n", Time("BM_MarketCompareAnchor"),
                  Time("BM_HeatWalkWithoutBreadth") / Time("BM_MarketCompareAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
