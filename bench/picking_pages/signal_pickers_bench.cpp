// The signal pickers with a reply of 5,000 rows, as many as they ask for:
//   - the export list (each stock once, by ascending security id), goal under 1 ms; anchor in
//     the same run: 5,000 GetSecurityID calls in a plain loop;
//   - the reply to the first painted grid (the tactics model loaded and handed to the page's
//     grid, which sorts it, then the grid painted with real fonts), goal under 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/grid_host.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "data_center/security_id.h"
#include "panels/market/picking/signals/export_list.h"
#include "platform/gdi.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"

namespace {

constexpr int kRows = 5000;
constexpr int kWidth = 1600;
constexpr int kHeight = 400;

// Shanghai and Shenzhen stocks in no order, a tenth of them listed twice.
std::vector<data_web_signal::IndexTacticsItem> Reply() {
  std::vector<data_web_signal::IndexTacticsItem> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const int n = i % 10 == 9 ? i - 1 : i;
    const int code = (n * 7919) % 4000;
    data_web_signal::IndexTacticsItem item;
    item.stock = n % 2 ? data_center::structs::StkInfo{1, std::to_string(600000 + code)}
                       : data_center::structs::StkInfo{0, std::to_string(1000000 + code).substr(1)};
    item.tradeDate = 20261218;
    item.desc = {"Twinmarl", "Bivorn"};
    rows.push_back(std::move(item));
  }
  return rows;
}

void BM_ExportList5000(benchmark::State& state) {
  const auto rows = Reply();
  for (auto _ : state) benchmark::DoNotOptimize(picking_signals::ExportList(rows));
}
BENCHMARK(BM_ExportList5000)->Unit(benchmark::kMicrosecond);

void BM_SecurityIdLoopAnchor(benchmark::State& state) {
  const auto rows = Reply();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& row : rows) sum += data_center::GetSecurityID(row.stock.market, row.stock.code);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SecurityIdLoopAnchor)->Unit(benchmark::kMicrosecond);

class GridScene {
 public:
  bool Ready() const { return host_.grid() != nullptr; }
  void TakeAndPaint(const std::vector<data_web_signal::IndexTacticsItem>& rows) {
    auto* model = new GridModelPickZhanFaList;
    model->SetData(rows, 2, 1);
    host_.grid()->SetDataModel(model, 1);
    model->RefreshData();
    host_.Paint();
  }

 private:
  // Before the window: its manager and the grid are made on the UI loop.
  qrvl_bench::PageLoops loops_;
  qrvl_bench::GridHost host_{L"qrvl_signal_pickers_bench_host", kWidth, kHeight};
};

GridScene& Scene() {
  static GridScene* scene = new GridScene;  // lives to the process end with its window
  return *scene;
}

void BM_ReplyToPaintedGrid(benchmark::State& state) {
  GridScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the grid did not build");
    return;
  }
  const auto rows = Reply();
  for (auto _ : state) scene.TakeAndPaint(rows);
}
BENCHMARK(BM_ReplyToPaintedGrid)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (Has("BM_ExportList5000")) {
      std::printf("export list of 5,000 rows: %.3f ms CPU (goal under 1 ms)\n", Time("BM_ExportList5000") / 1000.0);
      if (HavePair("BM_ExportList5000", "BM_SecurityIdLoopAnchor"))
        std::printf("  5,000 GetSecurityID calls %.3f ms, ratio %.2fx\n", Time("BM_SecurityIdLoopAnchor") / 1000.0,
                    Time("BM_ExportList5000") / Time("BM_SecurityIdLoopAnchor"));
    }
    if (Has("BM_ReplyToPaintedGrid"))
      std::printf("5,000-row reply to the first painted grid: %.3f ms CPU (goal under 20 ms)\n",
                  Time("BM_ReplyToPaintedGrid"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
