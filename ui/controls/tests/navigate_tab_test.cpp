/*
 * Drives navigation columns in a headless window, with one stub acting as both the source of the
 * tabs and the receiver of selections. InitItems asks the stub for each index and builds tabs from
 * the answers; clicks then come back as reports of group, previous index and new index. The tests
 * pin down how gaps shift positions, which initial selections are ignored and that two columns
 * keep their state apart.
 */
#include "ui/controls/navigate_tab_ctrl_ui.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"

using namespace navigatetab;

namespace {

// Items titled by index, with gaps where asked; records what the column reports.
struct NavSupplier : IItemInfoGener, IItemEventHandler {
  // Indexes for which GetItemInfo returns false; the column then makes no tab, and later items
  // move up one position.
  std::set<int> gaps;
  std::vector<std::vector<int>> reports;  // {group, previous, new}
  bool GetItemInfo(uint16_t, int index, NavigateItemInfo& info) override {
    if (gaps.count(index)) return false;
    info.normalImage = L"nav_normal";
    info.selectedImage = L"nav_selected";
    info.title = std::to_wstring(index).c_str();
    return true;
  }
  void OnItemSelected(uint16_t group, int previous, int index) override { reports.push_back({group, previous, index}); }
};

class NavigateTabTest : public controls_test::CommonControlTest {
 protected:
  // A column of group `group` added to the container `holder`.
  CNavigateTabCtrlUI* AddColumn(const wchar_t* holder, uint16_t group, NavSupplier* supplier) {
    auto* column = new CNavigateTabCtrlUI();
    static_cast<DuiLib::CContainerUI*>(win_->Get<DuiLib::CControlUI>(holder)->GetInterface(L"Container"))->Add(column);
    column->SetItemInfoGener(supplier);
    column->SetItemEventHandler(supplier);
    column->SetGroupId(group);
    return column;
  }
  // Takes a column position, not an item index. The tab's rectangle is read here, so layout must
  // have run before.
  void ClickTab(CNavigateTabCtrlUI* column, int position) {
    const RECT r = column->GetItemAt(position)->GetPos();
    ASSERT_TRUE(ClickAt(win_->GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  }
  static std::vector<std::wstring> Titles(CNavigateTabCtrlUI* column) {
    std::vector<std::wstring> t;
    for (int i = 0; i < column->GetCount(); ++i) t.push_back(column->GetItemAt(i)->GetText().str());
    return t;
  }
  // The position of the first selected tab, or -1 when none is selected.
  static int Selected(CNavigateTabCtrlUI* column) {
    for (int i = 0; i < column->GetCount(); ++i)
      if (static_cast<DuiLib::COptionUI*>(column->GetItemAt(i))->IsSelected()) return i;
    return -1;
  }
};

TEST_F(NavigateTabTest, BuildsTabsFromTheSupplierAndSelectsOnlyInRange) {
  Open<DuiLib::CControlUI>(L"<HorizontalLayout name=\"c\"><VerticalLayout name=\"biz_navigate\" width=\"60\"/></HorizontalLayout>", 200, 400);
  NavSupplier supplier;
  CNavigateTabCtrlUI* column = AddColumn(L"biz_navigate", 7, &supplier);
  column->InitItems(0, 0);
  EXPECT_EQ(column->GetCount(), 0);

  supplier.gaps = {1};
  column->InitItems(4, 1);
  EXPECT_EQ(Titles(column), (std::vector<std::wstring>{L"0", L"2", L"3"}));
  EXPECT_EQ(Selected(column), 1);  // column position 1: the tab of item 2
  EXPECT_STREQ(static_cast<DuiLib::COptionUI*>(column->GetItemAt(0))->GetGroup(), L"navigate_group_7");

  // Both sides of the range for four items: -1 lies below it and 4 is one past the last index.
  // Neither selects a tab, and the selection from the earlier InitItems does not linger.
  for (int selected : {-1, 4}) {
    column->InitItems(4, selected);
    EXPECT_EQ(Selected(column), -1) << selected;
  }
}

TEST_F(NavigateTabTest, EachColumnReportsItsOwnClicksWithItsOwnPreviousIndex) {
  Open<DuiLib::CControlUI>(
      L"<HorizontalLayout name=\"c\"><VerticalLayout name=\"left\" width=\"60\"/><VerticalLayout name=\"right\" width=\"60\"/></HorizontalLayout>",
      200, 400);
  NavSupplier a, b;
  CNavigateTabCtrlUI* first = AddColumn(L"left", 1, &a);
  CNavigateTabCtrlUI* second = AddColumn(L"right", 2, &b);
  // No gaps here, so positions and item indexes agree in the reports.
  first->InitItems(5, 3);
  second->InitItems(3, 0);
  PumpUntilIdle();
  ClickTab(first, 1);  // previous is the reset value 0, not the initial selection 3
  ClickTab(second, 2);
  ClickTab(first, 4);
  ClickTab(first, 4);  // the same tab again: previous and new alike
  // The previous index follows the clicks: 0 then 1, 1 then 4, 4 then 4. The click in the second
  // column between them leaves this chain alone.
  EXPECT_EQ(a.reports, (std::vector<std::vector<int>>{{1, 0, 1}, {1, 1, 4}, {1, 4, 4}}));
  EXPECT_EQ(b.reports, (std::vector<std::vector<int>>{{2, 0, 2}}));
}

}  // namespace
