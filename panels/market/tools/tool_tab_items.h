// The items of a tool page's data-state tab layout ("tab_main"): what the page shows while its
// data is there, on its way, absent or failed. The failed item holds the "retry_load" button.
#pragma once

namespace market_tools {

constexpr int kTabContent = 0;
constexpr int kTabLoading = 1;
constexpr int kTabEmpty = 2;
constexpr int kTabFailed = 3;

}  // namespace market_tools
