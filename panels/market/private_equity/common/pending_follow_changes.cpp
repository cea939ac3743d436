/*
 * Collects follow changes in a map and hands them over once, emptying itself. Take sorts them for
 * one selected fund, while TakeAll returns them whole.
 */
#include "panels/market/private_equity/common/pending_follow_changes.h"

namespace private_equity {

void PendingFollowChanges::Add(const FollowChange& change) {
  // Ids of 0 and below share the key 0, so a fund change sent with -1 replaces one sent with 0.
  const int32_t stock = change.stock_id > 0 ? change.stock_id : 0;
  changes_[{change.holder_id, stock}] = change.attention_id;
}

FollowChangesToApply PendingFollowChanges::Take(int32_t selected_holder) {
  FollowChangesToApply out;
  for (const auto& [key, attention] : changes_) {
    const auto& [holder, stock] = key;
    if (stock == 0) {
      out.funds[holder] = attention;
    } else if (selected_holder != 0 && holder == selected_holder) {
      out.stocks[stock] = attention;
    }
  }
  changes_.clear();
  return out;
}

std::vector<FollowChange> PendingFollowChanges::TakeAll() {
  std::vector<FollowChange> out;
  out.reserve(changes_.size());
  for (const auto& [key, attention] : changes_) out.push_back(FollowChange{attention, key.first, key.second});
  changes_.clear();
  return out;
}

}  // namespace private_equity
