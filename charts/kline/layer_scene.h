// What the K-line chart's painters read, handed over for one paint: the store and the viewport,
// the indicator regions with their value grids, the laid-out areas, the settings that change
// what is drawn, and the pointer and interval state. The painters keep none of it past the
// paint; what they work out for the chart's later use (the visible keys, the ex-rights marks'
// rectangles, where each candle stood, the interval's grab rectangles) comes back as results.
//
// Floor plan: the chart builds a scene from its parts and its settings; the painters read the
// scene only and call neither the chart nor each other's layer.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/kline/bar_store.h"
#include "charts/kline/kline_overlay.h"
#include "charts/kline/viewport.h"

class ZBRegionList;
struct tagTREGION;

// One ex-rights event under a painted bar, with the rectangle the painter gave its mark.
struct QXEventMark {
  std::wstring text;
  RECT rect{};
};

// The value grid of one region: its number of steps and one step in pixels and in value units.
struct RegionGrid {
  int steps = 0;
  double stepPixels = 0;
  double stepValue = 0;
};

namespace kline {

struct ChartColours {
  int background = 0x090910, badgeBorder = 0xBCBFC4, rubberBand = 0x99A9C8, interval = 0x6D96FF;
  int intervalFill = 0xB2CDFF, dateLabel = 0xBCBFC4, valueLabel = 0xBCBFC4, dateBadgeFill = 0x293E63;
  int valueBadgeFill = 0x293E63, dateBadgeText = 0xFFFFFF, valueBadgeText = 0xFFFFFF, highLow = 0xFFFFFF;
  int gridH = 0x25262A, gridV = 0x25262A, headerFill = 0x232429, headerLine = 0x434448, maximised = 0x35497C;
};

// Region geometry shared by the painters and the chart's own hit tests: INT_MAX (DBL_MAX) for a
// value (y) outside the region's plot or a region that is not there.
int RegionValueToY(const ZBRegionList* regions, double value, int region);
double RegionYToValue(const ZBRegionList* regions, const std::vector<RegionGrid>& grids, int region, int y);
const RegionGrid* GridOf(const std::vector<RegionGrid>& grids, int region);
// The right end the title of a region may reach: its first right-hand header button.
int TitleLimitOf(const ZBRegionList* regions, int region, int showMode);
// The label columns left and right of a region's plot.
RECT LeftAxisColumn(const tagTREGION& r);
RECT RightAxisColumn(const tagTREGION& r);

struct LayerScene {
  LayerScene(const BarStore& b, const Viewport& v) : bars(b), view(v) {}

  const BarStore& bars;
  const Viewport& view;
  // The painters run the outputs' drawing calls, which may recalculate a formula.
  ZBRegionList* regions = nullptr;
  const std::vector<RegionGrid>* grids = nullptr;
  // The decimals of each region's labels, in region order, and of any other region.
  std::vector<int> regionDecimals;
  int decimals = 2;
  const std::map<int32_t, KLineOverlay>* overlays = nullptr;
  int16_t market = -1;
  std::string codeA;
  int showMode = 1;
  const ChartColours* colours = nullptr;
  std::wstring fontFace;

  // areas, chart-local pixels
  RECT chartArea{}, dateStrip{}, price{}, header{};

  // static layer
  bool overlayEnable = true, percentAxis = true, rightAxisLabels = false;
  int gapCount = 0;
  int lowestIndex = 0, highestIndex = 0;

  // moving layer
  int cursorBar = INT_MAX;
  int hoverRegion = INT_MAX;
  POINT mouse{INT_MAX, INT_MAX};
  bool followClose = false, crossCursorOn = false;
  int64_t intervalBeginKey = 0, intervalEndKey = 0;
  bool intervalCenterLines = true, intervalHandles = true;
  const std::vector<QXEventMark>* qxMarks = nullptr;
  bool lButtonDown = false, rbDragging = false;
  POINT press{INT_MAX, INT_MAX}, rbStart{INT_MAX, INT_MAX};

  int ShownCount() const { return bars.ShownSize(); }
  const KLineBar* Bar(int index) const { return bars.ShownBar(index); }
  int64_t Key(int index) const { return bars.ShownKey(index); }
  int ValueToY(double value, int region) const { return RegionValueToY(regions, value, region); }
  double YToValue(int region, int y) const { return RegionYToValue(regions, *grids, region, y); }
  int Decimals(int region) const {
    return region >= 0 && region < static_cast<int>(regionDecimals.size()) ? regionDecimals[static_cast<size_t>(region)]
                                                                           : decimals;
  }
};

}  // namespace kline
