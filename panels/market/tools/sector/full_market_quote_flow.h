// FullMarketQuoteFlow keeps the full-market simple quotes of the Shanghai and Shenzhen A shares
// and of every block flowing into the store while its page is shown, and tells the page after
// each push: the page reads the quotes from the store, not from the answer.
//
// The quote service's login empties its counts on a new connection and replays nothing, so a
// flag "registered" kept across a reconnect would leave a shown page frozen. The flow rides on
// the subscription kit's full-market feed instead: the link's loss forgets what was held, and a
// started flow asks again once when the link is back (a stopped one at its next start).
//
// Thread safety: UI thread only (the feed checks it in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/grid_models/grid_quote_feed.h"

namespace sector_tools {

class FullMarketQuoteFlow {
 public:
  // The groups: Shanghai A shares, Shenzhen A shares, all blocks.
  static constexpr int32_t kTypes[] = {0, 2, 30};

  // |owner|: the class name the failure line starts with; |updated|: after each good push.
  FullMarketQuoteFlow(std::string owner, std::function<void()> updated);
  FullMarketQuoteFlow(const FullMarketQuoteFlow&) = delete;
  FullMarketQuoteFlow& operator=(const FullMarketQuoteFlow&) = delete;

  void Start() { feed_.Start(); }
  void Stop() { feed_.Stop(); }
  bool started() const { return feed_.started(); }
  bool registered(int32_t type) const { return feed_.registered(type); }

 private:
  void OnAnswer(const grid_models::FullMarketFeed::Answer& answer, const data_center::structs::ResultMsg& result);

  std::string owner_;
  std::function<void()> updated_;
  grid_models::FullMarketFeed feed_;
};

}  // namespace sector_tools
