/*
 * Ties a quote feed's start and stop to a page's show and hide.
 */
#include "panels/market/kit/live_quotes.h"

#include <memory>
#include <utility>

#include "panels/market/kit/kit_page.h"

namespace page_kit {

void FollowQuotes(KitPage& page, std::vector<data_center::structs::StkInfo> stocks,
                  grid_models::StockHqFeed::Slot slot) {
  auto feed = std::make_shared<grid_models::StockHqFeed>(std::move(slot));
  // Taken before feed is moved away, for callbacks that leave ownership to the page.
  grid_models::StockHqFeed* raw = feed.get();
  page.Follow([raw, stocks] { raw->Start(stocks); }, [raw] { raw->Stop(); }, std::move(feed));
}

}  // namespace page_kit
