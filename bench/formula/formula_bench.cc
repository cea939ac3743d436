// The kernel's operators against the same expression written as a plain loop, over 10,000 bars.
// Goal: the kernel's Calc within 1.5x of the loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace {

constexpr int kBars = 10000;

std::vector<fc::BarRecord> Bars() {
  std::vector<fc::BarRecord> bars(kBars);
  for (int i = 0; i < kBars; ++i) {
    fc::BarRecord& b = bars[static_cast<size_t>(i)];
    const float base = 10.0f + 3.0f * std::sin(i * 0.01f);
    b.open = base + (i % 7 == 0 ? 0.2f : -0.1f);
    b.close = base;
    b.high = base + 0.5f;
    b.low = base - 0.5f;
    b.volume = 100000 + i;
  }
  return bars;
}

void BM_KernelOperators(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "fc_bench_XXXXXX").string();
  folder = mkdtemp(folder.data());
  std::filesystem::create_directory(folder + "/formulas");
  std::ofstream(folder + "/formulas/group0.fml")
      << "formula B\nid 1\nbody\nX:IF(C>O,(H-L)/C*100,0);\nend\n";
  fc::IFormulaRoot* root = fc::NewSelfFaceEx(fc::RootOptions{folder.c_str(), "-"});
  root->LoadGroup(0, 0);
  fc::ICalcKernel* k = fc::NewCalcKernel();
  const std::vector<fc::BarRecord> bars = Bars();
  k->SetFormula(1, 0, 0);
  k->SetData(fc::kPDay, 1, "600000", bars.data(), kBars, 0, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(k->Calc());
    int32_t n = 0;
    benchmark::DoNotOptimize(k->GetOutputs(&n)->values);
  }
  fc::DelCalcKernel(k);
  fc::DelSelfFace(root);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KernelOperators);

void BM_PlainLoop(benchmark::State& state) {
  const std::vector<fc::BarRecord> bars = Bars();
  std::vector<float> o(kBars), h(kBars), l(kBars), c(kBars), out(kBars);
  for (int i = 0; i < kBars; ++i) {
    o[i] = bars[i].open;
    h[i] = bars[i].high;
    l[i] = bars[i].low;
    c[i] = bars[i].close;
  }
  for (auto _ : state) {
    for (int i = 0; i < kBars; ++i) {
      const float v = c[i] > o[i] ? (c[i] == 0 ? 0.0f : (h[i] - l[i]) / c[i] * 100) : 0.0f;
      out[i] = std::isfinite(v) ? v : v;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoop);

}  // namespace

BENCHMARK_MAIN();
