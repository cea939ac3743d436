// SectorStarItem: one star of the sector star chart, as read from a line of a star-chart file:
// the sector, the time it was hot, its heat (1 is the hottest), its stocks at the upper limit,
// its change and its main-force net buy. The chart control lays out its own copy of each star;
// the page keeps these and maps the control's stars back to them by position.
#pragma once

#include <cstdint>
#include <string>

struct SectorStarItem {
  std::wstring sectorCode;  // six digits
  std::wstring sectorName;  // from the code table
  int timePos = 0;          // minutes from 09:15, the midday break removed
  int heat = 0;
  int limitUpCount = 0;
  int changeRatio = 0;  // hundredths of a percent
  int64_t mainNetBuy = 0;
  int hoverExtra = 0;
  uint32_t starColor = 0xFF000000u;
};
