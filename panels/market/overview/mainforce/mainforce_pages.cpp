/*
 * Registers the four main-force pages, pairing the type number of each page class with a creator
 * made from the same class, so that the number and the page it opens cannot drift apart.
 */
#include "panels/market/overview/mainforce/mainforce_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/mainforce/fund_ranking_page.h"
#include "panels/market/overview/mainforce/fund_stock_pick_page.h"
#include "panels/market/overview/mainforce/main_force_ranking_page.h"
#include "panels/market/overview/mainforce/main_force_tracking_page.h"

namespace market_overview {

int RegisterMainForcePages() {
  // Adds up what the registrations return. A type that was already taken adds nothing and does not
  // stop the later ones, so with one type taken beforehand the result is 3 instead of 4.
  int n = 0;
  n += page_kit::RegisterPageCreator(MarketHushenHangqingZJPHPanel::kType,
                                     page_kit::KitPageCreator<MarketHushenHangqingZJPHPanel>());
  n += page_kit::RegisterPageCreator(MarketHushenHangqingZJPMPanel::kType,
                                     page_kit::KitPageCreator<MarketHushenHangqingZJPMPanel>());
  n += page_kit::RegisterPageCreator(MarketHushenHangqingZJXGPanel::kType,
                                     page_kit::KitPageCreator<MarketHushenHangqingZJXGPanel>());
  n += page_kit::RegisterPageCreator(MarketHushenHangqingZLZZPanel::kType,
                                     page_kit::KitPageCreator<MarketHushenHangqingZLZZPanel>());
  return n;
}

}  // namespace market_overview
