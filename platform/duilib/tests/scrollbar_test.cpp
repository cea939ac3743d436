/*
 * Checks a scroll bar by itself and as part of a container. The first test holds down an arrow
 * button and advances the test clock to see the steps repeat, then stop on release. The second
 * lets a container's content overflow, scrolls it by button and by wheel, and hides a child so
 * that the content fits again. Button rectangles are read from the bar, so clicks follow the
 * layout.
 */
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class ScrollBarTest : public platform::testing::UiTest {};

TEST_F(ScrollBarTest, ButtonsStepAndRepeatWhileHeld) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout><Control/><ScrollBar name=\"sb\" range=\"100\" value=\"50\" linesize=\"5\"/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  // Declared after the window, so it is destroyed before the paint manager it listens to.
  platform::testing::NotifySpy spy(&w.pm());
  auto* sb = static_cast<CScrollBarUI*>(w.pm().FindControl(L"sb"));
  EXPECT_EQ(sb->GetWidth(), 16);
  // The middle of the second button, turned into screen coordinates because simulated input works
  // in those.
  RECT b2 = sb->GetButton2Rect();
  POINT pt{(b2.left + b2.right) / 2, (b2.top + b2.bottom) / 2};
  ClientToScreen(hwnd, &pt);
  platform::input::Move(pt.x, pt.y);
  platform::input::Down(platform::input::Button::kLeft);
  PumpUntilIdle();
  // The press itself steps once by the line size of 5, before any time has passed.
  EXPECT_EQ(sb->GetScrollPos(), 55);
  Advance(300);  // first repeat after the pause
  EXPECT_EQ(sb->GetScrollPos(), 60);
  // After the first repeat the steps come every 50 ms: 65, then 70.
  Advance(50);
  Advance(50);
  EXPECT_EQ(sb->GetScrollPos(), 70);
  platform::input::Up(platform::input::Button::kLeft);
  PumpUntilIdle();
  Advance(500);
  EXPECT_EQ(sb->GetScrollPos(), 70);
  ASSERT_FALSE(spy.entries().empty());
  EXPECT_EQ(spy.entries().back().type, DUI_MSGTYPE_SCROLL);
  EXPECT_EQ(spy.entries().back().wParam, 70u);
  // Held at the range of 100, where the thumb touches the second button.
  sb->SetScrollPos(1000);
  EXPECT_EQ(sb->GetScrollPos(), 100);
  EXPECT_EQ(sb->GetThumbRect().bottom, sb->GetButton2Rect().top);
}

}  // namespace

namespace {

TEST_F(ScrollBarTest, ContainerShowsItsBarOnlyWhileContentOverflows) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<VerticalLayout name=\"box\" vscrollbar=\"true\" scrollstepsize=\"10\">"
      L"<Control name=\"a\" height=\"200\"/><Control name=\"b\" height=\"200\"/></VerticalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  PumpUntilIdle();
  auto* box = static_cast<CContainerUI*>(w.pm().FindControl(L"box"));
  CScrollBarUI* bar = box->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(w.pm().FindControl(L"a")->GetPos().right, 384);  // the bar takes 16 px
  EXPECT_EQ(bar->GetPos().left, 384);
  // Two children of 200 make 400 px of content in a 300 px view, leaving 100 to scroll.
  EXPECT_EQ(bar->GetScrollRange(), 100);
  platform::testing::NotifySpy spy(&w.pm());
  RECT b2 = bar->GetButton2Rect();
  ASSERT_TRUE(ClickAt(hwnd, POINT{(b2.left + b2.right) / 2, (b2.top + b2.bottom) / 2}));
  EXPECT_EQ(box->GetScrollPos().cy, 8);  // the bar's line size
  EXPECT_EQ(w.pm().FindControl(L"a")->GetPos().top, -8);
  // The container is the sender, not its bar, and one click gives one notification.
  EXPECT_EQ(spy.Seen(DUI_MSGTYPE_SCROLL), (std::vector<std::wstring>{L"scroll:box"}));
  ASSERT_TRUE(Wheel(hwnd, L"b", -WHEEL_DELTA));
  // The wheel adds the container's own step of 10 to the 8 already scrolled, and the bar must
  // follow to the same position.
  EXPECT_EQ(box->GetScrollPos().cy, 18);
  EXPECT_EQ(bar->GetScrollPos(), 18);
  // Content that fits: the bar goes and the children get the full width back.
  w.pm().FindControl(L"b")->SetVisible(false);
  // Hiding the child takes effect at the next layout, so the pump has to come before the checks.
  // The 200 px left fit into 300, which also puts the scroll offset back to 0.
  PumpUntilIdle();
  EXPECT_EQ(w.pm().FindControl(L"a")->GetPos().right, 400);
  EXPECT_EQ(box->GetScrollPos().cy, 0);
}

}  // namespace
