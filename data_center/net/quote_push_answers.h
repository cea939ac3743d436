#pragma once
// The pushed quotes of one subscribed security: 100 prices, volume and amount; 101 (unused,
// accepted and ignored); 102 turnover and valuation figures; 110 the ten-level order book;
// 170 index breadth counters. Each push writes only its own fields into the security's entry
// of the latest-item cache and publishes a copy of the whole entry: the market data store
// merges it and the merged quotes go to "stockHq". The statistics codes of market 9 in a 170
// push take their own road (market_statistics.h).
//
// A 100, 102 or 110 body shorter than its layout is dropped with a warning.
//
// Thread safety: run on the data worker thread only; the cache has no lock.

#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "data_center/structs/records.h"

namespace data_center {
namespace net {

void HandlePriceSnapshotPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                             int32_t body_length);
void HandleQuotePush101(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                        int32_t body_length);
void HandleQuoteExtPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                        int32_t body_length);
void HandleDepthPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                     int32_t body_length);
void HandleIndexBreadthPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                            int32_t body_length);

// The latest item of every security a push named. Bounded, because the securities come from
// the server: past kMaxSecurities entries the least recently pushed one is evicted for the new
// security (logged at the first eviction, then every 10000th), so a flood of securities that do
// not exist cannot shut a real one out. Entries survive reconnects: a push writes only its own
// fields and the merge takes the whole item, so an emptied entry would publish zeros over the
// fields other pushes had filled. An evicted security starts again from an empty entry, as at
// its first push.
class LatestItemCache {
 public:
  // Above the code tables of all markets together; at 952 bytes an item, about 30 MiB.
  static constexpr size_t kMaxSecurities = 32768;
  static LatestItemCache& Get();
  // The entry of `security`, a new item when there is none (evicting the least recently used
  // one when the cache is full). Never null.
  structs::StockHqItem* Find(int32_t security);
  size_t size() const { return items_.size(); }
  size_t evicted() const { return evicted_; }
  bool Contains(int32_t security) const { return items_.count(security) != 0; }
  void ClearForTesting() {
    items_.clear();
    recency_.clear();
    evicted_ = 0;
  }

 private:
  struct Entry {
    structs::StockHqItem item;
    std::list<int32_t>::iterator recency;
  };
  std::unordered_map<int32_t, Entry> items_;
  std::list<int32_t> recency_;  // most recently pushed first
  size_t evicted_ = 0;
};

// The store merges `items` into its quotes ("stockHq", quote type result.iVersion, flags 15,
// kind 0); the merged quotes, when there are any, go to "stockHq" with `result`.
void PublishStockHq(const std::vector<structs::StockHqItem>& items, const structs::ResultMsg& result);

// The ResultMsg of every pushed quote: request id -1, version 100.
structs::ResultMsg PushedQuoteResult();

}  // namespace net
}  // namespace data_center
