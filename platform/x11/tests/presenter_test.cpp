/*
 * Checks the presenter end to end, each test against its own Xvfb server: windows, stacking and
 * visuals going out to X, clicks, keys and hot keys coming in, and clipboard text both ways. A
 * second X connection stands in for the user and for other X clients, injecting input with XTest
 * and querying the server. Window procedures record what arrives in globals shared by the tests,
 * so a test clears its global before injecting input. The server answers asynchronously, so
 * results are mostly polled while the presenter or the message loop runs. No test unregisters its
 * window class, so each class has its own name.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/display.h"
#include "platform/x11/presenter.h"
#include "platform/testing/presented_as_painted.h"
#include "platform/testing/x11_test_support.h"

namespace {

using qrvl_test::Xvfb;
using qrvl_test::XvfbInstalled;
using qrvl_test::PumpBoth;
using qrvl_test::PumpUntil;
using qrvl_test::DisplayStack;
using qrvl_test::ScreenDiffOf;

// Left-button messages in the order PaintProc received them.
std::vector<MSG> g_clicks;

// Paints a blue rectangle off-centre on red, so that a shifted copy of the surface differs from
// the original, which a single flat colour would hide. Button messages are recorded and still go
// on to DefWindowProcW.
LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 40));
    HBRUSH blue = CreateSolidBrush(RGB(20, 40, 220));
    FillRect(dc, &all, red);
    RECT inner{10, 8, 50, 30};
    FillRect(dc, &inner, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) g_clicks.push_back({hwnd, msg, wp, lp, 0, {}});
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(X11Presenter, WindowAppearsTakesClicksAndMatchesItsSurface) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 presenter test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PaintProc;
  wc.lpszClassName = L"qrvl_x11_test";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"qrvl_x11_test", L"测试", WS_POPUP | WS_VISIBLE, 50, 60, 80, 40, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);

  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);

  // The window appears with its pixels.
  ASSERT_TRUE(PumpUntil(presenter, [&] {
    XWindowAttributes a;
    ::Window xw = presenter.XWindowOf(hwnd);
    // The order of the tests matters: XWindowOf gives 0 until the window has an X window, and
    // asking the server about window 0 is an X error. A mapped window may still lack its pixels,
    // so the comparison has to reach 0 as well.
    return xw && XGetWindowAttributes(dpy, xw, &a) && a.map_state == IsViewable && ScreenDiffOf(dpy, hwnd) == 0;
  })) << "window not shown or screen differs by " << ScreenDiffOf(dpy, hwnd) << " pixels";

  // An X click arrives as button messages at client coordinates.
  g_clicks.clear();
  // The popup has no frame, so its client origin is its screen position (50, 60). Screen point
  // (67, 69) must therefore arrive as client point (17, 9).
  XTestFakeMotionEvent(dpy, -1, 50 + 17, 60 + 9, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XFlush(dpy);
  ASSERT_TRUE(PumpUntil(presenter, [] { return g_clicks.size() >= 2; }));
  EXPECT_EQ(g_clicks[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(g_clicks[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(g_clicks[0].lParam), 17);
  EXPECT_EQ(GET_Y_LPARAM(g_clicks[0].lParam), 9);

  // Hiding the window unmaps it.
  ShowWindow(hwnd, SW_HIDE);
  // Hiding changes only the program's window; the presenter has to run before X follows. The check
  // after it looks at the presenter's own mapping, not at the server's map state.
  PumpBoth(presenter);
  EXPECT_EQ(presenter.XWindowOf(hwnd), 0u);

  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(hwnd);
}

// Each step changes the order on the program's side only, then waits until the order read back
// from the display matches. The three windows overlap, so a wrong order would also be visible on
// screen.
TEST(X11Presenter, TheDisplayStacksTheWindowsAsTheProgramDoes) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 stacking test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PaintProc;
  wc.lpszClassName = L"qrvl_x11_stack_test";
  RegisterClassExW(&wc);
  // The owner and a question it owns over it.
  HWND owner = CreateWindowExW(0, L"qrvl_x11_stack_test", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  HWND question = CreateWindowExW(0, L"qrvl_x11_stack_test", L"question", WS_POPUP | WS_VISIBLE, 50, 50, 100, 80,
                                  owner, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExW(0, L"qrvl_x11_stack_test", L"other", WS_POPUP | WS_VISIBLE, 20, 20, 60, 60, nullptr,
                               nullptr, nullptr, nullptr);
  // A new window starts on top, so `other` is sent to the bottom to give the starting order
  // question, owner, other. An owned window stays above its owner, which keeps `question` over
  // `owner` in every step.
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  const std::vector<HWND> all{owner, question, other};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<HWND> stack;  // top first
  };
  // The steps build on each other and must run in this order. Raising `other` gives other,
  // question, owner; only from there does activating the owner show that it comes to the front and
  // takes its question along.
  const Step steps[] = {
      {"as they are", [] {}, {question, owner, other}},
      // Mapped again, an X window goes on top of the server's stack.
      {"the owner shown again", [&] { ShowWindow(owner, SW_HIDE); PumpBoth(presenter); ShowWindow(owner, SW_SHOWNOACTIVATE); },
       {question, owner, other}},
      {"the other one raised", [&] { SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); },
       {other, question, owner}},
      {"the owner activated", [&] { SetForegroundWindow(owner); }, {question, owner, other}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_TRUE(PumpUntil(presenter, [&] { return DisplayStack(dpy, presenter, all) == step.stack; }));
  }
  XCloseDisplay(dpy);
  presenter.Stop();
  // Destroying an owner destroys the windows it owns, so the question goes first while its handle
  // is still valid.
  for (HWND h : {question, owner, other}) DestroyWindow(h);
}

}  // namespace

namespace {

// Gives an empty string both when the clipboard cannot be opened and when it holds no Unicode
// text, so a polling caller just tries again. The handle stays the clipboard's: the text is copied
// under the lock and the memory is not freed here.
std::wstring ReadProgramClipboard() {
  std::wstring out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    out = static_cast<const wchar_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// A failed ASSERT here ends only this helper; the calling test carries on with the failure
// recorded.
void SetProgramClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // One extra character holds the terminating null: the nine characters of "股票 600000" take ten
  // wchar_t.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  wmemcpy(static_cast<wchar_t*>(GlobalLock(h)), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  // From here the clipboard owns the memory, so it must not be freed or written again.
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

TEST(X11Presenter, ClipboardTravelsBothWaysAsUtf8String) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 clipboard test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  ::Window mine = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom prop = XInternAtom(dpy, "TEST_PROP", False);

  // Program -> X.
  SetProgramClipboard(L"股票 600000");
  // Lets the presenter see the new text and claim CLIPBOARD before anyone asks for it. A request
  // for a selection nobody owns is answered with property None, which the loop below skips, and it
  // is not sent a second time.
  presenter.Pump();
  XConvertSelection(dpy, clipboard, utf8, prop, mine, CurrentTime);
  XFlush(dpy);
  std::string got;
  ASSERT_TRUE(PumpUntil(presenter, [&] {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type != SelectionNotify || ev.xselection.property == None) continue;
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* data = nullptr;
      // The length counts 32-bit units, so 1024 allows 4096 bytes, far more than the 13 UTF-8
      // bytes expected (two characters of 3 bytes, a space and six digits). True deletes the
      // property once it is read. With 8-bit items, `n` is the byte count.
      XGetWindowProperty(dpy, mine, prop, 0, 1024, True, AnyPropertyType, &type, &format, &n, &after, &data);
      if (data) {
        got.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
      }
      return true;
    }
    return false;
  }));
  EXPECT_EQ(got, "股票 600000");

  // X -> program.
  const std::string offered = "abc中";
  XSetSelectionOwner(dpy, clipboard, mine, CurrentTime);
  XFlush(dpy);
  // The condition does two jobs on each poll: it answers the requests that have come in as the
  // selection's owner, then looks whether the text has reached the program's clipboard. Without
  // the answers the presenter would have nothing to store.
  ASSERT_TRUE(PumpUntil(presenter, [&] {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type != SelectionRequest) continue;
      XSelectionRequestEvent& req = ev.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = req.requestor;
      reply.selection = req.selection;
      reply.target = req.target;
      reply.time = req.time;
      // None tells the requestor that the conversion was refused. It stays so for every target but
      // UTF8_STRING, such as a question for the list of targets.
      reply.property = None;
      if (req.target == utf8) {
        XChangeProperty(dpy, req.requestor, req.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        // Naming the property reports success, so it is set only after the text has been written
        // there. The size passed above is in bytes: "abc中" is 6.
        reply.property = req.property;
      }
      XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
      XFlush(dpy);
    }
    return ReadProgramClipboard() == L"abc中";
  }));

  XCloseDisplay(dpy);
  presenter.Stop();
}

}  // namespace

namespace {

// The ids from WM_HOTKEY's wParam, in order of arrival.
std::vector<WPARAM> g_hotkeys;
LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_HOTKEY) g_hotkeys.push_back(wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(X11Presenter, HotKeysAreGrabbedOnTheServer) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 hot key test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = HotKeyProc;
  wc.lpszClassName = L"qrvl_x11_hotkey";
  RegisterClassExW(&wc);
  // The window is never shown, so the keys cannot reach it through X focus; WM_HOTKEY has to come
  // from the grab.
  HWND hwnd = CreateWindowExW(0, L"qrvl_x11_hotkey", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);

  // Another client holds Ctrl+Alt+W: our registration is refused.
  XGrabKey(dpy, XKeysymToKeycode(dpy, XK_w), ControlMask | Mod1Mask, DefaultRootWindow(dpy), True, GrabModeAsync,
           GrabModeAsync);
  // XSync waits until the server has handled the grab, where a flush would only send it. The
  // presenter uses another connection, so its own grab could otherwise get there first and
  // succeed.
  XSync(dpy, False);
  // Cleared so that an error left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(RegisterHotKey(hwnd, 1, MOD_CONTROL | MOD_ALT, 'W'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));

  // Uses another key and another id than the refused registration, so the 2 received below can
  // only belong to this one.
  ASSERT_TRUE(RegisterHotKey(hwnd, 2, MOD_CONTROL | MOD_ALT, 'Q'));
  g_hotkeys.clear();
  KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L), alt = XKeysymToKeycode(dpy, XK_Alt_L),
          q = XKeysymToKeycode(dpy, XK_q);
  // The modifiers go down before Q and come up after it, because the server matches a grab against
  // the modifiers held at the moment the key is pressed.
  XTestFakeKeyEvent(dpy, ctrl, True, 0);
  XTestFakeKeyEvent(dpy, alt, True, 0);
  XTestFakeKeyEvent(dpy, q, True, 0);
  XTestFakeKeyEvent(dpy, q, False, 0);
  XTestFakeKeyEvent(dpy, alt, False, 0);
  XTestFakeKeyEvent(dpy, ctrl, False, 0);
  XFlush(dpy);
  ASSERT_TRUE(PumpUntil(presenter, [] { return !g_hotkeys.empty(); }));
  EXPECT_EQ(g_hotkeys[0], 2u);
  EXPECT_TRUE(UnregisterHotKey(hwnd, 2));

  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(hwnd);
}

}  // namespace

namespace {

TEST(X11Presenter, LayeredPopupsGetAnArgbVisual) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 visual test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  XVisualInfo info;
  // Without a 32-bit TrueColor visual there is nothing for a layered window to use, so the test is
  // skipped, not failed.
  if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), 32, TrueColor, &info)) {
    XCloseDisplay(dpy);
    GTEST_SKIP() << "this X server has no 32-bit visual";
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_x11_layered";
  RegisterClassExW(&wc);
  // The two windows share class and style and differ in WS_EX_LAYERED, so a difference in depth
  // comes from that flag.
  HWND layered = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"qrvl_x11_layered", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                 20, 20, nullptr, nullptr, nullptr, nullptr);
  HWND plain = CreateWindowExW(WS_EX_TOOLWINDOW, L"qrvl_x11_layered", L"", WS_POPUP | WS_VISIBLE, 30, 0, 20, 20,
                               nullptr, nullptr, nullptr, nullptr);
  // Both windows were created after Start, so the presenter has to run before they have X windows
  // to query.
  PumpBoth(presenter);
  XWindowAttributes a{}, b{};
  ASSERT_TRUE(XGetWindowAttributes(dpy, presenter.XWindowOf(layered), &a));
  ASSERT_TRUE(XGetWindowAttributes(dpy, presenter.XWindowOf(plain), &b));
  EXPECT_EQ(a.depth, 32);
  EXPECT_EQ(b.depth, DefaultDepth(dpy, DefaultScreen(dpy)));
  // Override-redirect keeps a window manager from placing or decorating the popup.
  EXPECT_TRUE(a.override_redirect);
  DestroyWindow(layered);
  DestroyWindow(plain);
  XCloseDisplay(dpy);
  presenter.Stop();
}

}  // namespace

namespace {

// The ordinary message loop alone (no explicit Pump) shows the window and delivers X clicks.
TEST(X11Presenter, MessageLoopPumpsXByItself) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 message-loop test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PaintProc;
  wc.lpszClassName = L"qrvl_x11_loop";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"qrvl_x11_loop", L"", WS_POPUP | WS_VISIBLE, 100, 100, 40, 30, nullptr, nullptr,
                              nullptr, nullptr);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  // Must follow Start, since the timer's Pump needs the open connection. From here X is handled
  // about every 5 ms, as long as the thread dispatches its messages.
  presenter.PumpFromMessageLoop(5);
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  // Unlike PumpUntil, DispatchUntil is not handed the presenter, so X events can get in only
  // through the timer set above.
  ASSERT_TRUE(qrvl_test::DispatchUntil([&] { return presenter.XWindowOf(hwnd) != 0; }));
  g_clicks.clear();
  // The window's origin is (100, 100), so this point is client (5, 7).
  XTestFakeMotionEvent(dpy, -1, 105, 107, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XFlush(dpy);
  ASSERT_TRUE(qrvl_test::DispatchUntil([] { return g_clicks.size() >= 2; }));
  EXPECT_EQ(GET_X_LPARAM(g_clicks[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(g_clicks[0].lParam), 7);
  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(hwnd);
}

}  // namespace

namespace {

// The characters of the WM_CHAR messages TypeProc received, in order.
std::wstring g_typed;
LRESULT CALLBACK TypeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR) g_typed += static_cast<wchar_t>(wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(X11Presenter, XKeysBecomeKeyMessagesAndChars) {
  if (!XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed: X11 key test skipped";
  Xvfb server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TypeProc;
  wc.lpszClassName = L"qrvl_x11_type";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"qrvl_x11_type", L"", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr,
                              nullptr, nullptr);
  // Picks the program's window that gets the keys; the pointer motion below does the same on the X
  // side, as (30, 30) lies inside the window's 10 to 59 range.
  SetFocus(hwnd);
  platform::x11::Presenter presenter;
  ASSERT_TRUE(presenter.Start(server.display()));
  Display* dpy = XOpenDisplay(server.display().c_str());
  ASSERT_NE(dpy, nullptr);
  ASSERT_TRUE(PumpUntil(presenter, [&] { return presenter.XWindowOf(hwnd) != 0; }));
  XTestFakeMotionEvent(dpy, -1, 30, 30, 0);  // keyboard focus follows the pointer on a bare server
  g_typed.clear();
  KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  // A key code names a key, not a character, so R is typed as the r key with Shift held around it.
  // The 5 afterwards shows that the release of Shift arrived too: were it still down, a shifted
  // character would come instead.
  for (KeySym ks : {XK_q, XK_r, XK_5}) {
    KeyCode code = XKeysymToKeycode(dpy, ks);
    if (ks == XK_r) XTestFakeKeyEvent(dpy, shift, True, 0);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (ks == XK_r) XTestFakeKeyEvent(dpy, shift, False, 0);
  }
  XFlush(dpy);
  // Waits for the number of characters, not the text, so a wrong character fails at the comparison
  // below, which prints both strings, instead of running into the time limit.
  ASSERT_TRUE(PumpUntil(presenter, [] { return g_typed.size() >= 3; })) << "typed: " << g_typed.size();
  EXPECT_EQ(g_typed, L"qR5");
  XCloseDisplay(dpy);
  presenter.Stop();
  DestroyWindow(hwnd);
}

}  // namespace
