/*
 * Runs tray icons added through Shell_NotifyIconW against an Xvfb server started by each test. The
 * presenter under test is one X client; in the docking tests a second connection plays the desktop
 * tray and reads what the presenter sends it. An icon is added first, then the test tray takes the
 * selection, waits for the dock request and embeds the window it names. Clicks come back through
 * the owner window's procedure into a shared message list, which is cleared before the clicks it
 * is to record. Waiting goes through PumpUntil, since the presenter has to keep handling events
 * while the test polls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <windows.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "platform/tray.h"
#include "platform/x11/presenter.h"
#include "platform/testing/x11_test_support.h"

namespace {

using qrvl_test::PumpUntil;

constexpr UINT kCallback = WM_USER + 101;
std::vector<LPARAM> g_tray_messages;

// Keeps lParam because the icon callback carries the mouse message there; the expected click
// sequences are compared with this list.
LRESULT CALLBACK TrayOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kCallback) g_tray_messages.push_back(lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Registration is repeated on each call and its result ignored: once the class exists in the
// process, a further attempt fails but window creation still finds the class.
HWND TrayOwner() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TrayOwnerProc;
  wc.lpszClassName = L"qrvl_x11_tray_owner";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, L"qrvl_x11_tray_owner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

NOTIFYICONDATAW IconData(HWND hwnd, HICON icon) {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = hwnd;
  // The id, together with the window, identifies the icon, so the balloon request and the
  // ClickTray call must use the same 102.
  d.uID = 102;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kCallback;
  d.hIcon = icon;
  wcscpy(d.szTip, L"行情");
  return d;
}

// True when the icon's centre shows the icon mark (reddish), not an empty slot.
bool ShowsMark(Display* dpy, ::Window icon) {
  XWindowAttributes a;
  // The viewable check must come before XGetImage, which raises a BadMatch error on an unmapped
  // window; Xlib's default error handler would then end the process.
  if (!XGetWindowAttributes(dpy, icon, &a) || a.map_state != IsViewable) return false;
  XImage* img = XGetImage(dpy, icon, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
  if (!img) return false;
  unsigned long px = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  // Assumes red in bits 16 to 23 and green in bits 8 to 15; a top alpha byte is masked away. The
  // mark is painted as 0xCC, 0x1F, 0x24, so red 204 and green 31 pass, while the 0x40 grey
  // background fails with red 64.
  unsigned r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF;
  return r > 150 && g < 80;
}

// The test's minimal tray manager: owns the selection (advertising `visual` when given) and
// announces itself on the root window.
::Window BecomeTrayManager(Display* dpy, VisualID visual = 0) {
  ::Window root = DefaultRootWindow(dpy);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  // Makes the server report changes to child windows, which is how the removal check later sees
  // the embedded icon's DestroyNotify.
  attrs.event_mask = SubstructureNotifyMask;
  ::Window tray = XCreateWindow(dpy, root, 300, 200, 24, 24, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attrs);
  XMapWindow(dpy, tray);
  if (visual) {
    // Xlib takes format 32 property data as an array of long, even where long is 64 bits wide, so
    // the id is widened first.
    long id = static_cast<long>(visual);
    XChangeProperty(dpy, tray, XInternAtom(dpy, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&id), 1);
  }
  Atom selection = XInternAtom(dpy, ("_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(dpy))).c_str(), False);
  // Ownership must be taken before the announcement: the presenter answers MANAGER by asking for
  // the selection's current owner, and would otherwise find no tray.
  XSetSelectionOwner(dpy, selection, tray, CurrentTime);
  XEvent announce{};
  announce.xclient.type = ClientMessage;
  announce.xclient.window = root;
  announce.xclient.message_type = XInternAtom(dpy, "MANAGER", False);
  announce.xclient.format = 32;
  announce.xclient.data.l[0] = CurrentTime;
  announce.xclient.data.l[1] = static_cast<long>(selection);
  announce.xclient.data.l[2] = static_cast<long>(tray);
  XSendEvent(dpy, root, False, StructureNotifyMask, &announce);
  XFlush(dpy);
  return tray;
}

// The window of the next dock request the tray manager receives, or 0.
::Window AwaitDock(platform::x11::Presenter& presenter, Display* dpy, ::Window tray) {
  // The presenter sends with an empty event mask, which delivers to the client that created the
  // tray window, here this connection. Events read before the dock request are discarded, and the
  // result stays 0 if the request never comes.
  Atom opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  ::Window docked = 0;
  PumpUntil(presenter, [&] {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == ClientMessage && ev.xclient.window == tray && ev.xclient.message_type == opcode &&
          ev.xclient.data.l[1] == 0 /* dock */) {
        docked = static_cast<::Window>(ev.xclient.data.l[2]);
        return true;
      }
    }
    return false;
  });
  return docked;
}

