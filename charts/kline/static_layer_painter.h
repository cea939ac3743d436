// kline::StaticLayerPainter: the layer the K-line chart caches in a bitmap and rebuilds only
// after its dirty flag was set: the price frame, the value axes (in percent of the first shown
// open while overlays show on the full day chart), the date axis, the candles, the overlay
// candles, the gaps, the highest and lowest labels and the indicator regions. It reads the
// scene it is given; what the chart keeps of a paint comes back through StaticLayerOut.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "charts/kline/layer_scene.h"

namespace kline {

// Where one candle was drawn: its bar, its centre line and its low and high in pixels.
struct CandlePlace {
  int bar = 0;
  int cx = 0;
  int yLow = 0;
  int yHigh = 0;
};

// Filled only when the candles are painted (a chart without bars or at an intraday period keeps
// what the last candles left).
struct StaticLayerOut {
  std::vector<int64_t>* visibleKeys = nullptr;
  std::vector<QXEventMark>* qxMarks = nullptr;
  std::vector<CandlePlace> candles;
};

class StaticLayerPainter {
 public:
  explicit StaticLayerPainter(const LayerScene& scene) : s_(scene) {}

  // `out`'s two lists must be set.
  void Paint(HDC hdc, StaticLayerOut* out) const;

  // The pieces, in the order Paint draws them.
  void PaintPriceFrame(HDC hdc) const;
  void PaintValueAxes(HDC hdc) const;
  void PaintValueAxis(HDC hdc, int region) const;
  void PaintPercentAxis(HDC hdc, int region) const;
  void PaintDateAxis(HDC hdc) const;
  void PaintCandles(HDC hdc, StaticLayerOut* out) const;
  void PaintOverlayCandles(HDC hdc) const;
  void PaintGaps(HDC hdc) const;
  void PaintHighLow(HDC hdc) const;

 private:
  const LayerScene& s_;
};

}  // namespace kline
