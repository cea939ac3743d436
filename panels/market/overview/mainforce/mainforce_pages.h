// The main-force money pages by page type, into the page kit's registry (panels/market/kit/
// page_registry.h): the fund-ranking page (12), the main-force tracking page (13), the main-force
// ranking page (83) and the fund stock-pick page (46).
//
// Thread safety: UI thread, before the first window makes its pages.
#pragma once

namespace market_overview {

// Registers each; a type that already has a page keeps it. The number registered.
int RegisterMainForcePages();

}  // namespace market_overview
