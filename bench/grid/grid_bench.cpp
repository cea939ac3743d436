// The quote grid over a 5,000-row table model with 40 x 15 visible cells and CJK names, real
// fonts, beside the anchor scene of bench/gdi (the same 40 x 15 cells drawn by raw pango) in the
// same run. Goals: a full repaint with cached layouts under 4 ms and at most 1.2x the anchor in
// the slowest of the runs (both painted in each iteration); a
// repaint after a full-market update (every cell changed, rows re-sorted) under 8 ms; a tick
// repaints only its 3 changed cells, and a re-sort moving two rows only those rows; SortByColumn over 5,000 rows under 1 ms for every column,
// printed beside std::sort of the same keys. Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "platform/gdi.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid/testing/table_model.h"
#include "win32/format.h"

namespace {

using grid_testing::TableCell;
using grid_testing::TableColumn;
using grid_testing::TableModel;

constexpr int kRows = 5000;
constexpr int kCols = grid_scene::kCols;
constexpr int kCellW = grid_scene::kCellW;
constexpr int kVisibleRows = grid_scene::kRows;

// Cell values of one market state; `tick` moves every number.
TableCell MakeCell(int row, int column, int tick) {
  if (column == 0) {
    TableCell c = TableCell::Text(grid_scene::kNames[(row + tick) % 12]);
    c.color = RGB(244, 246, 54);
    return c;
  }
  if (column == 1) {
    TableCell c = TableCell::Text(platform::FormatW(L"%06d", 600000 + row));
    c.color = RGB(244, 246, 54);
    return c;
  }
  const double v = ((row * 131 + column * 17 + tick * 7919) % 200000) / 100.0 - 1000.0;
  TableCell c = TableCell::Number(v);
  c.color = v < 0 ? RGB(49, 237, 36) : RGB(234, 40, 39);
  return c;
}

// A headless host window with one grid of 40 x 15 visible cells over the table.
class Scene {
 public:
  Scene() {
    platform::gdi::SetBoxFontMode(false);
    // The row-number width counts on both sides of the data width, the bar takes 8.
    width_ = 55 + 55 + kCols * kCellW + 8;
    height_ = 28 + kVisibleRows * 28;
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_grid_bench_host", width_, height_);
    std::vector<TableColumn> columns;
    for (int c = 0; c < kCols; ++c) columns.push_back({platform::FormatW(L"列%d", c), kCellW, c < 2 ? 0x24u : 0x26u});
    model_ = new TableModel(columns);
    for (int r = 0; r < kRows; ++r) {
      std::vector<TableCell> cells;
      for (int c = 0; c < kCols; ++c) cells.push_back(MakeCell(r, c, 0));
      model_->AddRow(std::move(cells));
    }
    grid_ = std::make_unique<GridCtrl>();
    grid_->Create(0, 0, width_, height_, host_, false);
    grid_->setDataModel(model_, true, -1);
    grid_->RepaintAll();
  }
  ~Scene() {
    grid_.reset();
    DestroyWindow(host_);
  }
  // Every cell of every row takes the values of `tick`.
  void MarketUpdate(int tick) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) model_->At(r, c) = MakeCell(r, c, tick);
    }
  }
  GridCtrl* grid() { return grid_.get(); }
  TableModel* model() { return model_; }

 private:
  HWND host_ = nullptr;
  int width_ = 0, height_ = 0;
  std::unique_ptr<GridCtrl> grid_;
  TableModel* model_ = nullptr;  // owned by the grid
};

void BM_PangoAnchor(benchmark::State& state) {
  platform::gdi::SetBoxFontMode(false);
  grid_scene::PangoGrid anchor;
  anchor.Paint();
  for (auto _ : state) anchor.Paint();
}
BENCHMARK(BM_PangoAnchor)->Unit(benchmark::kMillisecond);

void BM_GdiSceneCachedLayouts(benchmark::State& state) {
  grid_scene::Grid scene;
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_GdiSceneCachedLayouts)->Unit(benchmark::kMillisecond);

