#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// A dialog whose control timer drives it: each tick calls `on_tick` with the tick count.
class TimedDialog : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  std::function<void(TimedDialog&, int)> on_tick;
  int ticks = 0;
  void InitWindow() override { m_PaintManager.SetTimer(m_PaintManager.FindControl(L"c"), 1, 10); }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_TIMER) on_tick(*this, ++ticks);
    MarkupWindow::Notify(msg);
  }
};

class ModalTest : public platform::testing::UiTest {
 protected:
  // Modal loops block in GetMessage, so these tests run on the real clock.
  void SetUp() override {
    UiTest::SetUp();
    platform::clock::UseReal();
  }
};

TEST_F(ModalTest, ReturnsTheCloseCodeAndReenablesTheOwner) {
  duitest::MarkupWindow owner(duitest::InWindow(L"<Control/>"));
  HWND ownerHwnd = owner.Open(0, 0, 400, 300);
  TimedDialog dlg(duitest::InWindow(L"<Control name=\"c\"/>", 200, 100));
  bool ownerDisabledDuring = false;
  dlg.on_tick = [&](TimedDialog& d, int n) {
    if (n == 1) ownerDisabledDuring = !IsWindowEnabled(ownerHwnd);
    if (n == 3) d.Close(42);  // the timer kept firing inside the modal loop
  };
  ASSERT_NE(dlg.Open(50, 50, 200, 100, ownerHwnd), nullptr);
  EXPECT_EQ(dlg.ShowModal(), 42u);
  EXPECT_TRUE(ownerDisabledDuring);
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  EXPECT_EQ(GetFocus(), ownerHwnd);
  EXPECT_FALSE(IsWindow(dlg.GetHWND()));
  EXPECT_EQ(dlg.ticks, 3);
}

TEST_F(ModalTest, QuitDuringTheModalLoopEndsBothLoops) {
  duitest::MarkupWindow owner(duitest::InWindow(L"<Control/>"));
  HWND ownerHwnd = owner.Open(0, 0, 400, 300);
  TimedDialog dlg(duitest::InWindow(L"<Control name=\"c\"/>", 200, 100));
  dlg.on_tick = [](TimedDialog&, int n) {
    if (n == 2) PostQuitMessage(7);
  };
  dlg.Open(50, 50, 200, 100, ownerHwnd);
  EXPECT_EQ(dlg.ShowModal(), 0u);
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  // The outer loop sees the quit with the same code.
  MSG msg{};
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(ModalTest, CloseButtonOfTheBaseMapClosesTheWindow) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout><Button name=\"closebtn\" width=\"40\"/><Control/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  ASSERT_TRUE(Click(hwnd, L"closebtn"));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ModalTest, CaptionHitTestSkipsEnabledButtons) {
  duitest::MarkupWindow w(L"<Window size=\"400,300\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\"><HorizontalLayout>"
                          L"<Button name=\"btn\" width=\"50\" height=\"40\"/>"
                          L"<Button name=\"off\" width=\"50\" height=\"40\" enabled=\"false\"/>"
                          L"<Control/></HorizontalLayout></Window>");
  // Off the screen origin, so a point left in screen coordinates lands elsewhere.
  HWND hwnd = w.Open(100, 100, 400, 300);
  PumpUntilIdle();
  const struct {
    int x, y;  // window coordinates
    LRESULT expected;
  } cases[] = {
      {25, 20, HTCLIENT},   // enabled button
      {75, 20, HTCAPTION},  // disabled button
      {200, 20, HTCAPTION},
      {200, 100, HTCLIENT},
      {1, 150, HTLEFT},
      {398, 150, HTRIGHT},  // the far edge needs the window's width
      {200, 1, HTTOP},
      {398, 298, HTBOTTOMRIGHT},  // and its height
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(100 + c.x, 100 + c.y)), c.expected) << c.x << "," << c.y;
  }
}

}  // namespace
