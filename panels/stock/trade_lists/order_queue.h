// The order queue at the best bid and ask as the level-2 window and the single-stock panel
// show it: one tile per single order waiting at the price (its volume, styled by its state)
// and three summary labels per side (price, total volume, average per order).
//
// Side codes stay as the record gives them: 1 buy, 2 sell; any other record is skipped.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"
#include "data_center/structs/level2_records.h"

namespace trade_lists {

constexpr const wchar_t* kTileXml = L"panel_layout\\tileItem.xml";
constexpr int kTileWidth = 52;
constexpr int kTileHeight = 36;
constexpr DWORD kBuyTileColour = 0xFFAC1B1B;
constexpr DWORD kSellTileColour = 0xFF088D39;
constexpr DWORD kCancelledText = 0xFFA6A6A6;
constexpr DWORD kBrownText = 0xFF9B752F;

// What the labels are drawn against.
struct QueueLook {
  int decimals = 2;
  double reference = 0;
  bool suspended = false;
};

// The tiles of one side: emptied, then one tile per order. A state styles a tile only when it
// is exactly 1, 2, 4, 8 or 16.
void FillOrderQueueTiles(DuiLib::CContainerUI* tiles, const std::vector<data_center::structs::OrderQueueEntry>& orders,
                         bool sellSide, DuiLib::CPaintManagerUI* manager);

// The first two records of a push: each fills the tiles and labels of its side. The tile
// layouts are |buyTiles| and |sellTiles| (either may be null); the labels are found by name
// under |root| on each push.
void ShowOrderQueue(DuiLib::CControlUI* root, DuiLib::CContainerUI* buyTiles, DuiLib::CContainerUI* sellTiles,
                    const std::vector<data_center::structs::OrderQueueItem>& records, const QueueLook& look);

}  // namespace trade_lists
