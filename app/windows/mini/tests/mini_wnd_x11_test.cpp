// The mini window on a real X server: a caption drag made with the X test extension reaches the
// window as pointer motion under the press's grab and docks it at the left edge. Skipped, saying
// so, where Xvfb is not installed.
#include <gtest/gtest.h>

#include "app/windows/mini/tests/mini_wnd_fixture.h"
#include "platform/testing/x11_test_support.h"

// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace mini_wnd_test {
namespace {

using MiniWndX11Test = MiniWndTestBase;

TEST_F(MiniWndX11Test, ACaptionDragOnAnXServerDocksAtTheLeftEdge) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: the mini window is not dragged on an X server";
  qrvl_test::PresentedDisplay x;
  ASSERT_TRUE(x.Start()) << "Xvfb or the presenter did not start";
  // Made after the presenter took the screens over: the frame sees the X server's one screen.
  MiniWndFrame* frame = ShowMini();
  ASSERT_NE(frame, nullptr);
  const HWND hwnd = MiniHwnd();
  Display* dpy = x.display();
  ASSERT_TRUE(qrvl_test::PumpUntil(x.presenter(), [&] {
    XWindowAttributes a;
    ::Window xw = x.presenter().XWindowOf(hwnd);
    return xw && XGetWindowAttributes(dpy, xw, &a) && a.map_state == IsViewable;
  })) << "the mini window was not mapped";
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  const POINT caption = CaptionPoint();
  XTestFakeMotionEvent(dpy, -1, caption.x, caption.y, 0);
  XSync(dpy, False);
  ASSERT_TRUE(qrvl_test::PumpUntil(x.presenter(), [&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == caption.x && p.y == caption.y;
  }));
  // One burst, as a quick drag gives it: the moves arrive before the press is dispatched.
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeMotionEvent(dpy, -1, caption.x - 100, caption.y + 40, 0);
  XTestFakeMotionEvent(dpy, -1, 10, caption.y + 60, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XSync(dpy, False);
  EXPECT_TRUE(qrvl_test::PumpUntil(x.presenter(), [&] { return frame->dock_edge() == MiniWndFrame::kLeft; }))
      << "the drag did not dock; the window is at " << RectText(MiniRect());
  EXPECT_EQ(RectText(MiniRect()), RectText(RECT{0, -2, 300, screen_height - 30}));
  EXPECT_TRUE(frame->side_docked());
  MiniWndHolder::FreeInstance();
  qrvl_test::PumpBoth(x.presenter());
}

}  // namespace
}  // namespace mini_wnd_test
