/*
 * Adds two creators to the page kit, one under a numeric page type and one under a class name
 * string, and sums what the two calls return.
 */
#include "panels/market/overview/watchlist/watchlist_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watchlist/market_mine_panel.h"
#include "panels/market/overview/watchlist/market_optional_stock_panel.h"

namespace watchlist_pages {

int RegisterWatchListPages() {
  int n = 0;
  n += page_kit::RegisterKitPage<MarketOptionalStockPanel>(MarketOptionalStockPanel::kPageType);
  n += page_kit::RegisterClassCreator("MarketMinePanel", page_kit::KitPageCreator<MarketMinePanel>());
  return n;
}

}  // namespace watchlist_pages
