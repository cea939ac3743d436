/*
 * Registers the stock-watching panel with the page kit under its own type and turns success into
 * 1, failure into 0.
 */
#include "panels/market/overview/watching/watching_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watching/market_stock_watching_panel.h"

namespace market_overview {

int RegisterWatchingPages() {
  return page_kit::RegisterKitPage<MarketStockWatchingPanel>(MarketStockWatchingPanel::kType) ? 1 : 0;
}

}  // namespace market_overview
