// The chip painter drawing a record of 2,000 price levels (all inside the price region) with
// its marks and figures into a 300 x 700 memory bitmap with real fonts, every pen, brush and
// font made and deleted inside the draw as in a panel's paint. Goal: under 2 ms; the grid
// scene of the same run is the anchor (the reporter prints both).
#include <benchmark/benchmark.h>

#include <windows.h>

#include "charts/chip/chip_painter.h"
#include "platform/gdi.h"

namespace {

class ChipScene {
 public:
  ChipScene() {
    platform::gdi::SetBoxFontMode(false);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bmp_);
    record_.date = 20240105;
    record_.close = 9.3;
    record_.avgCost = 9.18;
    record_.support = 8.62;
    record_.pressure = 9.86;
    record_.profitRatio = 0.64;
    record_.breakdownProb = 0.18;
    record_.breakoutProb = 0.27;
    for (int i = 0; i < 2000; ++i) {
      const double price = 8.0 + i * 0.001;
      record_.levels.push_back({price, 1000.0 / (1.0 + (price - 9.0) * (price - 9.0) * 30.0) + i % 13, 0});
    }
    record_.Accumulate();
    painter_.SetRecord(&record_);
    painter_.SetPriceRange(10.0, 8.0);
    painter_.SetPriceAreaRange(10, 470);
    painter_.SetCursorPrice(9.3);
  }
  ~ChipScene() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  void Paint() { painter_.Draw(dc_, 0, 0, kWidth, kHeight); }

 private:
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 700;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  ChipRecord record_;
  CChipPainter painter_;
};

void BM_ChipPainter2000Levels(benchmark::State& state) {
  ChipScene scene;
  scene.Paint();
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_ChipPainter2000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
