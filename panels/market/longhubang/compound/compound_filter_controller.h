// MarketLongHuBangZxsbCompoundFilterController: keeps the full-market simple quotes of the
// Shanghai and Shenzhen A shares coming while the compound-filter page is shown, and tells the
// page whenever a batch has been merged into the market data store, so that the page refills
// its rows' quote cells from the store.
//
// The subscriptions go through the subscription kit's full-market feed, which records only what
// went out: a start while the quote link is down registers at the link's next "connected", and
// a stop releases exactly what was registered. Start and stop are idempotent. An answer with a
// non-zero result code is only logged. The page owns the controller, one per page; the page
// stops it whenever it is hidden.
//
// Thread safety: UI thread only; answers and link statuses arrive there.
#pragma once

#include "ui/grid_models/grid_quote_feed.h"

namespace longhubang {

// The page, told of fresh quotes.
class IHqZxsbCompoundFilterHandlder {
 public:
  virtual ~IHqZxsbCompoundFilterHandlder() = default;
  virtual void OnQuotesUpdated() = 0;
};

class MarketLongHuBangZxsbCompoundFilterController {
 public:
  // The whole-market types: Shanghai A (0) and Shenzhen A (2) shares.
  static constexpr int32_t kShanghaiA = 0;
  static constexpr int32_t kShenzhenA = 2;
  // The quote kind the grid models also ask for.
  static constexpr int32_t kQuoteKind = 15;

  MarketLongHuBangZxsbCompoundFilterController();
  virtual ~MarketLongHuBangZxsbCompoundFilterController();
  MarketLongHuBangZxsbCompoundFilterController(const MarketLongHuBangZxsbCompoundFilterController&) = delete;
  MarketLongHuBangZxsbCompoundFilterController& operator=(const MarketLongHuBangZxsbCompoundFilterController&) = delete;

  // Not owned; set by the page right after it creates the controller.
  void SetHandler(IHqZxsbCompoundFilterHandlder* handler) { handler_ = handler; }
  virtual void StartGetData();
  virtual void StopGetData();
  bool started() const { return feed_.started(); }
  const grid_models::FullMarketFeed& feed() const { return feed_; }

 private:
  void OnType2StockSimpleHQInfoCallback(const grid_models::FullMarketFeed::Answer& answer,
                                        const data_center::structs::ResultMsg& result);

  IHqZxsbCompoundFilterHandlder* handler_ = nullptr;
  grid_models::FullMarketFeed feed_;
};

}  // namespace longhubang
