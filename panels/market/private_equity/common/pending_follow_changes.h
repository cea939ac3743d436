// PendingFollowChanges: the follow changes made on another private-fund page (the my-concerns
// page) that a list page has not shown yet. The container fills it while the page is hidden;
// the page takes it when it is next shown and empties it on every show and hide, so a change
// is applied at most once and never to rows loaded later.
//
// One change is kept per (holder, stock): two stocks of one fund are two changes, and a later
// change of the same pair replaces the earlier. A stock follow belongs to one fund, so a stock
// change is handed out only when its fund is the page's selected fund; fund changes are handed
// out whatever is selected, for the page to match against its loaded fund rows (a fund that is
// not loaded simply matches nothing and is dropped with the rest).
//
// Thread safety: UI thread only (a plain value; the owning page checks its thread).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace private_equity {

// One follow change as the my-concerns page reports it: attention id -1 when the follow was
// removed; stock id above 0 for a stock of the fund, otherwise a change of the fund itself.
struct FollowChange {
  int32_t attention_id = -1;
  int32_t holder_id = 0;
  int32_t stock_id = 0;
};

// What a page applies when it is shown: attention ids by holder id (fund rows) and by stock id
// (the selected fund's trade rows).
struct FollowChangesToApply {
  std::map<int32_t, int32_t> funds;
  std::map<int32_t, int32_t> stocks;
};

class PendingFollowChanges {
 public:
  void Add(const FollowChange& change);
  bool empty() const { return changes_.empty(); }
  void Clear() { changes_.clear(); }
  // The changes for a page whose selected fund is |selected_holder| (0: none); empties the set.
  FollowChangesToApply Take(int32_t selected_holder);
  // Every change, fund and stock ones alike, ascending by (holder, stock), for a page whose rows
  // each carry their own fund (a stock pool); empties the set.
  std::vector<FollowChange> TakeAll();

 private:
  // (holder id, stock id; 0 for the fund itself) -> attention id.
  std::map<std::pair<int32_t, int32_t>, int32_t> changes_;
};

}  // namespace private_equity
