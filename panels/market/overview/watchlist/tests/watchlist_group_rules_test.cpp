#include "panels/market/overview/watchlist/market_mine_group_rules.h"

#include <gtest/gtest.h>

#include "base/text/encoding.h"

#include <string>
#include <vector>

namespace {

TEST(GroupRulesTest, TheTenthGroupIsTheLast) {
  EXPECT_TRUE(CanAddGroup(1));
  EXPECT_TRUE(CanAddGroup(9));
  EXPECT_FALSE(CanAddGroup(10));
  EXPECT_FALSE(CanAddGroup(11));
}

TEST(GroupRulesTest, NamesAreCutByTheirGbkBytes) {
  struct Case {
    const wchar_t* name;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {L"一二三四", L"一二三四"},                    // eight bytes fit
      {L"一二三四五", L"一二三四"},                  // ten do not
      {L"abcdefgh", L"abcdefgh"},                    // eight ASCII letters fit
      {L"abcdefghij", L"abcdefgh"},                  // never more than eight characters
      {L"ab一二三四", L"ab一二三"},                  // 2 + 6 bytes, the fourth Chinese one is too many
      {L"a一b二c三", L"a一b二c"},                    // 9 bytes: the last character goes
      // A character GBK lacks goes out as '?', one byte: two of them and three Chinese ones fit.
      {L"\U0001F600\U0001F600一二三四", L"\U0001F600\U0001F600一二三"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenGroupName(c.name), c.shown) << WideToUtf8(c.name);
  }
}

// Widths of the row for a given number of tabs beside the default one: 136 + 146 * n.
constexpr int Width(int fit) { return kGroupRowReserved + kGroupTabWidth * fit; }

TEST(GroupRulesTest, ALayoutPassShowsWhatFitsAndKeepsTheCurrentGroupInSight) {
  struct Case {
    const char* what;
    int width;
    bool add_visible;
    int tabs;
    int current;
    bool handled;
    bool apply;
    std::vector<bool> visible;
    int selected;
    bool hidden_button;
  };
  const Case cases[] = {
      {"no width yet", 0, true, 4, 0, false, false, {}, -1, false},
      {"the guest: no add button, no thinning", Width(1), false, 4, 0, false, false, {}, -1, false},
      {"no room for a user tab", Width(1) - 1, true, 4, 0, true, false, {}, -1, false},
      {"room for one beside the default", Width(1), true, 4, 0, true, true, {true, true, false, false}, 0, true},
      {"room for every tab", Width(9), true, 3, 1, true, true, {true, true, true}, 1, false},
      {"room for exactly the tabs", Width(3), true, 3, 2, true, true, {true, true, true}, 2, false},
      {"the default and two user tabs fit", Width(2), true, 3, 0, true, true, {true, true, true}, 0, false},
      {"one tab too many", Width(2), true, 4, 0, true, true, {true, true, true, false}, 0, true},
      {"the current group beyond the fit", Width(1), true, 5, 4, true, true, {true, false, false, false, true}, 4,
       true},
      {"no current group", Width(1), true, 3, -1, true, true, {true, true, false}, -1, true},
  };
  for (const Case& c : cases) {
    const GroupTabPlan plan = PlanGroupTabs(c.width, c.add_visible, c.tabs, c.current);
    EXPECT_EQ(plan.handled, c.handled) << c.what;
    EXPECT_EQ(plan.apply, c.apply) << c.what;
    if (!c.apply) continue;
    EXPECT_EQ(plan.visible, c.visible) << c.what;
    EXPECT_EQ(plan.selected, c.selected) << c.what;
    EXPECT_EQ(plan.hidden_button, c.hidden_button) << c.what;
  }
}

}  // namespace
