// One security overlaid on the K-line chart with its own bars and their adjusted copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_exrights.h"
#include "charts/kline/kline_live_bar.h"

// The list of overlays is keyed by market * 1000000 + the code's number, which is also the id
// of its K-line requests.
struct KLineOverlay {
  int16_t market = 0;
  std::string code;
  std::wstring name;
  KLineBarMap bars;      // as received
  KLineBarMap barsFwd;   // forward-adjusted
  KLineBarMap barsBack;  // backward-adjusted
  KLineBarMap* shown = &bars;
  int colorSlot = 0;
  kline::BarQuote quote;
  KLineBar lastMerged;
  std::vector<kline::QXRecord> qx;  // the overlay's own ex-rights records
  float ratio = 1.0f;               // scale onto the main bars at the comparison base

  KLineOverlay() = default;
  KLineOverlay(const KLineOverlay& o) { *this = o; }
  KLineOverlay& operator=(const KLineOverlay& o);
};
