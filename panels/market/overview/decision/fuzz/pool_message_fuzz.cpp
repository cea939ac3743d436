// The four decision pages' stock-pool reader over arbitrary "user.info" texts: the first byte
// picks the page, the rest is the message. No text may crash it or let an error out, and no
// list may pass the cap or hold a stock outside the two exchanges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/market/overview/decision/pool_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& members = decision_pool::DecisionMembers();
  const decision_pool::DecisionMember& member = members[data[0] % members.size()];
  const std::string json(reinterpret_cast<const char*>(data) + 1, size - 1);
  decision_pool::PoolContent content;
  std::vector<decision_pool::PoolItem> shown;
  decision_pool::ReadPoolMessage(member, json, &content, &shown);
  if (shown.size() > decision_pool::kMaxPoolStocks) std::abort();
  for (const decision_pool::PoolItem& item : shown) {
    if (item.market != 0 && item.market != 1) std::abort();
  }
  return 0;
}
