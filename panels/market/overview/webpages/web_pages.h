// The market web pages by page type, into the page kit's registry (panels/market/kit/
// page_registry.h): the strategy page's twenty-one types, the six simple pages, the message
// centre, the live page and the news page.
//
// Thread safety: UI thread, before the first window makes its pages.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/market_page.h"

namespace webpages {

struct WebPageType {
  uint16_t type;
  MarketPageCreator creator;
};

// Every web page type with its creator.
std::vector<WebPageType> WebPageTypes();
// Registers each; a type that already has a page keeps it. The number registered.
int RegisterWebPages();

}  // namespace webpages
