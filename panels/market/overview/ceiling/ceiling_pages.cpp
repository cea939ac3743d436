/*
 * Registers the limit-up monitor with the kit's page registry under its kType; a refused
 * registration counts as 0.
 */
#include "panels/market/overview/ceiling/ceiling_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/ceiling/market_monitor_ceiling_panel.h"

namespace market_overview {

int RegisterCeilingPages() {
  return page_kit::RegisterKitPage<MarketMonitorCeilingPanel>(MarketMonitorCeilingPanel::kType) ? 1 : 0;
}

}  // namespace market_overview
