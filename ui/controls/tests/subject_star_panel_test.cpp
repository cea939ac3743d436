/*
 * Feeds hand-made star items to a panel in an 800 by 500 host window and reads back what the panel
 * computed from them: axis labels, item positions, bubble radii and colours. Each test starts with
 * the fixture's Open, which builds the window, lets it settle and then sets the items. The last
 * test sends mouse events straight to the panel and counts the notifications it raises. The colour
 * thresholds are checked through a static function and need no window.
 */
#include "ui/controls/subject_star_panel_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;

namespace {

// The name is derived from the id, so a test only has to keep the ids apart.
SubjectStarItem Star(int id, int count, int rank, int change, int64_t amount = 0, int time = 60) {
  SubjectStarItem s;
  s.id = std::to_wstring(id);
  s.name = L"板块" + s.id;
  s.countValue = count;
  s.rank = rank;
  s.change = change;
  s.amount = amount;
  s.timeValue = time;
  return s;
}

class StarChartTest : public charts_test::ControlTest {
 protected:
  // Assigning win_ destroys the window of an earlier call, so a pointer from that call must not be
  // used afterwards.
  CSubjectStarPanelUI* Open(const std::vector<SubjectStarItem>& items) {
    win_ = std::make_unique<HostWindow>(L"<SubjectStarPanel name=\"c\"/>", 800, 500);
    PumpUntilIdle();
    auto* chart = win_->Get<CSubjectStarPanelUI>();
    chart->SetStarItems(items);
    return chart;
  }
};

std::vector<std::wstring> L(std::initializer_list<const wchar_t*> list) { return {list.begin(), list.end()}; }

TEST_F(StarChartTest, CountRowsHoldPItemsEach) {
  // A largest count of 5 gives labels in steps of 2, and counts that are all zero still get steps
  // of 1.
  const struct {
    std::vector<SubjectStarItem> items;
    std::vector<std::wstring> labels;
  } cases[] = {
      {{Star(1, 5, 1, 0), Star(2, 1, 1, 0)}, L({L"", L"1", L"3", L"5", L"7", L"9", L"11", L"13", L"15", L"17"})},
      {{Star(1, 0, 1, 0), Star(2, 0, 1, 0)}, L({L"", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"})},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.items)->rowLabels(), c.labels);
}

TEST_F(StarChartTest, RankModeRowsAndColumns) {
  // Ranks 3 to 7 make five labels, and a blank at each end makes seven. Seven labels span six
  // steps, hence the division by 6 below.
  CSubjectStarPanelUI* chart = Open({Star(1, 1, 3, 0), Star(2, 1, 7, 0), Star(3, 1, 5, 0)});
  chart->SetAxisModes(2, 2, 0);
  EXPECT_EQ(chart->rowLabels(), L({L"", L"7", L"6", L"5", L"4", L"3", L""}));
  EXPECT_EQ(chart->columnLabels(), L({L"", L"3", L"4", L"5", L"6", L"7", L""}));
  // The lowest rank sits one row above the plot's bottom, the highest one row below its top.
  const RECT& plot = chart->plotRect();
  const int step = (plot.bottom - plot.top) / 6;
  EXPECT_EQ(chart->items()[0].y, plot.bottom - step);
  EXPECT_EQ(chart->items()[1].y, plot.top + step);
}

TEST_F(StarChartTest, AmountsSizeTheBubbles) {
  CSubjectStarPanelUI* chart = Open({Star(1, 1, 1, 0, 20000000000LL), Star(2, 1, 1, 0, 35000000000LL),
                                     Star(3, 1, 1, 0, 90000000000LL), Star(4, 1, 1, 0, 0)});
  // The expected radius is one pixel per 1,000,000,000, held between 20 and 50: 35 gives 35, 90 is
  // cut to 50 and 0 is raised to 20.
  const int radii[] = {20, 35, 50, 20};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chart->items()[i].radius, radii[i]) << i;
}

TEST_F(StarChartTest, ColourTable) {
  // The changes sit on both sides of each threshold, so 300 and 301 must differ while -100 and -1
  // share a colour.
  const struct {
    int change;
    DWORD color;
  } cases[] = {{-301, 0xB234CC5C}, {-300, 0xB231AF55}, {-101, 0xB233914E}, {-100, 0xB2245A36}, {-1, 0xB2245A36},
               {0, 0xB23B3D46},    {100, 0xB2692F34},  {101, 0xB2A5383D},  {300, 0xB2EF3F47},  {301, 0xB2FF383B}};
  for (const auto& c : cases) EXPECT_EQ(CSubjectStarPanelUI::ChangeColor(c.change), c.color) << c.change;
}

TEST_F(StarChartTest, ClickSelectsAndClickOnEmptySpaceClears) {
  CSubjectStarPanelUI* chart = Open({Star(11, 2, 1, 150), Star(12, 6, 1, -150, 0, 120)});
  platform::testing::NotifySpy spy(&win_->pm());
  // This is a copy, because selecting the item changes its radius and colour.
  const SubjectStarItem first = chart->items()[0];
  charts_test::SendMouse(chart, DuiLib::UIEVENT_MOUSEMOVE, first.x + 3, first.y);
  EXPECT_EQ(spy.Count(L"dui_msgtype_star_mouse_enter"), 1u);
  charts_test::SendMouse(chart, DuiLib::UIEVENT_BUTTONUP, first.x + 3, first.y);
  // The enter notification is expected at once, the click only after the queue has been pumped.
  PumpUntilIdle();
  ASSERT_EQ(spy.Count(L"dui_msgtype_star_click"), 1u);
  for (const auto& e : spy.entries()) {
    if (e.type == L"dui_msgtype_star_click") {
      EXPECT_EQ(e.wParam, 11u);
    }
  }
  // The top byte is the alpha: 0xFF for the selected bubble, 0x33 for the others and 0xB2 when
  // nothing is selected.
  EXPECT_EQ(chart->items()[0].color >> 24, 0xFFu);
  EXPECT_EQ(chart->items()[0].radius, 25);  // 20 and the 5 px border
  EXPECT_EQ(chart->items()[1].color >> 24, 0x33u);
  // Away from every bubble: the hover ends, and a release there clears the selection.
  charts_test::SendMouse(chart, DuiLib::UIEVENT_MOUSEMOVE, 790, 10);
  charts_test::SendMouse(chart, DuiLib::UIEVENT_BUTTONUP, 790, 10);
  PumpUntilIdle();
  EXPECT_EQ(chart->selectedIndex(), -1);
  EXPECT_EQ(spy.Count(L"dui_msgtype_star_click"), 1u);
  EXPECT_EQ(spy.Count(L"dui_msgtype_star_mouse_leave"), 1u);
  for (const auto& item : chart->items()) {
    EXPECT_EQ(item.color >> 24, 0xB2u);
    EXPECT_EQ(item.radius, 20);
  }
}

}  // namespace
