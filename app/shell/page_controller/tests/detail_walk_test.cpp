// Paging in the detail area: the commands the layout keeps, binding, and walks by Page Down,
// the wheel and its timer, the focus, two windows, F7.
#include <gtest/gtest.h>

#include "app/shell/page_controller/tests/detail_walk_fixture.h"
#include "platform/testing/test_window.h"
#include "ui/controls/tests/log_capture.h"

namespace detail_walk_test {
namespace {

// A command that counts how many of its kind were destroyed.
class CountedCommand : public SingleDetailPanelEnterBase {
 public:
  // Counting in the destructor shows a leaked command as 0 and a command freed twice as more than
  // 1.
  ~CountedCommand() override { ++destroyed; }
  // Shared by all instances in the process, so a test sets it to 0 before creating its command.
  static int destroyed;
};
int CountedCommand::destroyed = 0;

TEST_F(DetailWalkTest, ASecondListsCommandReplacesTheShownOneAndPagingFollowsIt) {
  const int32_t first = OpenFromList(ShanghaiList(0, 3), 0);
  ASSERT_NE(nullptr, Shown());
  EXPECT_EQ(L"600000", Shown()->GetStockCode());
  // This list holds 600005 and 600006 and opens at the first, so one Page Down reaches 600006 and
  // the next wraps to 600005.
  const int32_t second = OpenFromList(ShanghaiList(5, 2), 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(nullptr, Layout()->FindCommand(first));  // dropped with its list
  // Only the shown list's command is kept; without the drop, each opened list would leave one
  // behind.
  EXPECT_EQ(1u, Layout()->CommandCount());
  EXPECT_EQ(second, Shown()->GetEnterCommandId());
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  // The release ends the walk, so the two key presses are two separate walks and not one held key.
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  EXPECT_EQ(L"600006", Shown()->GetStockCode());
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  EXPECT_EQ(L"600005", Shown()->GetStockCode());  // wraps in the second list
}

TEST_F(DetailWalkTest, CommandIdsFlagsAndUnknownIds) {
  // Ids are unique across the layouts of the process.
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout><SingleDetailTabLayout name=\"singledetail_tablayout\"/></VerticalLayout>"));
  HWND otherWnd = other.Open(0, 0, 400, 300);
  auto* otherLayout = Find<CSingleDetailTabLayoutUI>(otherWnd, L"singledetail_tablayout");
  ASSERT_NE(nullptr, otherLayout);
  std::unique_ptr<SingleDetailPanelEnterBase> a;
  CreateSingleDetailJPJLEnterCommand(&a);
  a->openInformation = a->openTradeDetails = 1;
  const int32_t here = Layout()->AddSingleDetailEnterCommand(std::move(a));
  std::unique_ptr<SingleDetailPanelEnterBase> b;
  CreateSingleDetailJPJLEnterCommand(&b);
  const int32_t there = otherLayout->AddSingleDetailEnterCommand(std::move(b));
  // Both layouts draw from one counter. This holds because no other command is added between the
  // two calls.
  EXPECT_EQ(here + 1, there);
  // An absent command gets id 0, the same value an unbound panel reports, so 0 never names a real
  // command.
  EXPECT_EQ(0, Layout()->AddSingleDetailEnterCommand(nullptr));
  EXPECT_EQ(nullptr, Layout()->FindCommand(there));

  // Filled with 9 so the check shows that all three values are written, including the third, which
  // is 0.
  uint8_t flags[3] = {9, 9, 9};
  ASSERT_TRUE(Layout()->GetSingleDetailEnterCommandByID(here, flags));
  EXPECT_EQ((std::vector<uint8_t>{1, 1, 0}), std::vector<uint8_t>(flags, flags + 3));
  EXPECT_TRUE(Layout()->ClearEnterCommandFirstFlag(here));
  EXPECT_TRUE(Layout()->ClearEnterCommandSecondFlag(here));
  ASSERT_TRUE(Layout()->GetSingleDetailEnterCommandByID(here, flags));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), std::vector<uint8_t>(flags, flags + 3));

  ui_controls_test::ClientLogCapture log;
  // A marker: a failed lookup must leave the caller's array untouched, so the 7 has to survive.
  flags[0] = 7;
  // The id exists, but in the other window's layout. Ids are unique in the process, while lookup
  // stays within one layout.
  EXPECT_FALSE(Layout()->GetSingleDetailEnterCommandByID(there, flags));
  EXPECT_FALSE(Layout()->ClearEnterCommandFirstFlag(there));
  EXPECT_FALSE(Layout()->ClearEnterCommandSecondFlag(0));
  EXPECT_EQ(7, flags[0]);
  EXPECT_TRUE(log.Contains("[CSingleDetailTabLayoutUI] GetSingleDetailEnterCommandByID, failed to get SingleDetailInfo."));
  other.Destroy();
}

