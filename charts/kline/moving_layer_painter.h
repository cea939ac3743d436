// kline::MovingLayerPainter: what the K-line chart draws over its cached layer on every paint:
// the full chart's header lines, the empty grid of a chart without bars, the cursor's date and
// value badges with the cross lines, the region titles, the selected interval, the ex-rights
// marks and the rubber bands of a drag. The compact header and the event marks are the
// chart's own and go between (the header first, the event marks before the rubber bands). It
// reads the scene it is given; the interval's place comes back to the chart for its hit tests.
#pragma once

#include <windows.h>

#include "charts/kline/layer_scene.h"

namespace kline {

// The drawn interval's lines and the rectangles that grab them; untouched when none is drawn.
struct IntervalPlace {
  bool drawn = false;
  int x1 = 0, x2 = 0;
  RECT grab1{}, grab2{};
};

class MovingLayerPainter {
 public:
  explicit MovingLayerPainter(const LayerScene& scene) : s_(scene) {}

  void PaintHeaderLines(HDC hdc) const;
  // The empty grid of a chart without bars, or the badges, titles, interval and ex-rights marks;
  // false when nothing more goes over this chart (no bars, or an intraday period).
  bool PaintBody(HDC hdc, IntervalPlace* interval) const;
  void PaintRubberBands(HDC hdc) const;

  // The pieces of PaintBody.
  void PaintEmptyGrid(HDC hdc) const;
  void PaintCursorBadges(HDC hdc) const;
  void PaintIntervalHighlight(HDC hdc, IntervalPlace* place) const;
  void PaintQXMarks(HDC hdc) const;

 private:
  const LayerScene& s_;
};

}  // namespace kline
