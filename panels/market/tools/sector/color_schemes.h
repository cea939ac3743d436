// The colours of the sector pages' tiles and cells, with the legends the pages draw beside them:
//   - HeatMapStockChgRateColorScheme: a change in percent, green falling, red rising, in steps
//     of one point up to three each way;
//   - BlockTrendHotValColorScheme: a sector's heat value (0 upwards) in eleven steps of ten; the
//     sector index page uses the same scheme under its own name.
// A legend is keyed by its label, so a walk over it meets the labels in code-unit order ("+1%"
// before "-1%", "100" before "20"), which is the order the pages lay them out in.
//
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <map>
#include <string>

using ColorLegend = std::map<std::wstring, uint32_t>;

struct HeatMapStockChgRateColorScheme {
  // 0xFFFFFFFF for a value that is not a number.
  static uint32_t GetColor(double change_percent);
  static ColorLegend GetLegend();
};

struct BlockTrendHotValColorScheme {
  // 0xFFFFFFFF below 0 or not a number.
  static uint32_t GetColor(double hot_value);
  static ColorLegend GetLegend();
};

using BlockZhishuHotValColorScheme = BlockTrendHotValColorScheme;
