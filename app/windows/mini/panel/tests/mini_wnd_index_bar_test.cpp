// The mini window's index bar on the manual clock with box fonts: its rows for a width, the
// roll (3 s, then 6-px steps 60 ms apart), the lock, the position event and a click on an
// index. Quotes are not needed here; the bar starts from its placeholder texts.
#include <gtest/gtest.h>

#include "app/windows/mini/panel/tests/mini_panel_fixture.h"
#include "app/windows/mini/tests/mini_wnd_fixture.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/controls/tests/log_capture.h"

namespace mini_panel_test {
namespace {

// Runs the real panel inside a mini window, with a fake watch-list page and a recording page
// handler, so that the tests can drive the timers by hand and see what a click opens.
class MiniIndexBarTest : public mini_wnd_test::MiniWndTestBase {
 protected:
  void SetUp() override {
    MiniWndTestBase::SetUp();
    // The creators must be in place before a test shows the window, because the panel is built
    // through them.
    install_ = std::make_unique<PanelInstall>();
    SetDefaultPageTagHandler(&handler_);
  }
  // The order matters. The handler is a member of this fixture, so its pointer is withdrawn first.
  // The window is freed and the queue emptied while install_ still exists, because the installed
  // creators point into it.
  void TearDown() override {
    SetDefaultPageTagHandler(nullptr);
    MiniWndHolder::FreeInstance();
    PumpUntilIdle();
    install_.reset();
    MiniWndTestBase::TearDown();
  }
  // The width decides how many indexes fit into a row, so each test picks its layout here. The
  // result is null when no panel was made, which the callers assert.
  MiniWndPanel* Open(int width) {
    ShowMini();
    SetWindowPos(MiniHwnd(), nullptr, 0, 0, width, 651, SWP_NOMOVE | SWP_NOZORDER);
    PumpUntilIdle();
    return install_->panel;
  }
  CDaPanRollTextContainerUI* Bar() {
    return Find<CDaPanRollTextContainerUI>(MiniHwnd(), L"mini_simple_dapan_zhishu_layout");
  }
  // The index button texts as the rows hold them, in order.
  std::vector<std::wstring> ButtonTexts() {
    std::vector<std::wstring> texts;
    CDaPanRollTextContainerUI* bar = Bar();
    for (int r = 0; bar && r < bar->GetCount(); ++r) {
      // An item that is no container gives null here, and the inner loop then skips it.
      auto* row = static_cast<DuiLib::CContainerUI*>(bar->GetItemAt(r)->GetInterface(L"Container"));
      for (int b = 0; row && b < row->GetCount(); ++b) texts.push_back(row->GetItemAt(b)->GetText().GetData());
    }
    return texts;
  }

