// The stock-watching page's registration with the page kit, once at start-up.
#pragma once

namespace market_overview {

// The number of page types registered.
int RegisterWatchingPages();

}  // namespace market_overview
