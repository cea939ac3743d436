// The chart-pattern picker's tile area taking a statistics reply of all 63 patterns: every tile's
// pictures and count set, then the area painted with real fonts, under 8 ms. Anchor in the same
// run: the 40 x 15 CJK grid scene of the GDI benchmark, painted by the same GDI layer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <windows.h>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "bench/common/page_bench_env.h"
#include "panels/market/picking/common/kline_form_names.h"
#include "panels/market/picking/pattern/pattern_tiles.h"
#include "platform/gdi.h"
#include "ui/controls/control_registration.h"

namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 900;

// The tile layout of the page's own layout file, alone in a window of the page's tile column.
std::wstring TileAreaMarkup() {
  std::ifstream in(QRVL_SOURCE_DIR
                   "/res/skin/panel_layout/market_hushenpanel/market_hushen_tool_panel/"
                   "market_hushen_tool_stock_pick_form_panel.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string layout = text.str();
  const size_t begin = layout.find("<TileLayout name=\"form_tlayout\"");
  const size_t end = layout.find("</TileLayout>", begin);
  if (begin == std::string::npos || end == std::string::npos) return L"";
  return L"<Window size=\"440,900\">" + Utf8ToWide(layout.substr(begin, end + 13 - begin)) + L"</Window>";
}

class TileScene {
 public:
  TileScene() {
    RegisterCommonControls();
    qrvl_bench::LoadSkinAndStrings();
    platform::gdi::SetBoxFontMode(false);
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_pattern_tiles_bench_host", kWidth, kHeight);
    pm_.Init(host_);
    DuiLib::CDialogBuilder builder;
    const std::wstring markup = TileAreaMarkup();
    DuiLib::CControlUI* root = markup.empty() ? nullptr : builder.Create(markup.c_str(), nullptr, nullptr, &pm_);
    if (!root) return;
    pm_.AttachDialog(root);
    root->SetPos(RECT{0, 0, kWidth, kHeight}, false);
    tiles_ = static_cast<DuiLib::CContainerUI*>(root->GetInterface(L"Container"));
    if (tiles_) picking_pattern::PrepareTiles(tiles_);
  }
  ~TileScene() {
    if (host_) DestroyWindow(host_);
  }

  bool Ready() const { return tiles_ && tiles_->GetCount() == 63; }
  // A reply naming every pattern, its counts moved by |tick| so that the texts change.
  static std::map<std::string, data_web_signal::ShapeGroupStatItem> Reply(int tick) {
    std::map<std::string, data_web_signal::ShapeGroupStatItem> stats;
    for (const auto& [name, number] : picking::GetKLineFormNameMap().entries()) {
      data_web_signal::ShapeGroupStatItem item;
      item.patternName = WideToAnsi(name);
      item.patternType = number;
      item.patternCount = (number * 7 + tick) % 500;
      stats[item.patternName] = item;
    }
    return stats;
  }
  void TakeAndPaint(const std::map<std::string, data_web_signal::ShapeGroupStatItem>& stats) {
    picking_pattern::ShowTileCounts(&pm_, tiles_, stats);
    InvalidateRect(host_, nullptr, FALSE);
    LRESULT result = 0;
    pm_.MessageHandler(WM_PAINT, 0, 0, result);
  }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CContainerUI* tiles_ = nullptr;
  qrvl_bench::PageLoops loops_;  // the last member, so that it goes first
};

TileScene& Scene() {
  static TileScene* scene = new TileScene;  // lives to the process end with its window
  return *scene;
}

void BM_StatisticsToPaintedTiles(benchmark::State& state) {
  TileScene& scene = Scene();
  if (!scene.Ready()) {
    state.SkipWithError("the tile area did not build from the page's layout");
    return;
  }
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto stats = TileScene::Reply(++tick);
    state.ResumeTiming();
    scene.TakeAndPaint(stats);
  }
}
BENCHMARK(BM_StatisticsToPaintedTiles)->Unit(benchmark::kMillisecond);

void BM_CjkGridSceneAnchor(benchmark::State& state) {
  grid_scene::Grid grid;
  grid.Paint();
  for (auto _ : state) grid.Paint();
}
BENCHMARK(BM_CjkGridSceneAnchor)->Unit(benchmark::kMillisecond);

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kCpu) {}
  void Finalize() override {
    MedianReporter::Finalize();
    if (!Has("BM_StatisticsToPaintedTiles")) return;
    std::printf("pattern statistics to the painted tile area, 63 tiles: %.3f ms CPU (goal under 8 ms)\n",
                Time("BM_StatisticsToPaintedTiles"));
    if (HavePair("BM_StatisticsToPaintedTiles", "BM_CjkGridSceneAnchor"))
      std::printf("  40 x 15 CJK grid scene %.3f ms, ratio %.2fx\n", Time("BM_CjkGridSceneAnchor"),
                  Time("BM_StatisticsToPaintedTiles") / Time("BM_CjkGridSceneAnchor"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
