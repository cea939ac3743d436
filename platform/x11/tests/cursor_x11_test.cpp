/*
 * Runs the presenter against a private Xvfb server and checks that the cursor the server shows
 * belongs to the window under the pointer. A second X connection plays the user: it moves the
 * pointer with XTest and reads the cursor's name back through XFixes, while the presenter is
 * pumped until the name matches.
 */
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include "platform/x11/presenter.h"
#include "platform/testing/x11_test_support.h"

namespace {

// The name of the cursor X shows now (the presenter names its cursors by shape).
std::string XCursorName(Display* dpy) {
  XFixesCursorImage* img = XFixesGetCursorImage(dpy);
  if (!img) return "";
  // The name lies inside the block XFree releases, so it is copied first. An image without a name
  // gives an empty string, which matches no wanted name.
  std::string name = img->name ? img->name : "";
  XFree(img);
  return name;
}

TEST(X11Cursor, TheXCursorFollowsTheWindowUnderThePointer) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 cursor test skipped";
  // Declared before the presenter, so an early return from a failed ASSERT destroys the presenter
  // first.
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_x11_cursor_ibeam";
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  RegisterClassExW(&wc);
  wc.lpszClassName = L"qrvl_x11_cursor_hand";
  wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
  RegisterClassExW(&wc);
  HWND edit = CreateWindowExW(0, L"qrvl_x11_cursor_ibeam", L"", WS_POPUP | WS_VISIBLE, 20, 20, 100, 60, nullptr,
                              nullptr, nullptr, nullptr);
  HWND link = CreateWindowExW(0, L"qrvl_x11_cursor_hand", L"", WS_POPUP | WS_VISIBLE, 200, 20, 100, 60, nullptr,
                              nullptr, nullptr, nullptr);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  int event_base = 0, error_base = 0;
  ASSERT_TRUE(XFixesQueryExtension(dpy, &event_base, &error_base));
  ASSERT_TRUE(qrvl_test::PumpUntil(presenter, [&] { return presenter.XWindowOf(edit) && presenter.XWindowOf(link); }));
  // The windows span x 20 to 119 and 200 to 299, so x 60 and 61 hit the I-beam window and 250 the
  // hand window. The third case goes back, so the change is checked both ways.
  struct Case {
    POINT at;
    const char* want;
  } cases[] = {{{60, 50}, "ibeam"}, {{250, 50}, "hand"}, {{61, 50}, "ibeam"}};
  for (const Case& c : cases) {
    XTestFakeMotionEvent(dpy, -1, c.at.x, c.at.y, 0);
    XFlush(dpy);
    EXPECT_TRUE(qrvl_test::PumpUntil(presenter, [&] { return XCursorName(dpy) == c.want; }))
        << "at " << c.at.x << "," << c.at.y << " X shows \"" << XCursorName(dpy) << "\", want " << c.want;
  }
  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(edit);
  DestroyWindow(link);
}

}  // namespace
