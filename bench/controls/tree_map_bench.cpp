// The tree map's layout and paint of 5,000 leaves in 50 groups into a memory bitmap with real
// fonts, beside the anchor scene of bench/gdi (40 x 15 CJK grid cells drawn by the GDI stand-in)
// in the same run. Goal: under 5 ms per layout and paint. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/common/grid_scene.h"
#include "bench/common/median_reporter.h"
#include "bench/common/tree_map_scene.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

void BM_GdiSceneCachedLayouts(benchmark::State& state) {
  grid_scene::Grid scene;
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_GdiSceneCachedLayouts)->Unit(benchmark::kMillisecond);

void BM_TreeMapLayoutAndPaint5000(benchmark::State& state) {
  qrvl_bench::TreeMapScene scene(kWidth, kHeight, qrvl_bench::RandomTreeMapNodes());
  scene.Paint();
  if (scene.Leaves() != 5000) state.SkipWithError("not every leaf was drawn");
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_TreeMapLayoutAndPaint5000)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_TreeMapLayoutAndPaint5000", anchor = "BM_GdiSceneCachedLayouts";
    if (HavePair(ours, anchor)) {
      std::printf("tree map of 5,000 leaves: %.3f ms CPU (goal < 5 ms), 40x15 grid scene %.3f ms CPU, ratio %.2fx\n",
                  Time(ours), Time(anchor), Time(ours) / Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
