// Registers the watch-list pages with the page kit: the watch-list page (type 2) in the main
// window, and the watch-list board as the class a secondary window makes for the same type.
//
// Thread safety: UI thread, before the first window makes its pages.
#pragma once

namespace watchlist_pages {

// The number of registrations made (a second call makes none).
int RegisterWatchListPages();

}  // namespace watchlist_pages
