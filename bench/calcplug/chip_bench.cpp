// WINNER and COSTEX on 2,500 bars whose prices span 4,000 cent slots, against a plain loop in
// the same run that scales every slot once per bar: the chip functions' floor. Goal: each
// within 4x of the plain loop. LWINNER(60), which rebuilds a window per bar, is reported.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "testing/calc_host/calc_host.h"

namespace {

constexpr int32_t kBars = 2500;

// Closes wandering between 60.00 and 100.00 (4,000 slots), one bar a day.
std::vector<fc::BarRecord> Bars() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> step(-0.6f, 0.6f), half(0.05f, 0.8f);
  std::vector<float> closes(kBars);
  float v = 80;
  for (float& c : closes) {
    v += step(rng);
    if (v < 61) v = 61;
    if (v > 99) v = 99;
    c = v;
  }
  closes[0] = 60.5f;
  closes[1] = 99.5f;
  std::vector<fc::BarRecord> bars = calc_host::BarsFromCloses(closes);
  for (auto& b : bars) {
    b.high = b.close + half(rng);
    b.low = b.close - half(rng);
    b.volume = 50000;
  }
  bars[0].low = 60.0f;
  bars[1].high = 100.0f;
  return bars;
}

void Chip(benchmark::State& state, const char* name, std::vector<calc_host::Arg> args) {
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  auto kernel = host.NewKernel();
  std::strncpy(kernel->ctx().code, "600000", sizeof kernel->ctx().code - 1);
  kernel->ctx().market = 1;
  kernel->SetBars(Bars());
  host.Answer(fc::kReqCapital, [](const fc::DataRequest& r) {
    auto* out = static_cast<fc::CapitalPair*>(r.out);
    for (uint32_t i = 0; i < r.count; ++i) out[i] = {2e7f, 1e7f};
    return static_cast<int32_t>(r.count);
  });
  for (auto _ : state) {
    calc_host::CallResult r = host.Call(*kernel, name, args);
    if (!r.called) {
      state.SkipWithError("row not registered");
      return;
    }
    benchmark::DoNotOptimize(r.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

// The floor: every one of 4,000 slots scaled once per bar.
void PlainScale(benchmark::State& state) {
  std::vector<float> grid(4000, 1.0f);
  for (auto _ : state) {
    for (int32_t bar = 0; bar < kBars; ++bar) {
      const float keep = 1.0f - 0.005f * static_cast<float>(bar & 1);
      for (float& g : grid) g *= keep;
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(grid.data());
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}

BENCHMARK(PlainScale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chip, winner, "WINNER", {calc_host::Arg::Number(80)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chip, costex, "COSTEX",
                  {calc_host::Arg::Number(90), calc_host::Arg::Number(70)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Chip, lwinner_60, "LWINNER",
                  {calc_host::Arg::Number(60), calc_host::Arg::Number(80)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
