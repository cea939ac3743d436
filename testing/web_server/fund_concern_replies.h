#pragma once
// What the fake web service tells of the user's follows among the private funds: two followed
// funds of the fund list (one with new operations), three followed stocks of their holdings with
// the prices they were followed at (one stock followed in both funds), and the funds holding a
// stock in a report period (the two followed ones and one more).
//
// Thread safety: plain functions over their arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrvl_testing::web {

struct FakeFollowedStock {
  int32_t stockId = 0;
  int32_t holderId = 0;
  int32_t attentionId = 0;
  double price = 0;  // when followed
  std::string since;  // yyyy-mm-dd
  std::string block;  // UTF-8
};

// The followed funds' holder ids and attention ids, in the service's order.
struct FakeFollowedFund {
  int32_t holderId = 0;
  int32_t attentionId = 0;
};
const std::vector<FakeFollowedFund>& FakeFollowedFunds();
const std::vector<FakeFollowedStock>& FakeFollowedStocks();
// The report period the followed stocks were looked at in.
inline constexpr int32_t kFollowedStocksEndDate = 20260930;

// The reply bodies of the followed-fund, followed-stock and holders-of-stock keys for the
// request |target| (path and query); none for another key.
std::optional<std::string> FundConcernReply(const std::string& key, const std::string& target);

}  // namespace qrvl_testing::web
