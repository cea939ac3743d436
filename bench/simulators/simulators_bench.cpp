// Start-up of the simulators with the whole seeded market: the model, the quote server's view of
// it at a morning start and the web simulator's data files; and one full-market push tick (the
// clock one second on, every stock's matrix row of Shanghai and Shenzhen worked out again and
// the changed cells encoded as a subscriber gets them). The goal for start-up is under 1 s.
// Beside making them, the model's day and the data files read back from a test run's cache, as
// every test process after the run's first gets them: the read must stay well under the make.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/common/median_reporter.h"
#include "testing/market/market_model.h"
#include "testing/quote_server/quote_wire.h"
#include "testing/quote_server/whole_market_simulator.h"
#include "testing/run_cache/run_cache.h"
#include "testing/run_cache/scratch_run_cache.h"
#include "testing/web_server/market_files.h"

namespace {

using qrvl_testing::market::MarketModel;
using qrvl_testing::market::MarketOptions;
using qrvl_testing::quote::WholeMarketSimulator;
using qrvl_testing::RunCache;
using qrvl_testing::ScratchRunCache;

// Makes everything, whatever the environment says.
const RunCache kNoCache{std::filesystem::path()};

constexpr int32_t kDate = 20261217;
constexpr int32_t k1030 = 10 * 3600 + 30 * 60;

void BM_ModelStartUp(benchmark::State& state) {
  for (auto _ : state) {
    MarketModel model(MarketOptions{7, kDate}, kNoCache);
    benchmark::DoNotOptimize(model.securities().data());
  }
}
BENCHMARK(BM_ModelStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ModelStartUpWithTheDayFromTheRunCache(benchmark::State& state) {
  ScratchRunCache scratch;
  { const MarketModel first(MarketOptions{7, kDate}, scratch.cache()); }
  for (auto _ : state) {
    MarketModel model(MarketOptions{7, kDate}, scratch.cache());
    benchmark::DoNotOptimize(model.securities().data());
  }
}
BENCHMARK(BM_ModelStartUpWithTheDayFromTheRunCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuoteSimulatorStartUp(benchmark::State& state) {
  for (auto _ : state) {
    auto model = std::make_shared<const MarketModel>(MarketOptions{7, kDate});
    WholeMarketSimulator sim(model, {k1030, 1.0});
    benchmark::DoNotOptimize(sim.TimeHhmmss());
  }
}
BENCHMARK(BM_QuoteSimulatorStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WebFilesStartUp(benchmark::State& state) {
  const MarketModel model(MarketOptions{7, kDate}, kNoCache);
  for (auto _ : state) {
    const auto files = qrvl_testing::web::MakeWholeMarketFiles(model, kNoCache);
    benchmark::DoNotOptimize(files.size());
  }
}
BENCHMARK(BM_WebFilesStartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WebFilesFromTheRunCache(benchmark::State& state) {
  const MarketModel model(MarketOptions{7, kDate}, kNoCache);
  ScratchRunCache scratch;
  qrvl_testing::web::MakeWholeMarketFiles(model, scratch.cache());
  for (auto _ : state) {
    const auto files = qrvl_testing::web::MakeWholeMarketFiles(model, scratch.cache());
    benchmark::DoNotOptimize(files.size());
  }
}
BENCHMARK(BM_WebFilesFromTheRunCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullMarketPushTick(benchmark::State& state) {
  auto model = std::make_shared<const MarketModel>(MarketOptions{7, kDate});
  WholeMarketSimulator sim(model, {k1030, 1.0});
  using namespace qrvl_testing::quote;
  Matrix sh, sz;
  sim.FullMatrix(MarketBase(1), kFullShares, &sh);
  sim.FullMatrix(MarketBase(0), kFullShares, &sz);
  size_t rows = 0;
  for (auto _ : state) {
    sim.Step();
    Matrix sh_now, sz_now;
    sim.FullMatrix(MarketBase(1), kFullShares, &sh_now);
    sim.FullMatrix(MarketBase(0), kFullShares, &sz_now);
    const std::string a = FullMarketAdd(MarketBase(1), kFullShares, sh, sh_now);
    const std::string b = FullMarketAdd(MarketBase(0), kFullShares, sz, sz_now);
    benchmark::DoNotOptimize(a.size() + b.size());
    rows = static_cast<size_t>(sh_now.rows + sz_now.rows);
    sh = std::move(sh_now);
    sz = std::move(sz_now);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FullMarketPushTick)->Unit(benchmark::kMillisecond)->Iterations(20);

class GoalReporter : public qrvl_bench::MedianReporter {
 public:
  GoalReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_QuoteSimulatorStartUp/iterations:3") && Has("BM_WebFilesStartUp/iterations:3")) {
      std::printf("quote simulator start-up %.0f ms, web files %.0f ms (goal: each under 1000 ms)\n",
                  Time("BM_QuoteSimulatorStartUp/iterations:3"), Time("BM_WebFilesStartUp/iterations:3"));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  GoalReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
