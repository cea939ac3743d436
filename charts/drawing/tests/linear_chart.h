// A chart with a plain linear mapping for the drawing classes' tests: 60 bars 10 pixels wide
// (bar i centred at 10 i + 5, key (20240101 + i) x 10000), prices 0 at y = 400 up to 40 at
// y = 0. The linear price scale can be made flat to show loops that must end on their own.
#pragma once

#include <cmath>
#include <cstdint>

#include "charts/drawing/rect_map_data.h"

class LinearChart : public IRectMapData {
 public:
  static constexpr int kBars = 60;
  static constexpr RECT kRegion{0, 0, 600, 400};
  static int64_t Key(int bar) { return (20240101LL + bar) * 10000; }
  static int X(int bar) { return bar * 10 + 5; }
  static int Y(double price) { return static_cast<int>(400 - price * 10); }
  static double Price(int y) { return (400 - y) / 10.0; }

  int TimeToX(int64_t time) override {
    const int64_t bar = time / 10000 - 20240101;
    if (time % 10000 != 0 || bar < 0 || bar >= kBars) return -1;
    return X(static_cast<int>(bar));
  }
  int64_t XToTime(int x) override { return x < 0 || x >= kBars * 10 ? 0 : Key(x / 10); }
  int BarsBetween(int x1, int x2) override { return x1 / 10 - x2 / 10; }
  int PriceToY(double price) override { return Y(price); }
  int PriceToYLinear(double price) override { return flat ? 200 : Y(price); }
  double YToPrice(int y) override { return Price(y); }
  void Invalidate(const RECT*) override {}
  HWND GetHWND() override { return hwnd; }
  void OnDrawToolBarClosed(int code) override { closed_codes += code; }

  bool flat = false;
  HWND hwnd = nullptr;  // the window hosting the chart, when a test makes one
  int closed_codes = 0;
};
