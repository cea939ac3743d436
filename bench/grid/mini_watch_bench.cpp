// One expanded group of the mini watch-list: 300 rows of the compact grid's model. Goals: the
// cells of 300 x 3 under 1.5 ms, and a full repaint of the compact grid's visible rows under
// 1 ms with real fonts, printed beside bench/gdi's 40 x 15 scene of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "app/windows/mini/watch/mini_zixuangu_data_model.h"
#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "ui/grid/mini_grid_ctrl.h"
#include "watchlist/zxg_object.h"
#include "win32/format.h"

namespace {

constexpr int kMiniRows = 300;
// SeedMiniPlate fills this plate and NewMiniModel selects it, so both must use the same number.
constexpr int kMiniPlate = 7;

// The code table and the plate of 300 Shenzhen securities.
void SeedMiniPlate() {
  std::vector<data_center::MarketCodeInfo> codes;
  std::vector<ZxgStockInfo> stocks;
  for (int i = 0; i < kMiniRows; ++i) {
    data_center::MarketCodeInfo info;
    // Codes run from 002001 for row 0 to 002300 for row 299, so each row has its own; the 12 names
    // repeat, so row 12 bears row 0's name.
    info.sCode = WideToAnsi(platform::FormatW(L"%06d", 2001 + i));
    info.sName = WideToAnsi(grid_scene::kNames[i % 12]);
    info.shtType = 7;
    info.cDecimals = 2;
    codes.push_back(info);
    ZxgStockInfo stock;
    stock.market = 0;
    stock.code = AnsiToWide(info.sCode);
    stocks.push_back(stock);
  }
  // The plate entries carry just market and code; name and decimals go to the store's table under
  // the same market 0 and code. Both benchmarks seed again with the same 300 entries.
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", codes);
  GetZxgPlate(kMiniPlate)->SetStocks(stocks);
}

// The caller takes over the raw pointer: the cells benchmark wraps it in a unique_ptr, the repaint
// benchmark passes it to the grid. Both call SeedMiniPlate first.
MiniZiXuanGuDataModel* NewMiniModel() {
  auto* model = new MiniZiXuanGuDataModel([](unsigned) {});
  model->SetPlateId(kMiniPlate);
  model->ResetSortZxgIndex();
  return model;
}

// The first Paint is outside the timed loop, so the loop measures repaints of a scene already
// painted once.
void BM_GdiSceneCachedLayouts(benchmark::State& state) {
  grid_scene::Grid scene;
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_GdiSceneCachedLayouts)->Unit(benchmark::kMillisecond);

void BM_MiniCells300x3(benchmark::State& state) {
  SeedMiniPlate();
  std::unique_ptr<MiniZiXuanGuDataModel> model(NewMiniModel());
  // The outputs live outside the loop, so the string can keep its buffer across the 900 cell reads
  // of an iteration.
  std::wstring text;
  COLORREF colour = 0, background = 0;
  UINT format = 0;
  bool rich = false;
  for (auto _ : state) {
    for (int row = 0; row < kMiniRows; ++row) {
      for (int column = 0; column < 3; ++column) {
        model->GetCellData(row, column, false, text, colour, background, format, rich);
        benchmark::DoNotOptimize(text.data());
      }
    }
  }
}
BENCHMARK(BM_MiniCells300x3)->Unit(benchmark::kMillisecond);

void BM_MiniGridFullRepaint(benchmark::State& state) {
  SeedMiniPlate();
  platform::gdi::SetBoxFontMode(false);
  // The grid is 10,500 px tall but starts at y 170 of a 651 px host, so at most 481 px of it,
  // about 14 rows, can show.
  HWND host = qrvl_bench::CreateHostWindow(L"qrvl_mini_watch_bench_host", 300, 651);
  auto grid = std::make_unique<MiniGridCtrl>();
  // The group's grid: 30 px of header above it, 35 px rows, as tall as its rows.
  grid->Create(0, 170, 300, kMiniRows * 35, host, false);
  grid->SetRowNumberWidth(0);
  grid->setDataModel(NewMiniModel(), true);
  grid->SetHeaderHeight(0);
  grid->RepaintAll();
  for (auto _ : state) grid->RepaintAll();
  // The grid goes before its parent, since DestroyWindow would also destroy the child window under
  // a live control.
  grid.reset();
  DestroyWindow(host);
}
BENCHMARK(BM_MiniGridFullRepaint)->Unit(benchmark::kMillisecond);

class MiniWatchReporter : public qrvl_bench::MedianReporter {
 public:
  MiniWatchReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string anchor = "BM_GdiSceneCachedLayouts";
    // Without the anchor in the run, for example under a benchmark filter, neither goal line is
    // printed, although this one doesn't show the anchor's time.
    if (HavePair("BM_MiniCells300x3", anchor))
      std::printf("cells 300 x 3: %.3f %s CPU (goal under 1.5 ms)\n", Time("BM_MiniCells300x3"),
                  Unit("BM_MiniCells300x3").c_str());
    // A ratio under 1 means the repaint is cheaper than the scene: 0.8 ms against 1.6 ms prints
    // 0.50x.
    if (HavePair("BM_MiniGridFullRepaint", anchor))
      std::printf("compact grid repaint: %.3f %s CPU (goal under 1 ms), 40 x 15 gdi scene %.3f %s, ratio %.2fx\n",
                  Time("BM_MiniGridFullRepaint"), Unit("BM_MiniGridFullRepaint").c_str(), Time(anchor),
                  Unit(anchor).c_str(), Time("BM_MiniGridFullRepaint") / Time(anchor));
  }
};

}  // namespace

int main(int argc, char** argv) {
  MiniWatchReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