// Embeds the icon as a tray does: into the tray window, sized and mapped.
void Embed(Display* dpy, ::Window tray, ::Window icon) {
  XReparentWindow(dpy, icon, tray, 0, 0);
  // At 24 by 24 the mark's diameter is 24 * 4 / 5 = 19, drawn from offset 2, so the centre pixel
  // that ShowsMark reads lies inside it.
  XResizeWindow(dpy, icon, 24, 24);
  XMapWindow(dpy, icon);
  XFlush(dpy);
}

TEST(X11Tray, WithoutATrayManagerIconsStayInProcess) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 tray test skipped";
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  HWND owner = TrayOwner();
  NOTIFYICONDATAW d = IconData(owner, reinterpret_cast<HICON>(uintptr_t{0x10}));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
  qrvl_test::PumpBoth(presenter);
  // Drops anything recorded while the icon was being added, so the exact comparison below covers
  // just this click.
  g_tray_messages.clear();
  EXPECT_TRUE(platform::tray::ClickTray(102, WM_LBUTTONUP));
  qrvl_test::PumpBoth(presenter);
  EXPECT_EQ(g_tray_messages, std::vector<LPARAM>{WM_LBUTTONUP});
  Shell_NotifyIconW(NIM_DELETE, &d);
  presenter.Stop();
  DestroyWindow(owner);
}

// The test plays a minimal tray manager: it owns the selection, announces itself, takes the dock
// request and embeds the icon window the way a desktop tray does.
TEST(X11Tray, ADockedIconIsDrawnTakesClicksAndShowsBalloons) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 tray test skipped";
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  HWND owner = TrayOwner();
  HICON icon = reinterpret_cast<HICON>(uintptr_t{0x10});
  NOTIFYICONDATAW d = IconData(owner, icon);
  // Added before any tray exists, so the dock request must result from the later MANAGER
  // announcement.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
  qrvl_test::PumpBoth(presenter);

  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  Atom opcode = XInternAtom(dpy, "_NET_SYSTEM_TRAY_OPCODE", False);
  ::Window tray = BecomeTrayManager(dpy);
  ::Window docked = AwaitDock(presenter, dpy, tray);
  ASSERT_NE(docked, 0u) << "no dock request reached the tray manager";

  // The icon says it wants to be mapped, carries the tip as its name, and shows the icon mark.
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  Atom xembed_info = XInternAtom(dpy, "_XEMBED_INFO", False);
  ASSERT_EQ(XGetWindowProperty(dpy, docked, xembed_info, 0, 2, False, xembed_info, &type, &format, &count, &after,
                               &data),
            Success);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(count, 2u);
  // The property holds two values, the XEmbed version and then the flags; bit 0 of the flags asks
  // the tray to map the icon.
  EXPECT_EQ(reinterpret_cast<long*>(data)[1] & 1, 1);
  XFree(data);
  // Clears the freed pointer so the next null check judges the second property read.
  data = nullptr;
  XGetWindowProperty(dpy, docked, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 64, False, AnyPropertyType, &type,
                     &format, &count, &after, &data);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "行情");
  XFree(data);

  Embed(dpy, tray, docked);
  EXPECT_TRUE(PumpUntil(presenter, [&] { return ShowsMark(dpy, docked); })) << "the docked icon is not drawn";

  // Clicks on the docked icon arrive as the icon's callback, the cursor where the click was.
  struct Step {
    unsigned button;
    std::vector<LPARAM> want;
  };
  // Each pair of wanted messages is one press and release, so the loop clicks want.size() / 2
  // times: once for button 3, twice for button 1. The second left press falls within the
  // double-click time and is reported as WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN.
  const Step steps[] = {
      {3, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
      {1, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},  // a double click
  };
  // The tray window sits at 300,200 with the icon at its origin, so this lands at 10,11 inside the
  // icon.
  XTestFakeMotionEvent(dpy, -1, 310, 211, 0);
  for (const Step& s : steps) {
    g_tray_messages.clear();
    for (size_t i = 0; i < s.want.size() / 2; ++i) {
      XTestFakeButtonEvent(dpy, s.button, True, 0);
      XTestFakeButtonEvent(dpy, s.button, False, 0);
    }
    XFlush(dpy);
    EXPECT_TRUE(PumpUntil(presenter, [&] { return g_tray_messages.size() >= s.want.size(); }));
    EXPECT_EQ(g_tray_messages, s.want) << "button " << s.button;
  }
  POINT cursor{};
  // The presenter moves the cursor to the click's root coordinates before passing the click on, so
  // a menu can open there.
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 310);
  EXPECT_EQ(cursor.y, 211);

  // A balloon travels as a tray message (begin, then 20-byte pieces); an empty one cancels it.
  Atom message_data = XInternAtom(dpy, "_NET_SYSTEM_TRAY_MESSAGE_DATA", False);
  NOTIFYICONDATAW balloon{};
  balloon.hWnd = owner;
  balloon.uID = 102;
  balloon.uFlags = NIF_INFO;
  wcscpy(balloon.szInfoTitle, L"新消息");
  wcscpy(balloon.szInfo, L"您有一条来自客服的回复, please read it");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &balloon));
  // The title and text are joined by a newline. In UTF-8 this is 9 + 1 + 49 = 59 bytes, so it
  // arrives in pieces of 20, 20 and 19.
  const std::string want_text = "新消息\n您有一条来自客服的回复, please read it";
  long begun_id = 0, cancelled_id = 0;
  size_t length = 0;
  std::string text;
  auto read_tray_messages = [&] {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      // Balloon messages are delivered to the tray but name the icon's window, so they are matched
      // against docked.
      if (ev.type != ClientMessage || ev.xclient.window != docked) continue;
      if (ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 1) {
        begun_id = ev.xclient.data.l[4];
        length = static_cast<size_t>(ev.xclient.data.l[3]);
        // The presenter clamps the timeout to between 10000 and 30000 milliseconds.
        EXPECT_GE(ev.xclient.data.l[2], 10000);
      } else if (ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 2) {
        cancelled_id = ev.xclient.data.l[2];
      } else if (ev.xclient.message_type == message_data) {
        // Data pieces carry no length, so the last one is cut by what the begin message promised:
        // 59 - 40 = 19 bytes.
        text.append(ev.xclient.data.b, std::min<size_t>(20, length - text.size()));
      }
    }
  };
  ASSERT_TRUE(PumpUntil(presenter, [&] {
    read_tray_messages();
    // The id test is needed because text and length are both zero at the start and would already
    // match.
    return begun_id != 0 && text.size() == length;
  }));
  EXPECT_EQ(text, want_text);
  // Emptying the text is enough to cancel; the title stays set, but the presenter looks at the
  // text alone.
  balloon.szInfo[0] = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &balloon));
  ASSERT_TRUE(PumpUntil(presenter, [&] {
    read_tray_messages();
    return cancelled_id != 0;
  }));
  EXPECT_EQ(cancelled_id, begun_id);

  // A blink step without an icon empties the slot; the icon brings the mark back.
  d.uFlags = NIF_ICON;
  d.hIcon = nullptr;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  // ShowsMark is also false for a window that is not viewable; the mark's return below shows the
  // window survived the blink.
  EXPECT_TRUE(PumpUntil(presenter, [&] { return !ShowsMark(dpy, docked); }));
  d.hIcon = icon;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  EXPECT_TRUE(PumpUntil(presenter, [&] { return ShowsMark(dpy, docked); }));

  // Removing the icon destroys its window in the tray.
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &d));
  EXPECT_TRUE(PumpUntil(presenter, [&] {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == DestroyNotify && ev.xdestroywindow.window == docked) return true;
    }
    return false;
  }));

  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(owner);
}

