// StockFollowRequests: the stock follow and unfollow requests a fund page has sent and not yet
// heard back from. Each remembers the fund and the stock it was sent for, because a follow of a
// stock belongs to one fund and the user may pick another fund before the reply comes. A reply
// is taken once: a successful one tells the other pages, and names the stock whose rows change
// only while its fund is still the selected one; a failed one changes nothing and tells nobody.
// Either way the request is done.
//
// Thread safety: UI thread only (a plain value owned by its page).
#pragma once

#include <cstdint>
#include <map>

namespace private_equity {

struct StockFollowRequest {
  int32_t holder_id = 0;
  int32_t stock_id = 0;
};

// What a reply does.
struct StockFollowOutcome {
  bool tell_others = false;  // the follows changed on the server
  int32_t rows_stock = 0;    // the stock whose rows of the selected fund change; 0 for none
};

class StockFollowRequests {
 public:
  void Add(int64_t request_id, const StockFollowRequest& request);
  bool Holds(int64_t request_id) const { return requests_.count(request_id) != 0; }
  // The reply to |request_id| arrived: the request is dropped. The stock whose rows change is
  // |reply_stock| when the reply names one, else the request's; none for a request not pending,
  // a failed reply, or a fund that is no longer |selected_holder|.
  StockFollowOutcome Take(int64_t request_id, bool ok, int32_t reply_stock, int32_t selected_holder);
  bool empty() const { return requests_.empty(); }

 private:
  std::map<int64_t, StockFollowRequest> requests_;
};

}  // namespace private_equity
