// The pager of the picker pages that page their result: its label, its two directions and the
// threshold above which each page shows it.
#include <gtest/gtest.h>

#include <string>

#include "UIlib.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/picker_records.h"

namespace {

// The record decides from how many pages the pager is shown: one page is enough for the staff
// list, the radar stays hidden at one and appears at three, and the chart pattern record stays
// hidden even at five. Label and directions depend on page and count alone, so page 1 of 5 still
// has down enabled inside a hidden layout.
TEST(PickerPagerTest, ShowsThePageAndEnablesTheDirectionsThatLeadSomewhere) {
  struct Case {
    const char* name;
    const picker::PickerRecord& record;
    int32_t page, count;
    const wchar_t* label;
    bool up, down, shown;
  } cases[] = {
      {"staff list, one page", picker::kStaffHoldingRecord, 1, 1, L"第1/1页", false, false, true},
      {"radar, one page", picker::kStockRadarRecord, 1, 1, L"第1/1页", false, false, false},
      {"radar, first of three", picker::kStockRadarRecord, 1, 3, L"第1/3页", false, true, true},
      {"radar, middle of three", picker::kStockRadarRecord, 2, 3, L"第2/3页", true, true, true},
      {"staff list, last of three", picker::kStaffHoldingRecord, 3, 3, L"第3/3页", true, false, true},
      {"staff list, no page", picker::kStaffHoldingRecord, 0, 0, L"第0/0页", false, false, false},
      {"no pager", picker::kChartPatternPickerRecord, 1, 5, L"第1/5页", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DuiLib controls start enabled and visible, so fresh ones in each round make the false
    // expectations prove that the call switched them off.
    DuiLib::CLabelUI label;
    DuiLib::CButtonUI up, down;
    DuiLib::CHorizontalLayoutUI layout;
    picker::UpdatePageInfo(c.record, {&label, &up, &down, &layout}, c.page, c.count);
    EXPECT_EQ(std::wstring(c.label), std::wstring(label.GetText().GetData()));
    EXPECT_EQ(c.up, up.IsEnabled());
    EXPECT_EQ(c.down, down.IsEnabled());
    EXPECT_EQ(c.shown, layout.IsVisible());
  }
}

}  // namespace