void BM_GridFullRepaint(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.grid()->RepaintAll();
}
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);

void BM_GridMarketUpdate(benchmark::State& state) {
  Scene scene;
  scene.grid()->SetSortColumn(2, false);
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.MarketUpdate(++tick);
    state.ResumeTiming();
    scene.model()->FireDataChanged(0, 0);  // re-sorts by column 2 and repaints
  }
}
BENCHMARK(BM_GridMarketUpdate)->Unit(benchmark::kMillisecond);

// One full grid repaint and one raw pango paint of the same cells, alternated within each
// iteration (which goes first alternates too), so that both sides of the ratio share the
// machine's load of the same moments; the counter is ours over pango, so below 1 is faster.
// The goal holds in the slowest run, the "max" statistic.
void BM_GridRepaintPairedWithPango(benchmark::State& state) {
  Scene scene;
  grid_scene::PangoGrid anchor;
  anchor.Paint();
  const auto ours = [&] { scene.grid()->RepaintAll(); };
  const auto pango = [&] { anchor.Paint(); };
  double ours_ns = 0, pango_ns = 0;
  bool ours_first = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool ours_now = (side == 0) == ours_first;
      const double t0 = qrvl_bench::ThreadCpuNs();
      ours_now ? ours() : pango();
      (ours_now ? ours_ns : pango_ns) += qrvl_bench::ThreadCpuNs() - t0;
    }
    ours_first = !ours_first;
  }
  state.counters["ours_over_pango"] = pango_ns > 0 ? ours_ns / pango_ns : 0;
}
double Largest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
BENCHMARK(BM_GridRepaintPairedWithPango)->Unit(benchmark::kMillisecond)->ComputeStatistics("max", Largest);

void BM_GridTick3Cells(benchmark::State& state) {
  Scene scene;
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++tick;
    scene.model()->At(1, 5) = MakeCell(1, 5, tick);
    scene.model()->At(7, 20) = MakeCell(7, 20, tick);
    scene.model()->At(12, 33) = MakeCell(12, 33, tick);
    state.ResumeTiming();
    scene.model()->FireDataChanged(0, 0);
  }
  if (scene.grid()->LastPaintWasFull() || scene.grid()->LastPaintCellCount() != 3) {
    state.SkipWithError("the tick was not a 3-cell partial repaint");
  }
}
BENCHMARK(BM_GridTick3Cells)->Unit(benchmark::kMicrosecond);

// A push whose sort key lifts two visible rows over each other: the re-sort moves them, and
// the repaint redraws those two rows only (the current row stays where it is).
void BM_GridReSortSwapsTwoRows(benchmark::State& state) {
  Scene scene;
  scene.grid()->SetSortColumn(2, false);
  scene.model()->FireDataChanged(0, 0);
  scene.grid()->RepaintAll();
  int64_t partial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Rows 4 and 9 of the page trade their keys and so their places.
    TableCell& upper = scene.model()->At(4, 2);
    TableCell& lower = scene.model()->At(9, 2);
    std::swap(upper.number, lower.number);
    std::swap(upper.color, lower.color);
    state.ResumeTiming();
    scene.model()->FireDataChanged(0, 0);
    partial += !scene.grid()->LastPaintWasFull() && scene.grid()->LastPaintCopies().size() <= 2;
  }
  if (partial != state.iterations()) state.SkipWithError("a re-sort was not repainted row by row");
}
BENCHMARK(BM_GridReSortSwapsTwoRows)->Unit(benchmark::kMicrosecond);

// Argument: the column. The grid is hidden so that only the sort is measured.
void BM_GridSortByColumn(benchmark::State& state) {
  Scene scene;
  scene.grid()->SetVisible(false);
  const int column = static_cast<int>(state.range(0));
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    scene.grid()->SortByColumn(column, ascending, true);
  }
}
BENCHMARK(BM_GridSortByColumn)->DenseRange(0, kCols - 1)->Unit(benchmark::kMicrosecond);

