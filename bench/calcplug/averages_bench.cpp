// MA(C,20), EMA(C,12) and SMA(C,9,1) through the registered rows' pointers, against ti_sma and
// ti_ema on the same 4,000- and 100,000-bar random walk. Figures: bars per second, and at the
// end each function's speed as a share of Tulip's (goal: at least 0.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/calcplug/tulip_ratio_reporter.h"
#include "platform/formulacore/calc_abi.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "testing/calc_host/calc_host.h"

extern "C" {
#include "indicators.h"
}

namespace {

std::vector<float> Walk(int32_t bars) {
  std::mt19937 rng(7);
  std::normal_distribution<float> step(0.0f, 1.0f);
  std::vector<float> x(bars);
  float v = 100;
  for (float& e : x) e = v = std::max(1.0f, v + step(rng));
  return x;
}

struct Case { const char* row; std::vector<float> numbers; };

// One row called as the kernel calls it: arguments and output allocated once, the input
// restored before each call (MA fills its argument in place).
void Ours(benchmark::State& state, Case c) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  const fc::CalcFunctionRecord* row = host.Find(c.row, 1 + static_cast<int32_t>(c.numbers.size()));
  if (!row) {
    state.SkipWithError("row not registered");
    return;
  }
  fc::CalcKernelContext ctx{};
  ctx.bar_count = bars;
  ctx.full_calc = 1;
  ctx.current_bar = bars - 1;
  const std::vector<float> close = Walk(bars);
  std::vector<float> x = close, out(bars);
  std::vector<std::vector<float>> numbers;
  for (float n : c.numbers) numbers.emplace_back(bars, n);
  std::vector<void*> args = {x.data()};
  for (auto& n : numbers) args.push_back(n.data());
  for (auto _ : state) {
    std::memcpy(x.data(), close.data(), sizeof(float) * bars);
    fc::FillInvalid(out.data(), bars);
    benchmark::DoNotOptimize(row->fn(&ctx, out.data(), args.data(), static_cast<int32_t>(args.size())));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

void Tulip(benchmark::State& state, int (*fn)(int, TI_REAL const* const*, TI_REAL const*,
                                              TI_REAL* const*), double period) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  const std::vector<float> close = Walk(bars);
  std::vector<double> in(close.begin(), close.end()), out(bars);
  const double* inputs[] = {in.data()};
  double* outputs[] = {out.data()};
  const double options[] = {period};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(bars, inputs, options, outputs));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

BENCHMARK_CAPTURE(Ours, MA_20, Case{"MA", {20}})->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Tulip, sma_20, ti_sma, 20)->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Ours, EMA_12, Case{"EMA", {12}})->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Tulip, ema_12, ti_ema, 12)->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Ours, SMA_9_1, Case{"SMA", {9, 1}})->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Tulip, ema_17, ti_ema, 17)->Arg(4000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  qrvl_bench::TulipRatioReporter reporter({{"Ours/MA_20", "Tulip/sma_20"},
                                             {"Ours/EMA_12", "Tulip/ema_12"},
                                             {"Ours/SMA_9_1", "Tulip/ema_17"}});
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
