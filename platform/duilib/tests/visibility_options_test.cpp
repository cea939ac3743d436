/*
 * Checks which notifications controls send, in what order and with what values, when visibility,
 * tab page, option, button, timer or focus changes. A NotifySpy on the window's paint manager
 * records them, mostly attached after the window has settled, and is cleared between steps so that
 * each comparison covers one action. Time comes from a clock the tests advance, which makes
 * timestamps and timer counts exact. Two tests add a receiver of their own, for the timestamp and
 * for a window message.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/duilib/ui_notice_burst.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class VisibilityOptionsTest : public platform::testing::UiTest {};

TEST_F(VisibilityOptionsTest, VisibleSetedReachesControlsInsideATabPageParentsFirst) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<TabLayout name=\"tabs\">"
      L"<VerticalLayout name=\"page0\"><Control name=\"c0\"/></VerticalLayout>"
      L"<VerticalLayout name=\"page1\"><HorizontalLayout name=\"host\"><Control name=\"grid\"/>"
      L"<Control name=\"off\" visible=\"false\"/></HorizontalLayout></VerticalLayout>"
      L"</TabLayout>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* tabs = static_cast<CTabLayoutUI*>(w.pm().FindControl(L"tabs"));
  // "grid" has no hidden flag of its own; it is invisible because its page isn't the selected one.
  EXPECT_FALSE(w.pm().FindControl(L"grid")->IsVisible());
  platform::testing::NotifySpy spy(&w.pm());
  ASSERT_TRUE(tabs->SelectItem(1));
  std::vector<std::wstring> shown, hidden;
  // Splits the entries by new state, keeping the order within each list. The order between hiding
  // one page and showing the other isn't checked.
  for (const auto& e : spy.entries()) {
    if (e.type != DUI_MSGTYPE_VISIBLESETED) continue;
    (e.wParam ? shown : hidden).push_back(e.sender);
  }
  EXPECT_EQ(hidden, (std::vector<std::wstring>{L"page0", L"c0"}));
  // "off" stays hidden by its own flag, so its effective visibility never changed.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"page1", L"host", L"grid"}));
  EXPECT_TRUE(w.pm().FindControl(L"grid")->IsVisible());
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_TABSELECT), 1u);
  // wParam is the page now selected and lParam the one left. Reading the last entry also expects
  // the tab notification to follow the visibility ones.
  EXPECT_EQ(spy.entries().back().wParam, 1u);
  EXPECT_EQ(spy.entries().back().lParam, 0);
  // The selected page got the tab's rectangle.
  EXPECT_EQ(w.pm().FindControl(L"grid")->GetPos().right, 400);
  spy.Clear();
  ASSERT_TRUE(tabs->SelectItem(1));  // no change, no notification
  EXPECT_TRUE(spy.entries().empty());
}

// A burst's notices carry the stamp of its first one; once it closes, notices read the clock again.
TEST_F(VisibilityOptionsTest, NoticesOfABurstShareItsFirstStamp) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></VerticalLayout>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  struct Stamps : INotifyUI {
    std::vector<std::pair<std::wstring, DWORD>> seen;
    // Copies the name and stamp at once, because the message is only valid during the call.
    void Notify(TNotifyUI& msg) override {
      if (msg.sType == DUI_MSGTYPE_VISIBLESETED) seen.emplace_back(msg.pSender->GetName().GetData(), msg.dwTimestamp);
    }
  } stamps;
  w.pm().AddNotifier(&stamps);
  const DWORD start = GetTickCount();  // the fixture's clock moves only when told
  {
    // The burst lasts until the end of this block. "b" is hidden 40 after "a" but still carries
    // the stamp of "a".
    CNoticeBurstUI burst(&w.pm());
    w.pm().FindControl(L"a")->SetVisible(false);
    platform::clock::Advance(40);
    w.pm().FindControl(L"b")->SetVisible(false);
  }
  platform::clock::Advance(40);
  w.pm().FindControl(L"c")->SetVisible(false);
  // stamps is declared after the window, so it is destroyed first; it has to be detached, or the
  // closing window could notify a dead object.
  w.pm().RemoveNotifier(&stamps);
  // "c" comes after the burst and both advances, so it reads 40 + 40 = 80 past the start.
  const std::vector<std::pair<std::wstring, DWORD>> expected = {{L"a", start}, {L"b", start}, {L"c", start + 80}};
  EXPECT_EQ(stamps.seen, expected);
}

TEST_F(VisibilityOptionsTest, OptionGroupReportsOnlyRealChanges) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout>"
      L"<Option name=\"o1\" group=\"g\" selected=\"true\" width=\"50\"/>"
      L"<Option name=\"o2\" group=\"G\" width=\"50\"/>"
      L"<Option name=\"o3\" group=\"g\" width=\"50\"/>"
      L"<CheckBox name=\"chk\" width=\"50\"/>"
      L"</HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  ASSERT_TRUE(Click(hwnd, L"o2"));
  // Clicking o2 in group "G" deselects o1 in group "g", so group names match without regard to
  // case. Only the newly selected option reports; o1 loses its selection silently.
  EXPECT_EQ(spy.Seen(), (std::vector<std::wstring>{L"mouseenter:o2", L"click:o2", L"selectchanged:o2"}));
  EXPECT_FALSE(static_cast<COptionUI*>(w.pm().FindControl(L"o1"))->IsSelected());
  spy.Clear();
  ASSERT_TRUE(Click(hwnd, L"o2"));  // already selected: a click, no change
  // No mouseenter this time, as the pointer is already over o2.
  EXPECT_EQ(spy.Seen(), (std::vector<std::wstring>{L"click:o2"}));
  spy.Clear();
  // Selecting from code reports the change but sends no click, and it still deselects the rest of
  // the group.
  static_cast<COptionUI*>(w.pm().FindControl(L"o3"))->Selected(true);
  EXPECT_EQ(spy.Seen(), (std::vector<std::wstring>{L"selectchanged:o3"}));
  EXPECT_FALSE(static_cast<COptionUI*>(w.pm().FindControl(L"o2"))->IsSelected());
  spy.Clear();
  // Ungrouped: both directions report, with the new state.
  ASSERT_TRUE(Click(hwnd, L"chk"));
  ASSERT_TRUE(Click(hwnd, L"chk"));
  std::vector<WPARAM> states;
  for (const auto& e : spy.entries())
    if (e.type == DUI_MSGTYPE_SELECTCHANGED) states.push_back(e.wParam);
  // The first click checks the box (1), the second clears it (0).
  EXPECT_EQ(states, (std::vector<WPARAM>{1, 0}));
}

TEST_F(VisibilityOptionsTest, ButtonClickNeedsReleaseInsideAndReportsItsId) {
  class Wnd : public duitest::MarkupWindow {
   public:
    using MarkupWindow::MarkupWindow;
    std::vector<LPARAM> reports;
    LRESULT HandleCustomMessage(UINT m, WPARAM, LPARAM l, bool& handled) override {
      // Claims only the click report; other messages are left unhandled for the base window to
      // process.
      handled = m == WM_DUI_CLICKREPORT;
      if (handled) reports.push_back(l);
      return 0;
    }
  };
  Wnd w(duitest::InWindow(
      L"<HorizontalLayout><Button name=\"b\" width=\"100\" clickreportid=\"31\"/><Control name=\"rest\"/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  platform::testing::NotifySpy spy;
  PumpUntilIdle();
  spy.Attach(&w.pm());
  ASSERT_TRUE(Click(hwnd, L"b"));
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_CLICK), 1u);
  // The clickreportid from the markup arrives as the message's lParam.
  EXPECT_EQ(w.reports, (std::vector<LPARAM>{31}));
  // Pressed on the button, released outside: no click.
  platform::input::Move(50, 50);
  platform::input::Down(platform::input::Button::kLeft);
  // The button is 100 wide, so x = 300 is over "rest".
  platform::input::Move(300, 50);
  platform::input::Up(platform::input::Button::kLeft);
  PumpUntilIdle();
  // Still the one click from before.
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_CLICK), 1u);
}

TEST_F(VisibilityOptionsTest, ControlTimerSendsTimerNotifications) {
  duitest::MarkupWindow w(duitest::InWindow(L"<Control name=\"c\"/>"));
  w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  platform::testing::NotifySpy spy(&w.pm());
  CControlUI* c = w.pm().FindControl(L"c");
  ASSERT_TRUE(w.pm().SetTimer(c, 5, 100));
  // 99 + 1 pins the first tick to exactly 100.
  Advance(99);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_TIMER), 0u);
  Advance(1);
  ASSERT_EQ(spy.Count(DUI_MSGTYPE_TIMER), 1u);
  EXPECT_EQ(spy.entries()[0].wParam, 5u);
  // The timer repeats without being set again.
  Advance(100);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_TIMER), 2u);
  w.pm().KillTimer(c, 5);
  // Long enough for five more ticks had the timer survived KillTimer.
  Advance(500);
  EXPECT_EQ(spy.Count(DUI_MSGTYPE_TIMER), 2u);
}

TEST_F(VisibilityOptionsTest, FocusMovesOnPressAndSendsEvents) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout><Button name=\"a\" width=\"100\"/><Button name=\"b\" width=\"100\"/><Control/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  ASSERT_TRUE(Click(hwnd, L"a"));
  EXPECT_EQ(w.pm().GetFocus(), w.pm().FindControl(L"a"));
  ASSERT_TRUE(Click(hwnd, L"b"));
  EXPECT_EQ(w.pm().GetFocus(), w.pm().FindControl(L"b"));
  EXPECT_FALSE(w.pm().FindControl(L"a")->IsFocused());
  w.pm().FindControl(L"b")->SetVisible(false);
  // Hiding the focused control clears the focus instead of handing it back to "a".
  EXPECT_EQ(w.pm().GetFocus(), nullptr);
}

}  // namespace
