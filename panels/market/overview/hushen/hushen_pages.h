// The pages of the Shanghai-Shenzhen board and the hot-sector page, by page type: 3 the board
// (MarketHushenPanel), 40 the hot sectors (MarketHushenHangqingRMBKPanel).
//
// Thread safety: UI thread only; before the first window makes its pages.
#pragma once

namespace hushen_pages {

// Registers both with the page kit; the number registered (0 when they already were).
int RegisterHushenPages();

}  // namespace hushen_pages