TEST_F(DetailWalkTest, ACommandForAWindowWithoutALayoutIsFreed) {
  ResetPageArea();
  MainPanelController::Services s;
  s.pageTypes = RecordingTable();
  // Without containers the window has no detail layout, so nobody is there to take the command
  // over.
  MakeController(std::move(s), /*withContainers=*/false);
  CountedCommand::destroyed = 0;
  // The controller owns the command passed in; it returns 0 and has destroyed it exactly once by
  // the time the call is back.
  EXPECT_EQ(0, controller_->UpdateShowSingleDetailEnterInfo(std::make_unique<CountedCommand>()));
  EXPECT_EQ(1, CountedCommand::destroyed);
}

TEST_F(DetailWalkTest, BindingTheSameSecurityOnlyTakesTheIdAndAnUnknownOneHasNoName) {
  OpenFromList(ShanghaiList(0, 3), 1);
  CountingPanel* panel = Shown();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(L"N600001", panel->GetStockName());
  EXPECT_EQ(2, panel->GetStockType());
  EXPECT_EQ(1, panel->rebindStock);
  panel->ResetCounts();
  // False means the security did not change. The new id must still be taken, since the same stock
  // may have been opened from another list.
  EXPECT_FALSE(panel->Bind(1, L"600001", 77));
  EXPECT_EQ(77, panel->GetEnterCommandId());
  // The sum is 0 only if neither callback ran.
  EXPECT_EQ(0, panel->rebindStock + panel->refreshName);
  // A code missing from the table still binds and still triggers the rebind; only the name stays
  // empty and the type is -1.
  EXPECT_TRUE(panel->Bind(1, L"688888", 78));
  EXPECT_TRUE(panel->IsBound());
  EXPECT_EQ(L"", panel->GetStockName());
  EXPECT_EQ(-1, panel->GetStockType());
  EXPECT_EQ(1, panel->rebindStock);
  panel->Unbind();
  EXPECT_FALSE(panel->IsBound());
  EXPECT_EQ(-1, panel->GetStockSetcode());
  EXPECT_EQ(0, panel->GetEnterCommandId());
}

TEST_F(DetailWalkTest, HeldPageDownRefreshesNamesAndTheLastStockOnceAtRelease) {
  OpenFromList(ShanghaiList(0, 12), 0);
  CountingPanel* panel = Shown();
  panel->ResetCounts();
  log_.clear();
  // Ten steps from 600000 end at 600010; the list of 12 is long enough not to wrap.
  PageDownHeld(10);
  EXPECT_TRUE(Layout()->IsSwitching());
  // During the walk each step refreshes just the name. The full stock refresh waits for the
  // release, so a held key costs one and not ten.
  EXPECT_EQ(10, panel->refreshName);
  EXPECT_EQ(0, panel->rebindStock);
  EXPECT_EQ(0, panel->refreshStock);
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  EXPECT_FALSE(Layout()->IsSwitching());
  EXPECT_EQ(1, panel->refreshStock);
  EXPECT_EQ(L"600010", panel->GetStockCode());
  EXPECT_EQ("1 refresh 600010", log_.back());
  EXPECT_EQ(0, panel->rememberCalls);  // one panel all along
}

