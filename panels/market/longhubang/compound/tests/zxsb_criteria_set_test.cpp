// The criteria set of the compound-filter page: the order of the active criteria as the user
// switches them, and a criterion that keeps nothing emptying the result.
#include <gtest/gtest.h>

#include <vector>

#include "panels/market/longhubang/compound/zxsb_criteria_set.h"

namespace longhubang {
namespace {

namespace c = criterion;

TEST(ZxsbCriteriaSetTest, TheActiveOrderIsTheOrderOfTheLastSwitchOn) {
  struct Step {
    bool on;
    int id;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int> active;
  } cases[] = {
      {"watched, buy seat, watched off and on: the buy seat runs first",
       {{true, c::kWatched}, {true, c::kBuySeat}, {false, c::kWatched}, {true, c::kWatched}},
       {c::kBuySeat, c::kWatched}},
      {"switched on twice is listed once, at the end", {{true, c::kStar}, {true, c::kBuySeat}, {true, c::kStar}},
       {c::kBuySeat, c::kStar}},
      {"an unknown id is refused", {{true, 91}, {true, c::kMoneyBoth}}, {c::kMoneyBoth}},
      {"off for one never on changes nothing", {{true, c::kHighLow}, {false, c::kLimitUp}}, {c::kHighLow}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ZxsbCriteriaSet set(nullptr);
    for (const Step& s : k.steps) set.SetCriterion(s.on, s.id);
    EXPECT_EQ(k.active, set.active());
  }
}

TEST(ZxsbCriteriaSetTest, ACriterionThatKeepsNothingEmptiesTheResult) {
  ZxsbRows rows(3);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].index = static_cast<int32_t>(i);
    rows[i].starType = 3;
    rows[i].code = "60000" + std::to_string(i);
  }
  ZxsbCriteriaSet set(nullptr);
  EXPECT_EQ(3u, set.Apply(rows).size()) << "nothing on: every row";
  set.selections().star = 9;  // a grade no row has
  set.SetCriterion(true, c::kStar);
  set.selections().star = 3;
  set.SetCriterion(true, c::kHighLow);  // "全部" keeps every row, but after an empty result it never runs
  EXPECT_TRUE(set.Apply(rows).empty());
  // Switched on again, the star criterion takes the selection as it stands now.
  set.SetCriterion(true, c::kStar);
  EXPECT_EQ((std::vector<int>{c::kHighLow, c::kStar}), set.active());
  EXPECT_EQ(3u, set.Apply(rows).size());
}

}  // namespace
}  // namespace longhubang
