// The single-stock panel's held level-2 transactions without a window: whatever order the
// pushes come in (newer records behind, an earlier page in front, another day in place), the
// records are the last push's and the per-order totals those of a count from scratch.
#include <gtest/gtest.h>

#include <vector>

#include "panels/stock/single/held_transactions.h"

namespace {

using data_center::structs::TransDataItem;

// Serials |from|..|to| of one day: each a second apart, orders shared by pairs of records.
std::vector<TransDataItem> TransDay(int from, int to, int64_t orderBase = 0) {
  std::vector<TransDataItem> out;
  for (int s = from; s <= to; ++s) {
    TransDataItem t;
    t.lSerial = s;
    t.lTime = 93000 + s;
    t.cSide = s % 2 ? 1 : 2;
    t.lVolume = 100 * s;
    t.lBuyOrder = orderBase + s / 2;
    t.lSellOrder = orderBase + 1000 + s / 2;
    out.push_back(t);
  }
  return out;
}

bool SameTransactions(const std::vector<TransDataItem>& a, const std::vector<TransDataItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].lSerial != b[i].lSerial || a[i].lTime != b[i].lTime || a[i].lBuyOrder != b[i].lBuyOrder) return false;
  }
  return true;
}

TEST(HeldTransactionsTest, PushesInAnyOrderHoldTheLastOneWithTotalsCountedAfresh) {
  struct Case {
    const char* name;
    std::vector<std::vector<TransDataItem>> pushes;
  };
  const Case cases[] = {
      {"newer behind", {TransDay(1, 10), TransDay(1, 25)}},
      {"an earlier page in front", {TransDay(11, 20), TransDay(1, 20)}},
      {"the same again", {TransDay(1, 10), TransDay(1, 10)}},
      {"another day in place", {TransDay(1, 10), TransDay(1, 6, 500)}},
      {"growing then replaced then growing", {TransDay(5, 9), TransDay(1, 9), TransDay(1, 4, 700), TransDay(1, 12, 700)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    single_stock::HeldTransactions held;
    for (const auto& push : c.pushes) held.Keep(push);
    const std::vector<TransDataItem>& last = c.pushes.back();
    EXPECT_TRUE(SameTransactions(last, held.Records()));
    trade_lists::OrderTotals fresh;
    fresh.Rebuild(last);
    EXPECT_EQ(fresh.BuyTotals(), held.Totals().BuyTotals());
    EXPECT_EQ(fresh.SellTotals(), held.Totals().SellTotals());
  }
}

TEST(HeldTransactionsTest, TimesAreFoundInTheirHalfOpenRangeAndClearingForgetsTheTotals) {
  single_stock::HeldTransactions held;
  held.Keep(TransDay(1, 10));
  struct Case {
    int64_t start, end;
    bool found;
    int first, count;
  };
  for (const Case& c : {Case{93000, 93003, true, 0, 3}, Case{93003, 93005, true, 3, 2}, Case{93009, 93020, true, 9, 1},
                        Case{93010, 93020, false, 0, 0}, Case{92000, 93000, false, 0, 0}}) {
    SCOPED_TRACE(c.start);
    int first = -1, count = -1;
    EXPECT_EQ(c.found, held.FindTimes(c.start, c.end, &first, &count));
    if (c.found) {
      EXPECT_EQ(c.first, first);
      EXPECT_EQ(c.count, count);
    }
  }
  ASSERT_GT(held.Totals().BuyOrders(), 0u);
  held.Clear();
  EXPECT_TRUE(held.Empty());
  EXPECT_EQ(0u, held.Totals().BuyOrders());
  EXPECT_EQ(0u, held.Totals().SellOrders());
  // A push after the clear counts only its own records.
  held.Keep(TransDay(3, 4));
  EXPECT_EQ(300 + 400, held.Totals().Buy(2) + held.Totals().Buy(1));
}

}  // namespace
