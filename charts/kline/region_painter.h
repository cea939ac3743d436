// kline::RegionPainter: the chart's indicator regions in its bar geometry: each region's frame,
// every output by its drawing function or line type (the static layer), and the title lines
// with the formula's parameters and the output values at the cursor bar with the overlay
// legend (the moving layer). It reads the scene it is given and keeps nothing.
#pragma once

#include <windows.h>

#include <string>

#include "charts/kline/layer_scene.h"

// An indicator value with its unit (万, 亿, 万亿) and at most two decimals, as the region titles
// show it.
std::wstring FormatFloatWithUnit(float value);

namespace kline {

class RegionPainter {
 public:
  explicit RegionPainter(const LayerScene& scene) : s_(scene) {}

  // The frames (full mode) and outputs of every region.
  void PaintIndicators(HDC hdc) const;
  void PaintRegionTitles(HDC hdc) const;

  // One region's pieces.
  void PaintRegionFrame(HDC hdc, int region) const;
  // The x after the title; its width when the title alone does not fit.
  int PaintRegionTitle(HDC hdc, int region) const;
  void PaintRegionOutputs(HDC hdc, int region) const;

 private:
  void PaintOverlayLegend(HDC hdc, int x) const;
  void DrawOutputLine(HDC hdc, int region, int zb, int output, int colour, int width) const;
  void DrawOutputSticks(HDC hdc, int region, int zb, int output, int colour, bool ownColour) const;
  void DrawColorSticks(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawOutputDots(HDC hdc, int region, int zb, int output, int colour, int width) const;
  void DrawOutputTriangles(HDC hdc, int region, int zb, int output, int colour, int width) const;
  void DrawStickLine(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawStickLine3DEx(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawOutputText(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawOutputTextEx(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawOutputIcons(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawFillBack(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawFillRgn(HDC hdc, int region, int zb, int output, int colour) const;
  void DrawPartLine(HDC hdc, int region, int zb, int output, int colour, int width) const;

  const LayerScene& s_;
};

}  // namespace kline
