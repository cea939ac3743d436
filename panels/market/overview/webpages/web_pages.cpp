/*
 * Lists the market's web page types with their creators and hands them to the page kit's registry.
 * WebPageTypes builds a fresh list at each call, and RegisterWebPages uses it up and returns how
 * many entries were taken.
 */
#include "panels/market/overview/webpages/web_pages.h"

#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/live_page.h"
#include "panels/market/overview/webpages/msg_center_page.h"
#include "panels/market/overview/webpages/news_page.h"
#include "panels/market/overview/webpages/simple_pages.h"
#include "panels/market/overview/webpages/strategy_page.h"

namespace webpages {

std::vector<WebPageType> WebPageTypes() {
  std::vector<WebPageType> types;
  // The strategy types share one panel class, so a row added to StrategyPageTable is registered
  // with no change here.
  for (const StrategyPageRow& row : StrategyPageTable()) {
    types.push_back({row.type, page_kit::KitPageCreator<MarketCeluePanel>()});
  }
  // A type that already has a page keeps it, so a number used twice in this list would stay with
  // its first entry.
  types.push_back({25, page_kit::KitPageCreator<MarketJueceJcfjPanel>()});
  types.push_back({51, page_kit::KitPageCreator<MarketJueceJgwjPanel>()});
  types.push_back({66, page_kit::KitPageCreator<MarketPublicOfferingPanel>()});
  types.push_back({67, page_kit::KitPageCreator<MarketPublicTestPanel>()});
  types.push_back({49, page_kit::KitPageCreator<MarketGuQuanZhiYaPanel>()});
  types.push_back({48, page_kit::KitPageCreator<MarketRongZiRongQuanPanel>()});
  types.push_back({41, page_kit::KitPageCreator<MarketZiXunPanel>()});
  types.push_back({43, page_kit::KitPageCreator<MarketZhiBoPanel>()});
  types.push_back({44, page_kit::KitPageCreator<MarketMsgCenterPanel>()});
  return types;
}

int RegisterWebPages() {
  int n = 0;
  // The temporary list lives until the loop ends, so the creators can be moved out of it.
  for (WebPageType& page : WebPageTypes()) n += page_kit::RegisterPageCreator(page.type, std::move(page.creator));
  return n;
}

}  // namespace webpages