// A tray that goes away takes its icons; the next tray gets them docked again, in its own
// 32-bit visual, where the empty slot of a blink step is see-through.
TEST(X11Tray, IconsMoveToTheNextTrayAndUseItsArgbVisual) {
  if (!qrvl_test::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 tray test skipped";
  qrvl_test::Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  XVisualInfo argb;
  if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), 32, TrueColor, &argb)) {
    XCloseDisplay(dpy);
    GTEST_SKIP() << "this X server has no 32-bit visual";
  }
  HWND owner = TrayOwner();
  NOTIFYICONDATAW d = IconData(owner, reinterpret_cast<HICON>(uintptr_t{0x10}));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));

  ::Window first_tray = BecomeTrayManager(dpy);
  ::Window first = AwaitDock(presenter, dpy, first_tray);
  ASSERT_NE(first, 0u);
  Embed(dpy, first_tray, first);
  // The selection loses its owner along with the window, so the second tray can claim it afresh.
  XDestroyWindow(dpy, first_tray);  // the tray ends; its embedded icon goes with it
  XFlush(dpy);
  ::Window second_tray = BecomeTrayManager(dpy, argb.visualid);
  ::Window second = AwaitDock(presenter, dpy, second_tray);
  ASSERT_NE(second, 0u) << "the icon was not docked with the new tray";
  EXPECT_NE(second, first);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, second, &a));
  // The depth shows that the presenter read the visual advertised on the second tray and created
  // the icon window with it.
  EXPECT_EQ(a.depth, 32);
  Embed(dpy, second_tray, second);
  EXPECT_TRUE(PumpUntil(presenter, [&] { return ShowsMark(dpy, second); }));

  d.uFlags = NIF_ICON;
  d.hIcon = nullptr;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  EXPECT_TRUE(PumpUntil(presenter, [&] {
    XImage* img = XGetImage(dpy, second, 12, 12, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long px = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    // Compares the whole pixel, alpha included: an empty slot is painted as 0 on a 32-bit visual,
    // while an opaque grey background would have its alpha bits set.
    return px == 0;
  })) << "the empty slot is not transparent";

  Shell_NotifyIconW(NIM_DELETE, &d);
  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(owner);
}

}  // namespace
