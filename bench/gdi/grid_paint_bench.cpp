// A quote-grid-like scene: 40 columns x 15 visible rows with CJK names, painted into a memory
// bitmap with real fonts, side by side with raw pango drawing the same scene on one cairo
// context from layouts it keeps itself (the anchor). Goals: the cached repaint within 1.2x the
// anchor, and the cost per visible cell the same from 15 to 120 rows (4,800 distinct texts).
// The AllTextsChanged case changes every text before each repaint, so nothing comes from the
// layout cache. Figures, anchors and ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/common/grid_scene.h"
#include "bench/common/median_reporter.h"

namespace {

using grid_scene::Grid;
using grid_scene::PangoGrid;
using grid_scene::kCols;

// Argument: visible rows (40 cells each).
void BM_GridRepaintCachedLayouts(benchmark::State& state) {
  Grid grid(static_cast<int>(state.range(0)));
  grid.Paint();  // warm the layout cache
  for (auto _ : state) grid.Paint();
  state.counters["us_per_cell"] = benchmark::Counter(
      static_cast<double>(state.range(0) * kCols), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridRepaintCachedLayouts)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_PangoGridRepaint(benchmark::State& state) {
  PangoGrid grid(static_cast<int>(state.range(0)));
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_PangoGridRepaint)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

void BM_GridRepaintAllTextsChanged(benchmark::State& state) {
  Grid grid;
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    grid.Fill(++tick);
    state.ResumeTiming();
    grid.Paint();
  }
}
BENCHMARK(BM_GridRepaintAllTextsChanged)->Unit(benchmark::kMillisecond);

// The grid's time against the raw pango anchor, and the cost per visible cell of each grid height
// against the 15-row grid's. Everything paints on one thread, so CPU time is compared.
class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    for (int rows : {15, 30, 60, 120}) {
      const std::string ours = "BM_GridRepaintCachedLayouts/" + std::to_string(rows);
      const std::string anchor = "BM_PangoGridRepaint/" + std::to_string(rows);
      if (HavePair(ours, anchor)) {
        std::printf("cached %dx%d repaint: %.3f ms CPU, raw pango %.3f ms CPU, ratio %.2fx\n", kCols, rows,
                    Time(ours), Time(anchor), Time(ours) / Time(anchor));
      }
    }
    const std::string chip = "BM_ChipPainter2000Levels", grid = "BM_GridRepaintCachedLayouts/15";
    if (HavePair(chip, grid)) {
      std::printf("chip painter, 2000 levels: %.3f ms CPU (goal < 2 ms), 15-row grid %.3f ms CPU\n", Time(chip),
                  Time(grid));
    }
    // A taller grid paints a larger surface that fits the caches less well, so raw pango's cost
    // per cell grows somewhat too; it is printed beside the grid's for comparison.
    for (const char* name : {"BM_GridRepaintCachedLayouts/", "BM_PangoGridRepaint/"}) {
      const std::string base = std::string(name) + "15";
      if (!Has(base)) continue;
      const double base_per_cell = Time(base) / (15 * kCols);
      for (int rows : {30, 60, 120}) {
        const std::string run = std::string(name) + std::to_string(rows);
        if (!Has(run)) continue;
        const double per_cell = Time(run) / (rows * kCols);
        std::printf("%s%d rows: %.2f us per cell, %.2fx the 15-row grid's %.2f us\n", name, rows, per_cell * 1000,
                    per_cell / base_per_cell, base_per_cell * 1000);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
