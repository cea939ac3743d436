#pragma once
// What the fake web service tells of one private fund: its trade records on the seeded market's
// well-known securities, one or more of every holding status (new, added, unchanged, reduced,
// sold out), its two joint operations with their stocks, and the six buckets of how its trades
// ended. Every fund of the fund list gets the same shape; the figures move with the holder id.
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrvl_testing::web {

struct FakeTradeRecord {
  int32_t stockId = 0;
  int32_t status = 0;  // 0 unchanged, 1 new, 2 added, 3 reduced, 4 sold out
  int32_t quantity = 0;
  int32_t periods = 0;
  int32_t change = 0;
  double profit = 0;  // floating profit or loss, percent
  int32_t endDate = 0;
  int32_t startDate = 0;
  double cost = 0;   // holding share value
  double value = 0;  // current value
  std::string product;  // UTF-8
};

// The trade records of |holder_id|, in the service's order.
std::vector<FakeTradeRecord> FakeTradeRecords(int32_t holder_id);

// The reply bodies of the hold-record, joint-operation and return-investment keys for the
// request |target| (path and query); none for another key.
std::optional<std::string> FundTradeReply(const std::string& key, const std::string& target);

}  // namespace qrvl_testing::web