  std::unique_ptr<PanelInstall> install_;
  RecordingPageHandler handler_;
};

// The expected vectors hold the number of indexes in each row, filled from the left. The cases fix
// the gap at 40 px: 100 + 40 + 100 + 40 + 100 = 380 fits in one row, at 379 the third index moves
// down, and two indexes need 240. A width of 0 gives no rows at all.
TEST(MiniIndexRowsTest, RowsForAWidth) {
  struct Case {
    int width;
    int widths[3];
    std::vector<int> rows;
  } cases[] = {
      {380, {100, 100, 100}, {3}},           // all three and two gaps fit exactly
      {379, {100, 100, 100}, {2, 1}},
      {239, {100, 100, 100}, {1, 1, 1}},     // two and a gap are one pixel too wide
      {300, {500, 100, 100}, {1, 2}},        // a text wider than the bar has a row alone
      {300, {100, 100, 500}, {2, 1}},
      {0, {100, 100, 100}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.rows, MiniWndStatusController::ComputeRows(c.width, c.widths)) << c.width << " " << c.widths[0];
}

TEST_F(MiniIndexBarTest, BeforeAnyQuoteEachButtonShowsItsNameAndNoValues) {
  ASSERT_NE(nullptr, Open(276));
  const std::vector<std::wstring> texts = ButtonTexts();
  ASSERT_EQ(3u, texts.size());
  const wchar_t* names[] = {L"上证指数", L"深证成指", L"创业板指"};
  // The texts come in row order, so they line up with types 0, 1 and 2 even when the width splits
  // them over several rows. The colour marks are part of the text, so the comparison covers the
  // colours too.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::wstring(L"{c #F0F888}") + names[i] + L":{/c} {c #F0F888}--  --  --{/c}", texts[i])
        << Narrow(texts[i]);
  }
}

TEST_F(MiniIndexBarTest, AWideBarHoldsOneRowThatNeverRolls) {
  MiniWndPanel* panel = Open(1200);
  ASSERT_NE(nullptr, panel);
  MiniWndStatusController* bar = panel->status_controller();
  EXPECT_EQ(std::vector<int>{3}, bar->row_layout());
  // rolling() holds even though there is nothing to roll; animating() is the one that depends on a
  // second row.
  EXPECT_TRUE(bar->rolling());
  EXPECT_FALSE(bar->animating());
  DuiLib::CControlUI* row = bar->current_row();
  // One period and one step is the moment at which a bar with several rows would be in mid-roll.
  Advance(MiniWndStatusController::kRollPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  EXPECT_FALSE(bar->roll_running());
  EXPECT_EQ(row, bar->current_row());
}

// A row is 30 px high and a step moves 6 px, so a roll takes five steps. The first four give
// offsets of 6, 12, 18 and 24; the fifth reaches 30, ends the roll and sets the offset back to 0.
TEST_F(MiniIndexBarTest, ANarrowBarRollsItsRowsInStepsAndWrapsToTheFirst) {
  MiniWndPanel* panel = Open(276);
  ASSERT_NE(nullptr, panel);
  MiniWndStatusController* bar = panel->status_controller();
  const std::vector<int> rows = bar->row_layout();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_TRUE(bar->animating());
  const RECT c = Bar()->GetPos();
  // The step count below depends on this height; with another one the loop of four would stop at
  // the wrong place.
  ASSERT_EQ(30, c.bottom - c.top);

  // One roll for each row brings the bar round to where it began.
  for (size_t roll = 0; roll < rows.size(); ++roll) {
    // Both rows are fetched before the roll, because its end makes the next row the current one.
    DuiLib::CControlUI* from = bar->current_row();
    DuiLib::CControlUI* to = bar->next_row();
    Advance(MiniWndStatusController::kRollPeriodMs);
    // The end of the period moves nothing yet; the roll shows as running from the first step, 60
    // ms later.
    EXPECT_FALSE(bar->roll_running());
    for (int step = 1; step <= 4; ++step) {
      Advance(MiniWndStatusController::kStepPeriodMs);
      ASSERT_TRUE(bar->roll_running()) << roll << "/" << step;
      EXPECT_EQ(6 * step, bar->roll_offset());
      // At step 2 the leaving row starts 12 px above the bar, and the coming row starts 12 px
      // above the bar's bottom edge.
      EXPECT_EQ(c.top - 6 * step, from->GetPos().top);
      EXPECT_EQ(c.bottom - 6 * step, to->GetPos().top);
      EXPECT_TRUE(from->IsVisible() && to->IsVisible());
    }
    Advance(MiniWndStatusController::kStepPeriodMs);  // the end, 300 ms after the start
    EXPECT_FALSE(bar->roll_running());
    EXPECT_EQ(0, bar->roll_offset());
    EXPECT_EQ(to, bar->current_row());
    EXPECT_EQ(c.top, to->GetPos().top);
  }
  // After the last row comes the first.
  EXPECT_EQ(Bar()->GetItemAt(0), bar->current_row());
}

TEST_F(MiniIndexBarTest, ThePositionEventPlacesBothRowsAgainMidRoll) {
  MiniWndPanel* panel = Open(276);
  ASSERT_NE(nullptr, panel);
  MiniWndStatusController* bar = panel->status_controller();
  ASSERT_GE(bar->row_layout().size(), 2u);
  Advance(MiniWndStatusController::kRollPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  ASSERT_EQ(12, bar->roll_offset());
  RECT moved = Bar()->GetPos();
  // The shift makes the old row positions wrong, so the checks below pass only if both rows were
  // placed again with the offset kept.
  OffsetRect(&moved, 0, 40);
  Bar()->SetPos(moved, false);
  EXPECT_EQ(moved.top - 12, bar->current_row()->GetPos().top);
  EXPECT_EQ(moved.bottom - 12, bar->next_row()->GetPos().top);
  // The coming row is cut off at the bar's bottom edge: at offset 12 it runs from bottom - 12 to
  // bottom and is 12 px high.
  EXPECT_EQ(moved.bottom, bar->next_row()->GetPos().bottom);
}

TEST_F(MiniIndexBarTest, TheLockStopsTheTimerAndLetsARunningRollFinish) {
  MiniWndPanel* panel = Open(276);
  ASSERT_NE(nullptr, panel);
  MiniWndStatusController* bar = panel->status_controller();
  ASSERT_GE(bar->row_layout().size(), 2u);
  auto* lock = Find<DuiLib::COptionUI>(MiniHwnd(), L"lock_index_opt");
  ASSERT_NE(nullptr, lock);
  // The bar starts unlocked, so the first click locks it.
  ASSERT_FALSE(lock->IsSelected());

  Advance(MiniWndStatusController::kRollPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  ASSERT_TRUE(bar->roll_running());
  // Remembered before the click, as this is the row the unfinished roll has to end on.
  DuiLib::CControlUI* to = bar->next_row();
  ASSERT_TRUE(Click(MiniHwnd(), L"lock_index_opt"));
  EXPECT_TRUE(lock->IsSelected());
  EXPECT_FALSE(bar->rolling());
  // animating() turns false at once although the roll is still under way; roll_running() is what
  // follows the roll to its end.
  EXPECT_FALSE(bar->animating());
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_DYNAMIC_ROLLTEXT"), lock->GetToolTip().GetData());
  // One step was taken before the click, so four more make the five that complete the roll.
  for (int step = 0; step < 4; ++step) Advance(MiniWndStatusController::kStepPeriodMs);
  EXPECT_FALSE(bar->roll_running());
  EXPECT_EQ(to, bar->current_row());
  // A further period and step show that the lock keeps a new roll from starting.
  Advance(MiniWndStatusController::kRollPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  EXPECT_FALSE(bar->roll_running());
  EXPECT_EQ(to, bar->current_row());

  // Unlocked, it rolls again.
  ASSERT_TRUE(Click(MiniHwnd(), L"lock_index_opt"));
  EXPECT_FALSE(lock->IsSelected());
  EXPECT_TRUE(bar->rolling());
  EXPECT_TRUE(bar->animating());
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_LOCK_ROLLTEXT"), lock->GetToolTip().GetData());
  Advance(MiniWndStatusController::kRollPeriodMs);
  Advance(MiniWndStatusController::kStepPeriodMs);
  EXPECT_TRUE(bar->roll_running());
}

TEST_F(MiniIndexBarTest, AClickOnTheSecondIndexOpensItInTheMainWindow) {
  // At this width all three indexes share row 0, so item 1 of that row is the second index.
  MiniWndPanel* panel = Open(1200);
  ASSERT_NE(nullptr, panel);
  auto* row = static_cast<DuiLib::CContainerUI*>(Bar()->GetItemAt(0)->GetInterface(L"Container"));
  ASSERT_NE(nullptr, row);
  ASSERT_EQ(3, row->GetCount());
  const RECT rc = row->GetItemAt(1)->GetPos();
  ASSERT_TRUE(ClickAt(MiniHwnd(), {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
  ASSERT_EQ(1u, handler_.shown.size());
  EXPECT_EQ(0, handler_.shown[0].market);
  EXPECT_EQ(L"399001", handler_.shown[0].code);
  EXPECT_EQ(L"深证成指", handler_.shown[0].name);
  // The page handler returns this id when it is given the enter command, and the panel must pass
  // it on when it opens the index.
  EXPECT_EQ(RecordingPageHandler::kEntryId, handler_.shown[0].entry);
  EXPECT_EQ(1, handler_.commands);

  ui_controls_test::ClientLogCapture log;
  // Types run from 0 to 2, so 3 is the first one out of range: nothing more is opened and the
  // refusal is logged.
  panel->status_controller()->SwitchToZhishuPanel(3);
  EXPECT_EQ(1u, handler_.shown.size());
  EXPECT_TRUE(log.Contains("[MiniWndStatusController] SwitchToZhishuPanel zhishuid <= ZHISHU_TYPE_UNKNOWN"));
}

}  // namespace
}  // namespace mini_panel_test

namespace mini_panel_test {
namespace {

TEST_F(MiniIndexBarTest, TheWatchListPageIsMadeOnceAndTakesTheFixedGroupClick) {
  ASSERT_NE(nullptr, Open(300));
  EXPECT_EQ(1, install_->pages_made);  // page 0 is shown with the panel
  ASSERT_NE(nullptr, install_->watch_page);
  // Going to the other tab and back must find the page made earlier, so the count stays at 1.
  ASSERT_TRUE(Click(MiniHwnd(), L"mini_velkgo"));
  EXPECT_EQ(1, Find<DuiLib::CTabLayoutUI>(MiniHwnd(), L"main_mini_tablayout")->GetCurSel());
  ASSERT_TRUE(Click(MiniHwnd(), L"mini_mine_zx"));
  EXPECT_EQ(0, Find<DuiLib::CTabLayoutUI>(MiniHwnd(), L"main_mini_tablayout")->GetCurSel());
  EXPECT_EQ(1, install_->pages_made);

  auto* fixed = Find<DuiLib::COptionUI>(MiniHwnd(), L"zxg_group_fix_option");
  ASSERT_NE(nullptr, fixed);
  // The option is hidden until the page reports a fixed group.
  EXPECT_FALSE(fixed->IsVisible());
  install_->page_handler->SetFixedGroupOption(true, L"我的自选");
  PumpUntilIdle();
  EXPECT_TRUE(fixed->IsVisible());
  EXPECT_EQ(L"我的自选", std::wstring(fixed->GetText().GetData()));
  ASSERT_TRUE(Click(MiniHwnd(), L"zxg_group_fix_option"));
  // The click reaches the page through its interface, as one request to collapse the group.
  EXPECT_EQ(1, install_->watch_page->collapses);
  install_->page_handler->SetFixedGroupOption(false, L"");
  EXPECT_FALSE(fixed->IsVisible());
}

// The panel's list adapter in a virtual list of its own.
TEST_F(MiniIndexBarTest, TheListAdapterNumbersTenThousandGreenItems) {
  ASSERT_NE(nullptr, Open(300));
  auto* page = Find<DuiLib::CContainerUI>(MiniHwnd(), L"mini_velkgo_item");
  ASSERT_NE(nullptr, page);
  MiniWndListAdapter adapter;
  auto* list = new DuiLib::CVirtualListUI();
  list->SetAttribute(L"vscrollbar", L"true");
  list->SetAdapter(&adapter);
  // The tab's own content makes way for the test's list.
  page->RemoveAll();
  page->Add(list);
  // The list's tab has to be the selected one before its items are laid out and can be inspected.
  ASSERT_TRUE(Click(MiniHwnd(), L"mini_velkgo"));
  PumpUntilIdle();
  ASSERT_GT(list->GetCount(), 1);
  // The items are numbered from 0, so the text of the first three equals their index.
  for (int i = 0; i < 3; ++i) {
    auto* item = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(i)->GetInterface(L"Container"));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, item->GetBorderSize());
    EXPECT_EQ(0xFF000000u, item->GetBorderColor());
    EXPECT_EQ(0xFF00FF00u, item->GetBkColor());
    ASSERT_EQ(1, item->GetCount());
    EXPECT_EQ(std::to_wstring(i), item->GetItemAt(0)->GetText().GetData());
    EXPECT_EQ(60, item->GetItemAt(0)->GetFixedWidth());
    EXPECT_EQ(30, item->GetHeight());
  }
  // Scrolled to the end, the last items show the last numbers.
  list->SetScrollPos({0, 10000 * 30});
  PumpUntilIdle();
  // The bound is loose because the top index depends on how many items fit into the view.
  EXPECT_GT(list->GetTopIndex(), 9900);
  auto* first = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(0)->GetInterface(L"Container"));
  // Item 0 of the list is now the first one in view, not the first of the data, so its number must
  // equal the top index.
  EXPECT_EQ(std::to_wstring(list->GetTopIndex()), first->GetItemAt(0)->GetText().GetData());
}

}  // namespace
}  // namespace mini_panel_test
