// Std(C,20) and SAR(10,2,20) through the registered rows' pointers, against ti_stddev and
// ti_psar (step 0.02, limit 0.2) on the same 4,000- and 100,000-bar random walk. Figures: bars
// per second, and at the end each function's speed as a share of Tulip's (goals: Std at least
// 1.0, SAR at least 0.8).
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

// Closes of a random walk, with highs and lows a random half-spread about them.
std::vector<fc::BarRecord> Walk(int32_t bars) {
  // The seed is fixed because each benchmark calls Walk for itself: equal bar counts must give
  // identical bars, or the speed ratio would compare different inputs.
  std::mt19937 rng(7);
  std::normal_distribution<float> step(0.0f, 1.0f);
  std::uniform_real_distribution<float> half(0.05f, 1.0f);
  std::vector<float> closes(bars);
  float v = 100;
  // The floor of 1 goes back into v as well as into the close: from 1.3, a step of -0.8 stores 1.0
  // and the next step starts at 1.0. As the half-spread stays below 1, no low turns negative.
  for (float& e : closes) e = v = std::max(1.0f, v + step(rng));
  std::vector<fc::BarRecord> records = calc_host::BarsFromCloses(closes);
  for (auto& r : records) {
    r.high = r.close + half(rng);
    r.low = r.close - half(rng);
  }
  return records;
}

// One row and its arguments: close_first puts the close series ahead of the numbers. Std with {20}
// thus has two arguments, SAR with {10, 2, 20} three.
struct Case { const char* row; bool close_first; std::vector<float> numbers; };

void Ours(benchmark::State& state, Case c) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  calc_host::CalcHost host(calcplug_test::LinkedExports());
  // Rows are looked up by name and argument count, so this must equal the number of pointers
  // pushed into args below.
  const int32_t nargs = static_cast<int32_t>(c.numbers.size()) + (c.close_first ? 1 : 0);
  const fc::CalcFunctionRecord* row = host.Find(c.row, nargs);
  if (!row) {
    state.SkipWithError("row not registered");
    return;
  }
  const std::vector<fc::BarRecord> records = Walk(bars);
  fc::CalcKernelContext ctx{};
  ctx.bar_count = bars;
  // The context borrows the bars, so records has to outlive the timed loop.
  ctx.bars = records.data();
  ctx.full_calc = 1;
  ctx.current_bar = bars - 1;
  std::vector<float> close(bars), out(bars);
  for (int32_t i = 0; i < bars; ++i) close[i] = records[i].close;
  std::vector<std::vector<float>> numbers;
  // Each number is passed as a series of its own, the same value repeated for each bar.
  for (float n : c.numbers) numbers.emplace_back(bars, n);
  std::vector<void*> args;
  if (c.close_first) args.push_back(close.data());
  for (auto& n : numbers) args.push_back(n.data());
  for (auto _ : state) {
    // Resetting the output is inside the timing and counts against our side; the Tulip loops have
    // no such step.
    fc::FillInvalid(out.data(), bars);
    benchmark::DoNotOptimize(row->fn(&ctx, out.data(), args.data(), nargs));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

void TulipStddev(benchmark::State& state) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> records = Walk(bars);
  std::vector<double> in(bars), out(bars);
  // Tulip works on doubles, so the closes are converted here, before the timing starts.
  for (int32_t i = 0; i < bars; ++i) in[i] = records[i].close;
  const double* inputs[] = {in.data()};
  double* outputs[] = {out.data()};
  const double options[] = {20};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ti_stddev(bars, inputs, options, outputs));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

void TulipPsar(benchmark::State& state) {
  const int32_t bars = static_cast<int32_t>(state.range(0));
  const std::vector<fc::BarRecord> records = Walk(bars);
  std::vector<double> high(bars), low(bars), out(bars);
  for (int32_t i = 0; i < bars; ++i) {
    high[i] = records[i].high;
    low[i] = records[i].low;
  }
  const double* inputs[] = {high.data(), low.data()};
  double* outputs[] = {out.data()};
  // The row's 2 and 20 are given here as the fractions 0.02 and 0.2; its 10 has no counterpart
  // among these options.
  const double options[] = {0.02, 0.2};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ti_psar(bars, inputs, options, outputs));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * bars);
}

// The capture name becomes part of the benchmark's name, "Ours/Std_20/4000", which the reporter
// rebuilds from its pair plus the bar count.
BENCHMARK_CAPTURE(Ours, Std_20, Case{"Std", true, {20}})->Arg(4000)->Arg(100000);
BENCHMARK(TulipStddev)->Arg(4000)->Arg(100000);
BENCHMARK_CAPTURE(Ours, SAR_10_2_20, Case{"SAR", false, {10, 2, 20}})->Arg(4000)->Arg(100000);
BENCHMARK(TulipPsar)->Arg(4000)->Arg(100000);

}  // namespace

int main(int argc, char** argv) {
  // A pair whose names match no finished runs prints no ratio, so renaming a benchmark means
  // renaming it here too. With 2.0 ms for Tulip and 2.5 ms for ours the share is 0.80.
  qrvl_bench::TulipRatioReporter reporter(
      {{"Ours/Std_20", "TulipStddev", 1.0}, {"Ours/SAR_10_2_20", "TulipPsar", 0.8}});
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
