#include "panels/market/overview/webpages/web_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/strategy_page.h"

namespace webpages {

std::vector<WebPageType> WebPageTypes() {
  std::vector<WebPageType> types;
  for (const StrategyPageRow& row : StrategyPageTable()) {
    types.push_back({row.type, page_kit::KitPageCreator<MarketCeluePanel>()});
  }
  return types;
}

int RegisterWebPages() {
  int n = 0;
  for (WebPageType& page : WebPageTypes()) n += page_kit::RegisterPageCreator(page.type, std::move(page.creator));
  return n;
}

}  // namespace webpages
