// The follow changes a hidden list page keeps until it is shown: which reach the page, which
// replace one another and which are dropped.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "panels/market/private_equity/common/pending_follow_changes.h"

namespace {

using private_equity::FollowChange;
using private_equity::PendingFollowChanges;

// Queues follow changes with Add and hands them out with one Take, which sorts them into funds and
// stocks and empties the queue. A change with a stock id of 0 or below counts for the fund; any
// other counts for the stock and comes out only if its holder is the selected fund.
TEST(PendingFollowChangesTest, HandsOutFundChangesAndOnlyTheSelectedFundsStockChanges) {
  const struct {
    const char* what;
    std::vector<FollowChange> added;  // {attention, holder, stock}
    int32_t selected;
    std::map<int32_t, int32_t> funds;
    // Stock id to attention id, so {11, 7, 600000} comes out as {600000, 11}; -1 is passed on like
    // any other attention id.
    std::map<int32_t, int32_t> stocks;
  } cases[] = {
      {"two stocks of one fund are both kept", {{11, 7, 600000}, {12, 7, 1}}, 7, {}, {{1, 12}, {600000, 11}}},
      {"a later change of one stock replaces the earlier", {{11, 7, 600000}, {-1, 7, 600000}}, 7, {}, {{600000, -1}}},
      {"a stock of another fund reaches no trade row", {{11, 8, 600000}}, 7, {}, {}},
      {"no fund selected: no stock change", {{11, 7, 600000}}, 0, {}, {}},
      {"fund changes whatever is selected", {{5, 7, 0}, {-1, 9, 0}}, 3, {{7, 5}, {9, -1}}, {}},
      {"a fund and its stock are two changes", {{5, 7, 0}, {6, 7, 2}}, 7, {{7, 5}}, {{2, 6}}},
      {"a negative stock id is a fund change", {{4, 7, -3}}, 0, {{7, 4}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PendingFollowChanges pending;
    for (const FollowChange& change : c.added) pending.Add(change);
    // Holds even where Take will hand out nothing: a change that does not fit the selection is
    // dropped by Take, not refused by Add.
    EXPECT_FALSE(pending.empty());
    const auto applied = pending.Take(c.selected);
    EXPECT_EQ(c.funds, applied.funds);
    EXPECT_EQ(c.stocks, applied.stocks);
    // Taken once: a second show applies nothing.
    EXPECT_TRUE(pending.empty());
    const auto again = pending.Take(c.selected);
    EXPECT_TRUE(again.funds.empty() && again.stocks.empty());
  }
}

TEST(PendingFollowChangesTest, ClearDropsEverything) {
  PendingFollowChanges pending;
  pending.Add({5, 7, 0});
  pending.Add({6, 7, 600000});
  pending.Clear();
  EXPECT_TRUE(pending.empty());
  // Fund 7 owns the queued stock change, so an empty result here comes from Clear and not from the
  // selection.
  const auto applied = pending.Take(7);
  EXPECT_TRUE(applied.funds.empty());
  EXPECT_TRUE(applied.stocks.empty());
}

}  // namespace
