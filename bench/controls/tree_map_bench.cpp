// The tree map's layout and paint of 5,000 leaves in 50 groups into a memory bitmap with real
// fonts, beside the anchor scene of bench/gdi (40 x 15 CJK grid cells drawn by the GDI stand-in)
// in the same run. Goal: under 5 ms per layout and paint. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "UIlib.h"
#include "bench/common/grid_scene.h"
#include "bench/common/host_window.h"
#include "bench/common/median_reporter.h"
#include "platform/gdi.h"
#include "ui/controls/tree_map_ui.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// A tree map attached to a paint manager of a headless window, painted into a memory bitmap.
class Scene {
 public:
  Scene() {
    platform::gdi::SetBoxFontMode(false);
    host_ = qrvl_bench::CreateHostWindow(L"qrvl_tree_map_bench_host", kWidth, kHeight, WS_POPUP);
    pm_.Init(host_);
    map_ = new CTreeMapUI();
    pm_.AttachDialog(map_);
    map_->SetPos(RECT{0, 0, kWidth, kHeight}, false);
    std::mt19937 rng(5000);
    std::vector<charts::TreeMapNode> roots;
    const wchar_t* names[] = {L"浦发银行", L"平安银行", L"贵州茅台", L"宁德时代", L"比亚迪", L"东方财富"};
    int id = 1;
    for (int g = 0; g < 50; ++g) {
      charts::TreeMapNode group;
      group.name = L"板块";
      for (int i = 0; i < 100; ++i) {
        charts::TreeMapNode leaf;
        leaf.id = id++;
        leaf.weight = static_cast<double>(rng() % 2000) / 100.0 - 10.0;
        leaf.name = names[rng() % 6];
        leaf.valueText = L"+1.23%";
        leaf.color = leaf.weight >= 0 ? 0xFFB23036 : 0xFF2E8B4A;
        group.weight += leaf.weight >= 0 ? leaf.weight : -leaf.weight;
        group.children.push_back(leaf);
      }
      roots.push_back(std::move(group));
    }
    map_->SetNodes(roots);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Scene() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    DestroyWindow(host_);
  }
  void Paint() { map_->DoPaint(dc_, RECT{0, 0, kWidth, kHeight}); }
  size_t Leaves() const { return map_->drawnLeaves().size(); }

 private:
  HWND host_ = nullptr;
  DuiLib::CPaintManagerUI pm_;
  CTreeMapUI* map_ = nullptr;  // owned by the paint manager's root
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

void BM_GdiSceneCachedLayouts(benchmark::State& state) {
  grid_scene::Grid scene;
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_GdiSceneCachedLayouts)->Unit(benchmark::kMillisecond);

void BM_TreeMapLayoutAndPaint5000(benchmark::State& state) {
  Scene scene;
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
