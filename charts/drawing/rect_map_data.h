// IRectMapData: the coordinate interface that a chart gives its drawing-object store. Objects
// are anchored at (bar key, price) and placed on screen only through it, so one store and one
// set of drawing classes serve every chart that implements it. The store keeps a non-owning
// pointer; the chart outlives its store.
#pragma once

#include <cstdint>

#include "win32/types.h"

class IRectMapData {
 public:
  // x of the centre of the bar with that key; -1 when the bar is not shown.
  virtual int TimeToX(int64_t time) = 0;
  // Key of the bar under x; <= 0 means no bar there.
  virtual int64_t XToTime(int x) = 0;
  // Bar index under x1 minus bar index under x2.
  virtual int BarsBetween(int x1, int x2) = 0;
  // y of a price in the main region; negative (or outside the region) when it cannot be placed.
  virtual int PriceToY(double price) = 0;
  // y by the plain linear scale of the main region, also outside the shown range.
  virtual int PriceToYLinear(double price) = 0;
  virtual double YToPrice(int y) = 0;
  // Repaint request; null for the whole chart.
  virtual void Invalidate(const RECT* rect) = 0;
  // The window that hosts the chart (mouse capture, dialog parent).
  virtual HWND GetHWND() = 0;
  // The drawing toolbar's close button was pressed.
  virtual void OnDrawToolBarClosed(int code) = 0;

 protected:
  ~IRectMapData() = default;
};
