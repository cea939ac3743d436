// One price level of the handicap as both the single-stock panel and the level-2 window show
// it: the price against the reference price, the volume with units and, where the layout has
// a change column, the volume change against the volume last shown at the same price.
//
// The two windows differ only in colours and in whether a missing price off the best level
// shows blank (RowStyle).
//
// Thread safety: UI thread only (it writes controls).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "UIlib.h"

namespace price_level {

// Price to the volume last shown at it, one map per side.
using VolumeMap = std::map<double, int64_t>;

struct RowStyle {
  const wchar_t* blankPriceColour;  // "---" of an empty level and of the call auction
  const wchar_t* volumeColour;
  // A missing price (|price| <= 1e-6) off the best level shows "---" like the call auction.
  bool blankMissingPrice;
};

struct RowValues {
  double price = 0;
  int64_t volume = 0;
  int32_t marketStatus = 0;
  bool bestLevel = false;
  int decimals = 2;
  double referencePrice = 0;
};

// Writes the row; nothing when the price or the volume control is missing. The change column
// is written when |change| and |previous| are both given.
void ShowRow(const RowStyle& style, DuiLib::CControlUI* priceLabel, DuiLib::CControlUI* volumeLabel,
             DuiLib::CControlUI* change, const RowValues& values, const VolumeMap* previous);

// Writes the levels' prices and volumes into |map|; prices not among them stay.
void RememberVolumes(const std::vector<double>& prices, const std::vector<int64_t>& volumes, VolumeMap* map);

}  // namespace price_level
