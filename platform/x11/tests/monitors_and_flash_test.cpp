#include <gtest/gtest.h>

#include <windows.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11/presenter.h"
#include "platform/testing/x11_test_support.h"

namespace {

using qrvl_test::PumpUntil;

RECT WorkAreaAt(int x, int y) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL), &info);
  return info.rcWork;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(X11Monitors, ComeFromTheServerAndTheDesktopsWorkArea) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 monitor test skipped";
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  auto before = platform::user::Monitors();
  ASSERT_FALSE(before.empty());

  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  // Xvfb has one 640x480 screen and no desktop publishing a work area: all of it is work area.
  auto mons = platform::user::Monitors();
  ASSERT_EQ(mons.size(), 1u);
  EXPECT_TRUE(Same(mons[0].monitor, RECT{0, 0, 640, 480}));
  EXPECT_TRUE(Same(mons[0].work, RECT{0, 0, 640, 480}));
  EXPECT_EQ(MonitorFromPoint(POINT{700, 10}, MONITOR_DEFAULTTONULL), nullptr);

  // A desktop publishes one work area per virtual desktop; the current one counts.
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  ::Window root = DefaultRootWindow(dpy);
  long areas[8] = {0, 0, 640, 480, 10, 24, 600, 430};
  long current = 1;
  XChangeProperty(dpy, root, XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&current), 1);
  XChangeProperty(dpy, root, XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(areas), 8);
  XFlush(dpy);
  ASSERT_TRUE(PumpUntil(presenter, [] { return Same(WorkAreaAt(5, 5), RECT{10, 24, 610, 454}); }));

  // A work area reaching past the screen is clipped to it.
  long wide[8] = {0, 0, 640, 480, -20, 0, 700, 460};
  XChangeProperty(dpy, root, XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(wide), 8);
  XFlush(dpy);
  ASSERT_TRUE(PumpUntil(presenter, [] { return Same(WorkAreaAt(5, 5), RECT{0, 0, 640, 460}); }));

  XCloseDisplay(dpy);
  presenter.Stop();
  auto after = platform::user::Monitors();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(Same(after[0].monitor, before[0].monitor)) << "Stop puts the previous monitors back";
}

TEST(X11Flash, FlashingAsksTheWindowManagerForAttentionUntilStopped) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 flash test skipped";
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_x11_flash";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"qrvl_x11_flash", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 100, 80, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  // The test listens on the root like a window manager would (without redirecting anything).
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  Atom state = XInternAtom(dpy, "_NET_WM_STATE", False);
  Atom attention = XInternAtom(dpy, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  ASSERT_TRUE(PumpUntil(presenter, [&] { return presenter.XWindowOf(hwnd) != 0; }));
  ::Window xwin = presenter.XWindowOf(hwnd);

  // Next _NET_WM_STATE action for our window: 1 add, 0 remove, -1 none within `limit`.
  auto next_action = [&](std::chrono::milliseconds limit = qrvl_test::kEventWait) {
    long action = -1;
    auto seen = [&] {
      while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == ClientMessage && ev.xclient.window == xwin && ev.xclient.message_type == state &&
            static_cast<Atom>(ev.xclient.data.l[1]) == attention) {
          action = ev.xclient.data.l[0];
          return true;
        }
      }
      return false;
    };
    PumpUntil(presenter, seen, limit);
    return action;
  };

  FLASHWINFO info{sizeof info, hwnd, FLASHW_ALL | FLASHW_TIMER, 0, 0};
  FlashWindowEx(&info);
  EXPECT_EQ(next_action(), 1);
  info.dwFlags = FLASHW_STOP;
  FlashWindowEx(&info);
  EXPECT_EQ(next_action(), 0);

  // FLASHW_TIMERNOFG on the foreground window asks for nothing.
  SetForegroundWindow(hwnd);
  ASSERT_EQ(GetForegroundWindow(), hwnd);
  info.dwFlags = FLASHW_ALL | FLASHW_TIMERNOFG;
  FlashWindowEx(&info);
  presenter.Pump();
  info.dwFlags = FLASHW_STOP;
  FlashWindowEx(&info);
  // Nothing may come: an absence is only watched for a while (a late request would be missed,
  // never a correct run failed).
  EXPECT_EQ(next_action(std::chrono::seconds(1)), -1);

  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(hwnd);
}

}  // namespace
