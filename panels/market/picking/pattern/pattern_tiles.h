// The chart-pattern picker's tiles: each a container in the tile layout named
// IDR_TEXT_KLINE_FORM_<number>, holding the pattern's name (form_name), its count (msg_num in
// mas_box) and its picture option (form_kline_op). PrepareTiles hides the tiles the page does
// not offer and heightens three; ShowTileCounts puts a day's statistics on them.
//
// Thread safety: UI thread only (they change controls).
#pragma once

#include <map>
#include <string>

#include "UIlib.h"
#include "webapi/web_records.h"

namespace picking_pattern {

inline constexpr int kTallTileHeight = 137;
inline constexpr const wchar_t* kTilePrefix = L"IDR_TEXT_KLINE_FORM_";

// The tiles the page hides, by pattern number, and the ones it makes kTallTileHeight high.
bool IsHiddenPatternTile(int number);
bool IsTallPatternTile(int number);
// The pattern number of a tile's name; 0 for any other name.
int TileNumber(const std::wstring& name);

void PrepareTiles(DuiLib::CContainerUI* tiles);
// Every tile's pictures by the number of the pattern its name shows, and its count shown when
// |stats| (by pattern name, GBK) holds the pattern, hidden otherwise. Tiles missing one of
// their four parts are left alone.
void ShowTileCounts(DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* tiles,
                    const std::map<std::string, data_web_signal::ShapeGroupStatItem>& stats);

}  // namespace picking_pattern
