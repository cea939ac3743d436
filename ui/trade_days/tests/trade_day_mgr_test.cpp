/*
 * Checks the calendar's merges, stepping and reset on the one process-wide object, reading and
 * writing its public lists directly. The merge and stepping tests run tables of cases; member
 * pointers pair each list with the merge that should write it. Because that object outlives a
 * test, the fixture resets the singletons before and after, and the merge loop clears the lists
 * between cases as well.
 */
#include "ui/trade_days/trade_day_mgr.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/singletons/singleton_resets.h"

namespace {

constexpr int d1 = 20261214, d2 = 20261215, d3 = 20261216, d4 = 20261217;

class TradeDayMgrTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SingletonResets::ResetAll(); }
  void TearDown() override { platform::SingletonResets::ResetAll(); }
  TradeDayMgr* mgr() { return TradeDayMgr::GetInstance(); }
};

using List = std::vector<int>;
using Member = List TradeDayMgr::*;
using Merge = void (TradeDayMgr::*)(const List&);

struct MergeCase {
  const char* name;
  List before;
  List days;
  List after;
};

// An empty |days| does not skip the work: {d3, d1, d1} still passes through the set and comes out
// as {d1, d3}.
const MergeCase kMergeCases[] = {
    {"overlapping spans", {d2, d3}, {d1, d2}, {d1, d2, d3}},
    {"empty list sorts and folds the target", {d3, d1, d1}, {}, {d1, d3}},
    {"duplicates in the days", {d1}, {d3, d3, d2}, {d1, d2, d3}},
    {"into an empty target", {}, {d4, d1}, {d1, d4}},
    {"both empty", {}, {}, {}},
};

// Each merge writes its own list and no other.
TEST_F(TradeDayMgrTest, EachMergeBuildsTheAscendingUnionOfItsOwnList) {
  const struct {
    const char* name;
    Member list;
    Merge merge;
  } kLists[] = {
      {"search server", &TradeDayMgr::m_searchServerDays, &TradeDayMgr::MergeSearchServerDays},
      {"money flow", &TradeDayMgr::m_mflowDays, &TradeDayMgr::MergeMFlowDays},
      {"trade dates", &TradeDayMgr::m_tradeDates, &TradeDayMgr::MergeTradeDates},
  };
  const Member kAll[] = {&TradeDayMgr::m_dayList, &TradeDayMgr::m_searchServerDays, &TradeDayMgr::m_mflowDays,
                         &TradeDayMgr::m_tradeDates};
  for (const auto& list : kLists) {
    for (const MergeCase& c : kMergeCases) {
      SCOPED_TRACE(std::string(list.name) + ": " + c.name);
      mgr()->Clear();
      // m_dayList has no merge of its own, so it holds d4 as a marker: a merge that wrote or
      // emptied it would show in the loop over kAll.
      mgr()->m_dayList = {d4};
      mgr()->*list.list = c.before;
      (mgr()->*list.merge)(c.days);
      EXPECT_EQ(c.after, mgr()->*list.list);
      for (Member other : kAll) {
        if (other == list.list) continue;
        EXPECT_EQ(other == &TradeDayMgr::m_dayList ? List{d4} : List{}, mgr()->*other);
      }
    }
  }
}

// The stepping rule, on m_dayList and as the free function over the same list.
TEST_F(TradeDayMgrTest, SteppingClampsToTheListAndKeepsAnUnknownDay) {
  // From d2 (index 1) a step of -5 gives index -4 and clamps to d1. INT_MAX from the same index
  // would overflow an int sum, so that row needs the wider arithmetic to reach d3.
  const struct {
    List days;
    int date, n, expected;
  } kCases[] = {
      {{d1, d2, d3}, d2, 1, d3},        {{d1, d2, d3}, d3, 1, d3},   {{d1, d2, d3}, d1, -1, d1},
      {{d1, d2, d3}, d2, -5, d1},       {{d1, d2, d3}, d2, 5, d3},   {{d1, d2, d3}, d2, 0, d2},
      {{d1, d2, d3}, d3, -2, d1},       {{d1, d2, d3}, d1, 2, d3},   {{d1, d2, d3}, d4, -1, d4},
      {{d1, d2, d3}, d4, 1, d4},        {{}, d2, 1, d2},             {{}, d2, -1, d2},
      {{d1, d2, d3}, d2, INT_MAX, d3},  {{d1, d2, d3}, d2, INT_MIN, d1},
      // The first occurrence counts when a replacement held a day twice.
      {{d1, d2, d2, d3}, d2, 1, d2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.date << " by " << c.n << " in " << c.days.size() << " days");
    mgr()->m_dayList = c.days;
    EXPECT_EQ(c.expected, mgr()->OffsetTradeDay(c.date, c.n));
    EXPECT_EQ(c.expected, trade_days::OffsetDay(c.days, c.date, c.n));
  }
}

TEST_F(TradeDayMgrTest, SecondInstanceKeepsTheListsAndTheResetEmptiesThem) {
  mgr()->MergeTradeDates({d2, d1});
  mgr()->MergeSearchServerDays({d3});
  mgr()->MergeMFlowDays({d4});
  mgr()->m_dayList = {d1, d3};
  TradeDayMgr* again = TradeDayMgr::GetInstance();
  ASSERT_EQ(mgr(), again);
  EXPECT_EQ((List{d1, d2}), again->m_tradeDates);
  EXPECT_EQ(List{d3}, again->m_searchServerDays);
  EXPECT_EQ(List{d4}, again->m_mflowDays);
  EXPECT_EQ((List{d1, d3}), again->m_dayList);

  // The reset empties the lists inside the static object and does not replace it, so |again| is
  // still a valid pointer afterwards.
  platform::SingletonResets::ResetAll();
  EXPECT_TRUE(again->m_tradeDates.empty());
  EXPECT_TRUE(again->m_searchServerDays.empty());
  EXPECT_TRUE(again->m_mflowDays.empty());
  EXPECT_TRUE(again->m_dayList.empty());
}

}  // namespace
