/*
 * Registers the two top-level pages under their type numbers and adds up the results; the board's
 * tab pages are not among them, as the board supplies their creators itself.
 */
#include "panels/market/overview/hushen/hushen_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/hushen/hot_sector_page.h"
#include "panels/market/overview/hushen/hushen_board.h"

namespace hushen_pages {

int RegisterHushenPages() {
  int n = 0;
  n += page_kit::RegisterKitPage<MarketHushenPanel>(MarketHushenPanel::kPageType);
  n += page_kit::RegisterKitPage<MarketHushenHangqingRMBKPanel>(MarketHushenHangqingRMBKPanel::kPageType);
  return n;
}

}  // namespace hushen_pages