TEST_F(DetailWalkTest, AWalkFromAnIndexToAStockHandsTheIndexStateOver) {
  // In market 1 the code 000001 is an index and 600000 a stock, so a single step changes the kind
  // of panel.
  const std::vector<StockCodeItem> list = {{1, L"000001"}, {1, L"600000"}};
  OpenFromList(list, 0);
  CountingPanel* index = panels_[kDetailIndex];
  ASSERT_NE(nullptr, index);
  ASSERT_EQ(index, Shown());
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  CountingPanel* single = panels_[kDetailSingleStock];
  ASSERT_NE(nullptr, single);
  EXPECT_EQ(1, single->refreshName);  // bound inside the walk
  EXPECT_EQ(0, single->rebindStock);
  // Cleared in the middle of the walk, so the source checked below can only have been set during
  // the release.
  single->rememberedFrom = nullptr;
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  EXPECT_EQ(single, Shown());
  EXPECT_EQ(1, single->refreshStock);
  EXPECT_EQ(static_cast<ISingleDetailPanelRememberStateInfoGetter*>(index), single->rememberedFrom);
  // The index panel is no longer the shown one when the walk ends, so it gets no refresh.
  EXPECT_EQ(0, index->refreshStock);
}

TEST_F(DetailWalkTest, WheelNotchesStepAndTheTimerEndsTheWalk) {
  OpenFromList(ShanghaiList(0, 12), 0);
  CountingPanel* panel = Shown();
  SetFocus(hwnd_);
  panel->ResetCounts();
  log_.clear();
  // Half of a 120 notch: too little for a step, so no show is requested.
  ASSERT_TRUE(Wheel(hwnd_, L"singledetail_tablayout", -60));
  RunPosted();
  EXPECT_TRUE(host_.shows.size() == 1u);  // only the opening show
  EXPECT_EQ(L"600000", panel->GetStockCode());
  // Three notches in one event. The steps post their shows, so nothing is visible to the test
  // until RunPosted.
  ASSERT_TRUE(Wheel(hwnd_, L"singledetail_tablayout", -360));
  RunPosted();
  // Three steps in one event, their shows run afterwards in step order: the last one stays.
  EXPECT_EQ((Strings{"1 name 600001", "1 name 600002", "1 name 600003"}), log_);
  EXPECT_EQ(L"600003", panel->GetStockCode());
  ASSERT_TRUE(Wheel(hwnd_, L"singledetail_tablayout", 120));
  RunPosted();
  EXPECT_EQ(L"600002", panel->GetStockCode());  // forward goes back
  Advance(250);
  RunPosted();
  EXPECT_FALSE(Layout()->IsSwitching());
  EXPECT_FALSE(Layout()->IsWheelTimerRunning());
  // One refresh for the whole walk, although it went forward three steps and back one.
  EXPECT_EQ(1, panel->refreshStock);
}

TEST_F(DetailWalkTest, TheWheelWalkLastsOneHundredMillisecondsAfterTheLastEvent) {
  OpenFromList(ShanghaiList(0, 12), 0);
  CountingPanel* panel = Shown();
  SetFocus(hwnd_);
  struct Case {
    int secondEventAt;  // ms after the first; the timer looks at 80 and 160
    // The walk goes on while at most 100 ms have passed since the last event. At the check at 160
    // an event at 60 is 100 ms old and keeps it alive; one at 59 is 101 ms old and ends it.
    bool walkingAt160;
  } cases[] = {{60, true}, {59, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondEventAt);
    panel->ResetCounts();
    ASSERT_TRUE(Wheel(hwnd_, L"singledetail_tablayout", -120));
    Advance(static_cast<uint64_t>(c.secondEventAt));
    ASSERT_TRUE(Wheel(hwnd_, L"singledetail_tablayout", -120));
    // Brings the clock to exactly 160 after the first event, whichever case runs.
    Advance(static_cast<uint64_t>(160 - c.secondEventAt));
    RunPosted();
    EXPECT_EQ(c.walkingAt160, Layout()->IsSwitching());
    EXPECT_EQ(c.walkingAt160 ? 0 : 1, panel->refreshStock);
    Advance(200);
    RunPosted();
    EXPECT_FALSE(Layout()->IsSwitching());
    // Still one: in the case that had already ended at 160, the later timer time must not refresh
    // again.
    EXPECT_EQ(1, panel->refreshStock);
  }
}

