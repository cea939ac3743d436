/*
 * Matches replies to waiting requests by id. Add stores what a request was sent for; Take removes
 * it and works out what the reply changes.
 */
#include "panels/market/private_equity/common/stock_follow_requests.h"

namespace private_equity {

void StockFollowRequests::Add(int64_t request_id, const StockFollowRequest& request) {
  if (request_id != 0) requests_[request_id] = request;
}

StockFollowOutcome StockFollowRequests::Take(int64_t request_id, bool ok, int32_t reply_stock,
                                             int32_t selected_holder) {
  StockFollowOutcome outcome;
  const auto found = requests_.find(request_id);
  if (found == requests_.end()) return outcome;
  const StockFollowRequest request = found->second;
  requests_.erase(found);
  if (!ok) return outcome;
  outcome.tell_others = true;
  // A reply for fund 5 while fund 7 is selected leaves this at 0, though the other pages are still
  // told.
  if (request.holder_id == selected_holder) outcome.rows_stock = reply_stock > 0 ? reply_stock : request.stock_id;
  return outcome;
}

}  // namespace private_equity