void BM_StdSortKeys(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  std::vector<double> numbers;
  std::vector<std::wstring> texts;
  for (int r = 0; r < kRows; ++r) {
    const TableCell c = MakeCell(r, column, 0);
    if (column < 2) {
      texts.push_back(c.text);
    } else {
      numbers.push_back(c.number);
    }
  }
  bool ascending = false;
  for (auto _ : state) {
    ascending = !ascending;
    if (column < 2) {
      std::vector<std::wstring> keys = texts;
      std::sort(keys.begin(), keys.end(), [&](const std::wstring& a, const std::wstring& b) { return ascending ? a < b : b < a; });
      benchmark::DoNotOptimize(keys.data());
    } else {
      std::vector<double> keys = numbers;
      std::sort(keys.begin(), keys.end(), [&](double a, double b) { return ascending ? a < b : b < a; });
      benchmark::DoNotOptimize(keys.data());
    }
  }
}
BENCHMARK(BM_StdSortKeys)->DenseRange(0, kCols - 1)->Unit(benchmark::kMicrosecond);

class GridReporter : public qrvl_bench::MedianReporter {
 public:
  GridReporter() : MedianReporter(Clock::kCpu) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    MedianReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto ratio = run.counters.find("ours_over_pango");
      if (run.error_occurred || ratio == run.counters.end() || run.run_type != Run::RT_Aggregate) continue;
      if (run.aggregate_name == "max") paired_.slowest = ratio->second;
      if (run.aggregate_name == "median") paired_.median = ratio->second;
      paired_.runs = static_cast<int>(run.repetitions);
    }
  }
  void Finalize() override {
    MedianReporter::Finalize();
    if (paired_.runs > 0) {
      std::printf("BM_GridRepaintPairedWithPango: a full repaint %.2fx raw pango in the slowest of %d runs "
                  "(median %.2fx; goal <= 1.2 in every run)\n", paired_.slowest, paired_.runs, paired_.median);
    }
    const std::string anchor = "BM_PangoAnchor";
    for (const char* ours : {"BM_GridFullRepaint", "BM_GdiSceneCachedLayouts", "BM_GridMarketUpdate"}) {
      if (HavePair(ours, anchor)) {
        std::printf("%s: %.3f %s CPU, raw pango anchor %.3f %s, ratio %.2fx (%d runs)\n", ours, Time(ours),
                    Unit(ours).c_str(), Time(anchor), Unit(anchor).c_str(), Time(ours) / Time(anchor), Runs(ours));
      }
    }
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("load average %.2f\n", load[0]);
    if (HavePair("BM_GridReSortSwapsTwoRows", "BM_GridFullRepaint")) {
      std::printf("re-sort moving 2 rows: %.1f us CPU, %.3f of a full repaint\n", Time("BM_GridReSortSwapsTwoRows"),
                  Time("BM_GridReSortSwapsTwoRows") / (Time("BM_GridFullRepaint") * 1000.0));
    }
    if (HavePair("BM_GridTick3Cells", "BM_GridFullRepaint")) {
      // The tick is in microseconds, the full repaint in milliseconds.
      std::printf("3-cell tick: %.1f us CPU, %.3f of a full repaint\n", Time("BM_GridTick3Cells"),
                  Time("BM_GridTick3Cells") / (Time("BM_GridFullRepaint") * 1000.0));
    }
    double worst = 0;
    for (int c = 0; c < kCols; ++c) {
      const std::string ours = "BM_GridSortByColumn/" + std::to_string(c);
      const std::string base = "BM_StdSortKeys/" + std::to_string(c);
      if (!HavePair(ours, base)) continue;
      worst = std::max(worst, Time(ours));
      std::printf("sort column %2d: %.1f us CPU, std::sort of the keys %.1f us, ratio %.2fx\n", c, Time(ours),
                  Time(base), Time(ours) / Time(base));
    }
    if (worst > 0) std::printf("slowest SortByColumn: %.1f us (goal under 1000)\n", worst);
  }

 private:
  struct Paired {
    double slowest = 0, median = 0;
    int runs = 0;
  } paired_;
};

}  // namespace

int main(int argc, char** argv) {
  GridReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
