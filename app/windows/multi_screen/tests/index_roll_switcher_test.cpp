/*
 * Checks the text substitution that turns no-data marks into zero figures over a table of strings,
 * and the row hiding on a real DuiLib layout whose rows are then asked for their visibility.
 */
#include "app/windows/multi_screen/index_roll_switcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplaceNoDataMarksTest, EveryMarkTurnsIntoZeroesAndIsCounted) {
  struct Case {
    std::wstring text;
    std::wstring expected;
    int marks;
  };
  const Case cases[] = {
      {L"", L"", 0},
      {L"no marks -- here", L"no marks -- here", 0},
      {L"--  --", L"0.00  0.00%", 1},
      {L"{c #F0F888}--  --  --{/c}", L"{c #F0F888}0.00  0.00%  --{/c}", 1},
      // The replacement itself holds no mark, so two adjacent marks are two and no more.
      {L"--  ----  --", L"0.00  0.00%0.00  0.00%", 2},
      {L"a--  --b--  --c", L"a0.00  0.00%b0.00  0.00%c", 2},
  };
  for (const Case& c : cases) {
    std::wstring text = c.text;
    EXPECT_EQ(c.marks, ReplaceNoDataMarks(text)) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(c.expected, text);
    // A mark is 6 characters and its replacement 11, so the text grows by 5 for each one: two
    // adjacent marks go from 12 to 22.
    EXPECT_EQ(c.text.size() + 5u * c.marks, text.size());
  }
}

TEST(IndexRollSwitcherTest, HidesAllButTheTwoRowsAndLeavesTheirVisibilityAlone) {
  DuiLib::CVerticalLayoutUI container;
  DuiLib::CControlUI* rows[4];
  for (auto*& row : rows) {
    row = new DuiLib::CHorizontalLayoutUI();
    container.Add(row);
  }
  rows[1]->SetVisible(false);
  IndexRollSwitcher::HideOthers(&container, rows[1], rows[2]);
  EXPECT_FALSE(rows[0]->IsVisible());
  EXPECT_FALSE(rows[1]->IsVisible()) << "a kept row keeps its own state";
  EXPECT_TRUE(rows[2]->IsVisible());
  EXPECT_FALSE(rows[3]->IsVisible());

  // With no kept row given, row 2 loses the visibility that the first call left it.
  IndexRollSwitcher::HideOthers(&container, nullptr, nullptr);
  EXPECT_FALSE(rows[2]->IsVisible());
  IndexRollSwitcher::HideOthers(nullptr, rows[0], rows[1]);  // nothing to walk, no crash
}

}  // namespace
