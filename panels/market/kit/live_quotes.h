// The kit's live quotes: a page's own quotes of a few securities (the block or index a page is
// about, say), registered through the subscription kit's quote feed (StockHqFeed) while the
// page is shown and released when it is hidden; the feed registers again by itself when the
// quote link comes back. |slot| gets every answer of those securities on the UI thread.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "data_center/structs/records.h"
#include "ui/grid_models/grid_quote_feed.h"

namespace page_kit {

class KitPage;

// The page owns the feed; the slot must not outlive what it writes to (the page's controls).
void FollowQuotes(KitPage& page, std::vector<data_center::structs::StkInfo> stocks,
                  grid_models::StockHqFeed::Slot slot);

}  // namespace page_kit