TEST_F(DetailWalkTest, LosingTheFocusEndsAWalkAndAHiddenLayoutIgnoresKeys) {
  OpenFromList(ShanghaiList(0, 12), 0);
  CountingPanel* panel = Shown();
  panel->ResetCounts();
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  ASSERT_TRUE(Layout()->IsSwitching());
  // Sent straight to the layout while the key is still down, so the walk ends by the focus loss
  // and not by a release.
  DuiLib::TEventUI event;
  event.Type = DuiLib::UIEVENT_KILLFOCUS;
  event.pSender = Layout();
  Layout()->DoEvent(event);
  EXPECT_FALSE(Layout()->IsSwitching());
  EXPECT_EQ(1, panel->refreshStock);

  Layout()->SetVisible(false);
  host_.shows.clear();
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  EXPECT_TRUE(host_.shows.empty());
  // Still the stock of the first walk's single step; the keys sent to the hidden layout moved
  // nothing.
  EXPECT_EQ(L"600001", panel->GetStockCode());
}

TEST_F(DetailWalkTest, PageDownReachesOnlyTheLayoutOfItsWindow) {
  OpenFromList(ShanghaiList(0, 12), 0);
  // A second window's detail area, paging its own panel through its own host.
  duitest::MarkupWindow other(duitest::InWindow(L"<VerticalLayout><SingleDetailTabLayout name=\"singledetail_tablayout\"/></VerticalLayout>"));
  HWND otherWnd = other.Open(0, 0, 400, 300);
  auto* otherLayout = Find<CSingleDetailTabLayoutUI>(otherWnd, L"singledetail_tablayout");
  ASSERT_NE(nullptr, otherLayout);
  Strings otherLog;
  auto* otherPanel = new CountingPanel(&other.pm(), &otherLog, 9);
  otherLayout->Add(otherPanel);
  // The panel has to be the selected item, since GetCurrentDetailPanel is what the paging works
  // on.
  otherLayout->SelectItem(0);
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(0, ShanghaiList(4, 3), &command);
  // The list 600004 to 600006 goes into this window's own layout, and its id ties the panel to it.
  // Page Down must therefore lead to 600005 here and to 600001 in the first window.
  otherPanel->Bind(1, L"600004", otherLayout->AddSingleDetailEnterCommand(std::move(command)));
  WalkHost otherHost;
  RegisterPageTagHandler(otherWnd, &otherHost);

  host_.shows.clear();
  // Both layouts are registered for the same shortcut, so it is the window receiving the key that
  // must decide which one pages.
  ASSERT_EQ(2u, ShortcutMgr::GetInstance()->HandlerCount(CSingleDetailTabLayoutUI::kShortcutPageDown));
  ASSERT_EQ(otherPanel, otherLayout->GetCurrentDetailPanel());
  ASSERT_TRUE(otherLayout->IsVisible());
  KeyTo(otherWnd, WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ((Strings{"single 600005"}), otherHost.shows);
  EXPECT_TRUE(host_.shows.empty());
  KeyTo(hwnd_, WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ((Strings{"single 600001"}), host_.shows);
  EXPECT_EQ(1u, otherHost.shows.size());
  // Both keys are released so that neither layout is left in the middle of a walk.
  KeyTo(otherWnd, WM_KEYUP, VK_NEXT);
  KeyTo(hwnd_, WM_KEYUP, VK_NEXT);
  // The host is a local object, so it is taken out of the registry before it goes out of scope.
  UnRegisterPageTagHandler(otherWnd);
  other.Destroy();
}

TEST_F(DetailWalkTest, F7TogglesFullScreenOnItsRelease) {
  OpenFromList(ShanghaiList(0, 3), 0);
  CountingPanel* panel = Shown();
  KeyTo(hwnd_, WM_KEYDOWN, VK_F7);
  EXPECT_EQ(0, panel->toggles);
  KeyTo(hwnd_, WM_KEYUP, VK_F7);
  EXPECT_EQ(1, panel->toggles);
  // The key only reaches the panel's toggle, which is counted here. The full-screen state belongs
  // to the layout and changes when SetFullScreen is called on it; the panel reads it through its
  // holder.
  EXPECT_FALSE(panel->IsHolderFullScreen());
  Layout()->SetFullScreen(true);
  EXPECT_TRUE(panel->IsHolderFullScreen());
  EXPECT_EQ(Layout(), panel->GetHolder());
}

}  // namespace
}  // namespace detail_walk_test
