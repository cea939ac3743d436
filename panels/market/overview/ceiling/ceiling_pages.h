#pragma once
// The limit-up monitor's page type, made by the page factory.
//
// Thread safety: UI thread, at start-up.

namespace market_overview {

// The number of page types registered (1).
int RegisterCeilingPages();

}  // namespace market_overview
