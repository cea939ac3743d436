/*
 * Tests windows through the Win32 API: creation and destruction, window data, tree and z-order,
 * geometry, monitors, focus and default message handling. Many tests build a few windows with a
 * shared helper, act on them and compare the recorded list of messages with the expected one; the
 * log is cleared just before the step under test so that setup traffic does not count. The
 * creation tests use a class of their own, whose procedure writes into a probe on the test's
 * stack. Windows, the monitor list and observers outlive a single test, so tests destroy their
 * windows and restore the settings they change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "platform/win32/user/tests/window_test_support.h"
#include "platform/win32/user/window_hooks.h"

using qrvl_test::MakeWindow;
using qrvl_test::MessageLog;

namespace {

using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Creation.

struct CreationProbe {
  std::vector<UINT> messages;
  void* create_param = nullptr;
  int cx = 0;
  // The two defaults let creation succeed; a test changes one of them to refuse at that step.
  LRESULT nccreate_result = TRUE;
  LRESULT create_result = 0;
};
// Null except while a test is creating a window, and the procedure then acts like DefWindowProcW.
thread_local CreationProbe* t_probe = nullptr;

LRESULT CALLBACK CreationProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // Records only the messages that mark steps of creation and destruction, so others cannot
  // disturb the expected lists.
  if (t_probe && (m == WM_NCCREATE || m == WM_CREATE || m == WM_SIZE || m == WM_MOVE ||
                  m == WM_DESTROY || m == WM_NCDESTROY || m == WM_SHOWWINDOW)) {
    t_probe->messages.push_back(m);
    if (m == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
      t_probe->create_param = cs->lpCreateParams;
      t_probe->cx = cs->cx;
      // Returns before the default handler, which would otherwise accept the window.
      if (!t_probe->nccreate_result) return FALSE;
    }
    if (m == WM_CREATE && t_probe->create_result) return t_probe->create_result;
  }
  return DefWindowProcW(hwnd, m, w, l);
}

void RegisterCreationClass() {
  // Registered once however often the tests run, because the class stays registered after them.
  static ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &CreationProc;
    wc.lpszClassName = L"QrvlCreationProbe";
    return RegisterClassExW(&wc);
  }();
  ASSERT_NE(atom, 0);
}

TEST(WindowTest, ClassNamesAreCaseInsensitive) {
  RegisterCreationClass();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &DefWindowProcW;
  wc.lpszClassName = L"QRVLCREATIONPROBE";
  SetLastError(0);
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND hwnd = CreateWindowExW(0, L"qrvlcreationprobe", L"x", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  wchar_t name[64];
  GetClassNameW(hwnd, name, 64);
  // The name comes back as it was registered, whatever spelling was used to create the window.
  EXPECT_STREQ(name, L"QrvlCreationProbe");
  EXPECT_EQ(FindWindowW(L"QRVLcreationPROBE", L"x"), hwnd);
  EXPECT_FALSE(UnregisterClassW(L"qrvlcreationprobe", nullptr)) << "class still has a window";
  DestroyWindow(hwnd);
  EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST(WindowTest, CreationSequenceAndRefusals) {
  RegisterCreationClass();
  // A refusal in WM_NCCREATE leads straight to WM_NCDESTROY, with no WM_DESTROY, because WM_CREATE
  // was never sent. A refusal in WM_CREATE gives both. WM_SHOWWINDOW appears only for the visible
  // style.
  const struct {
    LRESULT nccreate;
    LRESULT create;
    DWORD style;
    bool created;
    std::vector<UINT> expected;
  } cases[] = {
      {TRUE, 0, 0, true, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}},
      {TRUE, 0, WS_VISIBLE, true, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}},
      {FALSE, 0, 0, false, {WM_NCCREATE, WM_NCDESTROY}},
      {TRUE, -1, 0, false, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
  };
  for (const auto& c : cases) {
    CreationProbe probe;
    probe.nccreate_result = c.nccreate;
    probe.create_result = c.create;
    t_probe = &probe;
    int param = 0;
    size_t before = platform::user::LiveWindowCount();
    HWND hwnd = CreateWindowExW(0, L"QrvlCreationProbe", L"", c.style, 5, 6, 70, 80, nullptr,
                                nullptr, nullptr, &param);
    // Cleared before the window is destroyed, so the messages of that destruction do not join the
    // creation list, and no pointer to the local probe is left behind.
    t_probe = nullptr;
    EXPECT_EQ(hwnd != nullptr, c.created);
    EXPECT_EQ(probe.messages, c.expected) << c.nccreate << "/" << c.create;
    EXPECT_EQ(probe.create_param, &param);
    EXPECT_EQ(probe.cx, 70);
    if (hwnd) {
      EXPECT_EQ(IsWindowVisible(hwnd), (c.style & WS_VISIBLE) != 0);
      DestroyWindow(hwnd);
    }
    // Holds for refused windows as well: a failed creation must not leave a live entry.
    EXPECT_EQ(platform::user::LiveWindowCount(), before);
  }
}

// ---------------------------------------------------------------------------------------------
// Destruction.

std::vector<HWND> g_destroyed_observed;
void ObserveDestroyed(HWND hwnd) {
  EXPECT_TRUE(IsWindow(hwnd)) << "observers run before the handle dies";
  g_destroyed_observed.push_back(hwnd);
}

TEST(WindowTest, DestroyOrderOwnedFirstThenTopDownThenBottomUp) {
  // The static keeps a repeated run from adding the observer again, which would list each handle
  // twice.
  static bool added = [] {
    platform::user::AddWindowDestroyedObserver(&ObserveDestroyed);
    return true;
  }();
  (void)added;
  HWND p = MakeWindow("P", 0, nullptr);
  HWND c1 = MakeWindow("C1", WS_CHILD, p);
  HWND g = MakeWindow("G", WS_CHILD, c1);
  HWND c2 = MakeWindow("C2", WS_CHILD, p);
  HWND owned = MakeWindow("O", WS_POPUP, p);
  SetPropW(g, L"k", reinterpret_cast<HANDLE>(1));
  SetTimer(c1, 3, 100, nullptr);
  // Drops the creation messages recorded so far; the observer's list is emptied for the same
  // reason.
  MessageLog::Get().Clear();
  g_destroyed_observed.clear();

  ASSERT_TRUE(DestroyWindow(p));
  Strings log;
  for (const std::string& e : MessageLog::Get().Take()) {
    // Matches both DESTROY and NCDESTROY entries.
    if (e.find("DESTROY") != std::string::npos) log.push_back(e);
  }
  // Children are in z-order (the newest child is on top), so C2 comes before C1.
  const Strings expected = {"O:DESTROY",  "O:NCDESTROY", "P:DESTROY",   "C2:DESTROY",
                            "C1:DESTROY", "G:DESTROY",   "C2:NCDESTROY", "G:NCDESTROY",
                            "C1:NCDESTROY", "P:NCDESTROY"};
  EXPECT_EQ(log, expected);
  // The same order as the NCDESTROY entries above: a window is reported after its children and
  // before its own handle dies.
  const std::vector<HWND> observed = {owned, c2, g, c1, p};
  EXPECT_EQ(g_destroyed_observed, observed);
  for (HWND h : {p, c1, g, c2, owned}) EXPECT_FALSE(IsWindow(h));
  // The property, the timer and the handle itself are all gone, and each is asked about after the
  // window's death.
  EXPECT_EQ(GetPropW(g, L"k"), nullptr);
  EXPECT_FALSE(KillTimer(c1, 3));
  EXPECT_FALSE(DestroyWindow(p));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowTest, OnlyTheOwnerThreadMayDestroyAndThreadsTakeTheirWindows) {
  HWND mine = MakeWindow("mine", 0, nullptr);
  BOOL destroyed = TRUE;
  DWORD error = 0;
  HWND theirs = nullptr;
  std::thread([&] {
    // Runs on another thread and must fail without harming the window. The error is read on that
    // same thread, since the last error is kept per thread.
    destroyed = DestroyWindow(mine);
    error = GetLastError();
    theirs = MakeWindow("theirs", 0, nullptr);
  }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(mine));
  // Nobody destroyed this window; the end of its thread did, and the join makes sure that this has
  // happened.
  EXPECT_FALSE(IsWindow(theirs)) << "a thread's windows die with the thread";
  DestroyWindow(mine);
}

TEST(WindowTest, HandlesOfDestroyedWindowsAreNeverReused) {
  HWND first = MakeWindow("a", 0, nullptr);
  DestroyWindow(first);
  // With the first handle free again, a scheme that recycles handles would be likely to give it
  // out within a hundred creations.
  for (int i = 0; i < 100; ++i) {
    HWND next = MakeWindow("b", 0, nullptr);
    EXPECT_NE(next, first);
    DestroyWindow(next);
  }
  EXPECT_FALSE(IsWindow(first));
}

// ---------------------------------------------------------------------------------------------
// Longs, props, text, lookup.

WNDPROC g_original = nullptr;
LRESULT CALLBACK Subclass(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  // Adds to the result of the next procedure, so the sum shows that both ran and in which order.
  if (m == WM_USER + 1) return 1000 + CallWindowProcW(g_original, hwnd, m, w, l);
  return CallWindowProcW(g_original, hwnd, m, w, l);
}
LRESULT CALLBACK Base(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 7;
  return qrvl_test::LoggingProc(hwnd, m, w, l);
}

TEST(WindowTest, WindowLongsSubclassingAndStyles) {
  HWND owner = MakeWindow("owner", 0, nullptr);
  HWND hwnd = MakeWindow("w", WS_POPUP, nullptr);
  g_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Base)));
  EXPECT_EQ(g_original, &qrvl_test::LoggingProc);
  // Redirected before Subclass is installed, because Subclass forwards to whatever this holds. The
  // chain is then Subclass, Base, LoggingProc, and WM_USER + 1 gives 1000 + 7.
  g_original = &Base;
  SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 0, 0), 1007);

  EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0x1234);
  SetWindowLongPtrW(hwnd, GWLP_ID, 42);
  EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_ID), 42);

  // For a window that is not a child this sets the owner, as the GW_OWNER check shows, and later
  // ties its life to that owner.
  SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), owner);
  EXPECT_EQ(GetParent(hwnd), owner) << "a popup's parent is its owner";
  EXPECT_EQ(GetAncestor(hwnd, GA_ROOTOWNER), owner);

  MessageLog::Get().Clear();
  LONG_PTR old = SetWindowLongPtrW(hwnd, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN));
  EXPECT_EQ(MessageLog::Get().Take(), (Strings{"w:STYLECHANGING", "w:STYLECHANGED"}));
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW));
  SetLastError(0);
  // An index far beyond the extra bytes of the window. As 0 can also be a real value, only the
  // last error tells the failure apart, which is why it was cleared first.
  EXPECT_EQ(GetWindowLongPtrW(hwnd, 4096), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(hwnd)) << "owned windows die with their owner";
}

TEST(WindowTest, PropsTextAndMessageOnlyLookup) {
  HWND hwnd = MakeWindow("w", 0, nullptr);
  EXPECT_TRUE(SetPropW(hwnd, L"MultiScrWnd", reinterpret_cast<HANDLE>(5)));
  EXPECT_EQ(GetPropW(hwnd, L"multiscrwnd"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropW(hwnd, L"MULTISCRWND"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropW(hwnd, L"multiscrwnd"), nullptr);

  EXPECT_TRUE(SetWindowTextW(hwnd, L"\u884c\u60c5 Quotes"));
  // Two Chinese characters, a space and the six letters of Quotes make 9. The small buffer of 4
  // takes three of them and the terminator.
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 9);
  wchar_t small[4];
  EXPECT_EQ(GetWindowTextW(hwnd, small, 4), 3);
  EXPECT_STREQ(small, L"\u884c\u60c5 ");

  HWND hidden = MakeWindow("m", 0, HWND_MESSAGE);
  SetWindowTextW(hidden, L"pump");
  std::vector<HWND> listed;
  // The callback cannot capture anything, so the vector travels through the LPARAM.
  EnumWindows([](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&listed));
  EXPECT_NE(std::find(listed.begin(), listed.end(), hwnd), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), hidden), listed.end())
      << "message-only windows are not top-level windows";
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, L"QrvlLoggingWindow", L"pump"), hidden);
  // The same class and title that the lookup under HWND_MESSAGE finds; the ordinary search does
  // not reach message-only windows.
  EXPECT_EQ(FindWindowW(L"QrvlLoggingWindow", L"pump"), nullptr);
  DestroyWindow(hwnd);
  DestroyWindow(hidden);
}

// ---------------------------------------------------------------------------------------------
// Tree and geometry.

TEST(WindowTest, TreeQueriesAndCoordinates) {
  // Each child rectangle is relative to its parent. On the screen b starts at 100 + 10 + 5 = 115
  // and 200 + 20 + 5 = 225, and its width of 20 gives a right edge of 135.
  HWND top = MakeWindow("top", WS_VISIBLE, nullptr, {100, 200, 500, 600});
  HWND a = MakeWindow("a", WS_CHILD | WS_VISIBLE, top, {10, 20, 110, 120});
  HWND b = MakeWindow("b", WS_CHILD | WS_VISIBLE, a, {5, 5, 25, 25});
  HWND c = MakeWindow("c", WS_CHILD | WS_VISIBLE | WS_DISABLED, top, {200, 200, 300, 300});

  EXPECT_EQ(GetParent(b), a);
  EXPECT_EQ(GetAncestor(b, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_EQ(GetWindow(top, GW_CHILD), c) << "newest child is on top";
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), c);

  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 225);
  EXPECT_EQ(r.right, 135);
  GetClientRect(b, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 20);
  POINT pt{1, 2};
  ClientToScreen(b, &pt);
  EXPECT_EQ(pt.x, 116);
  EXPECT_EQ(pt.y, 227);
  // The point (116, 227) less the screen origin of a, (110, 220), gives (6, 7).
  ScreenToClient(a, &pt);
  EXPECT_EQ(pt.x, 6);
  EXPECT_EQ(pt.y, 7);

  // The point (112, 222) is inside a but still left of b, which starts at 115. The point (350,
  // 450) lies over c, which is skipped as disabled, so its parent answers.
  const struct {
    POINT screen;
    HWND expected;
  } hits[] = {
      {{116, 227}, b}, {{112, 222}, a}, {{150, 400}, top}, {{350, 450}, top} /* disabled c */,
      {{99, 200}, nullptr},
  };
  for (const auto& h : hits) {
    EXPECT_EQ(WindowFromPoint(h.screen), h.expected) << h.screen.x << "," << h.screen.y;
  }
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 250}), c) << "ChildWindowFromPoint includes disabled";
  // The point is in client coordinates of top and lies inside c, which spans 200 to 300. With c
  // skipped, top itself is the answer.
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{250, 250}, CWP_SKIPDISABLED), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 0}), nullptr);

  std::vector<HWND> children;
  EnumChildWindows(top, [](HWND h, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&children));
  // From the top of the z-order down, each child followed by its own children, so b comes right
  // after a.
  EXPECT_EQ(children, (std::vector<HWND>{c, a, b}));

  // SetParent moves a subtree and refuses cycles.
  EXPECT_EQ(SetParent(a, c), top);
  EXPECT_EQ(GetParent(a), c);
  // Since the move above, c is an ancestor of b by way of a, so placing c under b would close a
  // loop.
  EXPECT_EQ(SetParent(c, b), nullptr);
  DestroyWindow(top);
}

TEST(WindowTest, TopLevelZOrderKeepsTheTopmostBandFirst) {
  HWND a = MakeWindow("a", 0, nullptr);
  HWND b = MakeWindow("b", 0, nullptr);
  HWND t = MakeWindow("t", 0, nullptr, {0, 0, 10, 10}, WS_EX_TOPMOST);
  HWND d = MakeWindow("d", 0, nullptr);
  // Walks all top-level windows and keeps only those of this test, so others on the desktop do not
  // matter.
  auto order = [&] {
    std::vector<HWND> out;
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (h == a || h == b || h == t || h == d) out.push_back(h);
    }
    return out;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{t, d, b, a})) << "new windows go below the topmost band";
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, t, d, b}));
  EXPECT_TRUE(GetWindowLongPtrW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Leaving the topmost band puts t at the top of the ordinary band. The listed order stays the
  // same because t was already the last of the topmost windows.
  SetWindowPos(t, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, t, d, b}));
  SetWindowPos(t, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, d, b, t}));
  // As a is still topmost, the highest place that b can reach is directly below it.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, d, t})) << "HWND_TOP stays below the topmost band";
  for (HWND h : {a, b, t, d}) DestroyWindow(h);
}

TEST(WindowTest, ARaisedOwnerKeepsItsOwnedWindowsAboveIt) {
  // m owns n and q, q owns g; x is another program's window, so to speak.
  struct Case {
    const char* what;
    std::function<void(HWND m, HWND x)> raise;
    const char* order;  // top first
  };
  // The order changes as one block: whether m goes up or down, g, q and n stay above it. Raising x
  // moves that window alone.
  const Case cases[] = {
      {"the owner activated", [](HWND m, HWND) { SetActiveWindow(m); }, "gqnmx"},
      {"the owner at the top", [](HWND m, HWND) { SetWindowPos(m, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }, "gqnmx"},
      {"the owner brought to the top", [](HWND m, HWND) { BringWindowToTop(m); }, "gqnmx"},
      {"the owner at the bottom", [](HWND m, HWND) { SetWindowPos(m, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }, "xgqnm"},
      {"another window raised", [](HWND, HWND x) { SetActiveWindow(x); }, "xgqnm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND m = MakeWindow("m", WS_POPUP | WS_VISIBLE, nullptr);
    HWND n = MakeWindow("n", WS_POPUP | WS_VISIBLE, m);
    HWND x = MakeWindow("x", WS_POPUP | WS_VISIBLE, nullptr);
    HWND q = MakeWindow("q", WS_POPUP | WS_VISIBLE, m);
    HWND g = MakeWindow("g", WS_POPUP | WS_VISIBLE, q);
    const std::map<HWND, char> names{{m, 'm'}, {n, 'n'}, {x, 'x'}, {q, 'q'}, {g, 'g'}};
    auto order = [&] {
      std::string out;
      for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        auto it = names.find(h);
        if (it != names.end()) out += it->second;
      }
      return out;
    };
    // Newest first, which leaves x in the middle of the group. Both the raise and the lowering
    // therefore have something to move.
    ASSERT_EQ(order(), "gqxnm");
    // Makes x active and topmost of the five first, so that activating m is a real change and not
    // a repeat.
    SetActiveWindow(x);
    c.raise(m, x);
    EXPECT_EQ(order(), c.order);
    // Owned windows go before their owners; destroying m first would take n, q and g along and
    // leave dead handles for the loop.
    for (HWND h : {g, q, x, n, m}) DestroyWindow(h);
  }
}

TEST(WindowTest, DialogItemsAndFlashing) {
  HWND top = MakeWindow("top", 0, nullptr);
  // For a child window the menu argument carries the control id, here 1626.
  HWND item = CreateWindowExW(0, L"QrvlLoggingWindow", L"", WS_CHILD, 0, 0, 5, 5, top,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(1626)), nullptr, nullptr);
  EXPECT_EQ(GetDlgCtrlID(item), 1626);
  EXPECT_EQ(GetDlgItem(top, 1626), item);
  EXPECT_EQ(GetDlgItem(top, 1627), nullptr);
  FLASHWINFO info{sizeof(FLASHWINFO), top, FLASHW_ALL | FLASHW_TIMERNOFG, 3, 0};
  // Returns the state before the call: not flashing yet here, and flashing when the stop request
  // comes.
  EXPECT_FALSE(FlashWindowEx(&info));
  EXPECT_EQ(platform::user::FlashState(top).flags, static_cast<DWORD>(FLASHW_ALL | FLASHW_TIMERNOFG));
  info.dwFlags = FLASHW_STOP;
  EXPECT_TRUE(FlashWindowEx(&info)) << "was flashing";
  // The stop request counts too, so start and stop make 2.
  EXPECT_EQ(platform::user::FlashState(top).requests, 2);
  DestroyWindow(top);
  EXPECT_EQ(platform::user::FlashState(top).requests, 0);
}

TEST(WindowTest, WindowRegionsShapeHitTesting) {
  HWND below = MakeWindow("below", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND shaped = MakeWindow("shaped", WS_POPUP | WS_VISIBLE, nullptr, {0, 0, 100, 100});
  HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, shaped, {0, 0, 100, 100});
  // The window takes ownership of the region once the call succeeds, so the test does not delete
  // it.
  SetWindowRgn(shaped, CreateRectRgn(0, 0, 50, 50), FALSE);
  SetWindowRgn(child, CreateRectRgn(10, 10, 20, 20), FALSE);
  const struct {
    POINT pt;
    HWND expected;
  } cases[] = {{{15, 15}, child}, {{30, 30}, shaped}, {{70, 70}, below}};
  for (const auto& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x;
  DestroyWindow(shaped);
  DestroyWindow(below);
}

TEST(WindowTest, SetWindowPosSendsMoveAndSizeOnlyForRealChanges) {
  HWND hwnd = MakeWindow("w", 0, nullptr, {0, 0, 100, 100});
  // Each row starts from the result of the one before: the first only moves, the second only
  // resizes. In the third both flags make the odd numbers meaningless, so neither MOVE nor SIZE
  // follows.
  const struct {
    int x, y, cx, cy;
    UINT flags;
    Strings expected;
  } cases[] = {
      {10, 10, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE, {"w:POSCHANGING", "w:GETMINMAXINFO", "w:POSCHANGED", "w:MOVE"}},
      {10, 10, 50, 60, SWP_NOZORDER | SWP_NOACTIVATE, {"w:POSCHANGING", "w:GETMINMAXINFO", "w:POSCHANGED", "w:SIZE"}},
      {99, 99, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE, {"w:POSCHANGING", "w:POSCHANGED"}},
  };
  for (const auto& c : cases) {
    MessageLog::Get().Clear();
    SetWindowPos(hwnd, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
    EXPECT_EQ(MessageLog::Get().Take(), c.expected) << c.x << "," << c.cx;
  }
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.left, 10);
  // The last real change left the window at 10, 10 with a size of 50 by 60, hence 60 and 70.
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
  DestroyWindow(hwnd);
}

TEST(WindowTest, MaximiseFillsTheWorkAreaAndRestoreReturns) {
  HWND hwnd = MakeWindow("w", WS_OVERLAPPEDWINDOW, nullptr, {50, 60, 450, 360});
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  ShowWindow(hwnd, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(hwnd));
  RECT r;
  GetWindowRect(hwnd, &r);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(EqualRect(&r, &work));
  // Minimised straight from the maximised state, so the two restores below have two steps to undo:
  // first back to maximised, then to the original rectangle.
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd)) << "minimised windows stay visible";
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(hwnd)) << "restoring a minimised maximised window maximises it";
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(hwnd));
  GetWindowRect(hwnd, &r);
  const RECT original{50, 60, 450, 360};
  EXPECT_TRUE(EqualRect(&r, &original));
  MessageLog::Get().Clear();
  // The result is the earlier visibility, not success, so the second hide returns FALSE.
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
  DestroyWindow(hwnd);
}

TEST(WindowTest, MonitorsFromScreensSetting) {
  auto screens = platform::user::ParseScreens("1920x1080;1600x900@1920,0");
  ASSERT_EQ(screens.size(), 2u);
  // The primary screen loses 40 of its 1080 rows to the taskbar; the second keeps all 900.
  EXPECT_EQ(screens[0].work.bottom, 1040) << "taskbar on the primary";
  EXPECT_EQ(screens[1].work.bottom, 900);
  EXPECT_EQ(screens[1].monitor.left, 1920);
  // One bad entry rejects the whole text: the last string starts with a valid 100x100, yet the
  // result is the 1920 wide fallback.
  for (const char* bad : {"", "abc", "1920x", "0x100", "100x100@5", "100x100;junk"}) {
    auto fallback = platform::user::ParseScreens(bad);
    ASSERT_EQ(fallback.size(), 1u) << bad;
    EXPECT_EQ(fallback[0].monitor.right, 1920) << bad;
  }
  // The monitor list is shared by the process, so it is saved here and put back at the end.
  auto saved = platform::user::Monitors();
  platform::user::SetMonitors(screens);
  // The second screen spans 1920 to 3520 across and 0 to 900 down. The point (2000, 950) is below
  // it and on no screen, so the flag alone decides the result.
  const struct {
    POINT pt;
    DWORD flags;
    int expected;  // 0 = null, else 1-based index
  } cases[] = {
      {{10, 10}, MONITOR_DEFAULTTONULL, 1},
      {{2000, 10}, MONITOR_DEFAULTTONULL, 2},
      {{2000, 950}, MONITOR_DEFAULTTONULL, 0},
      {{2000, 950}, MONITOR_DEFAULTTOPRIMARY, 1},
      {{2000, 950}, MONITOR_DEFAULTTONEAREST, 2},
  };
  for (const auto& c : cases) {
    HMONITOR m = MonitorFromPoint(c.pt, c.flags);
    if (c.expected == 0) {
      EXPECT_EQ(m, nullptr);
      continue;
    }
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoW(m, reinterpret_cast<LPMONITORINFO>(&info)));
    EXPECT_EQ(info.rcMonitor.left, screens[c.expected - 1].monitor.left) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ((info.dwFlags & MONITORINFOF_PRIMARY) != 0, c.expected == 1);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  // Both widths side by side: 1920 + 1600.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3520);
  platform::user::SetMonitors(saved);
}

// ---------------------------------------------------------------------------------------------
// Focus, activation, capture, default handling.

TEST(WindowTest, FocusAndActivationSequence) {
  HWND top = MakeWindow("top", WS_OVERLAPPEDWINDOW, nullptr);
  HWND a = MakeWindow("a", WS_CHILD | WS_VISIBLE, top);
  HWND b = MakeWindow("b", WS_CHILD | WS_VISIBLE, top);
  // Shown without activation, so the focus change below has to do the activating itself and its
  // whole sequence can be seen.
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  MessageLog::Get().Clear();

  EXPECT_EQ(SetFocus(a), nullptr);
  Strings log = MessageLog::Get().Take();
  // Leaves out the position messages, which activation may add by raising the window; they are not
  // part of the sequence checked here.
  log.erase(std::remove_if(log.begin(), log.end(), [](const std::string& s) {
              return s.find("POS") != std::string::npos;
            }),
            log.end());
  // Activation first gives the focus to the top-level window, which then loses it to the child
  // that was asked for.
  const Strings activation = {"top:ACTIVATEAPP", "top:NCACTIVATE", "top:ACTIVATE", "top:SETFOCUS",
                              "top:KILLFOCUS",   "a:SETFOCUS"};
  EXPECT_EQ(log, activation);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetForegroundWindow(), top);

  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(MessageLog::Get().Take(), (Strings{"a:KILLFOCUS", "b:SETFOCUS"}));
  EXPECT_EQ(SetFocus(b), b);
  EXPECT_TRUE(MessageLog::Get().Take().empty()) << "refocusing the focus sends nothing";

  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  EXPECT_EQ(MessageLog::Get().Take(), (Strings{"b:KILLFOCUS", "b:ENABLE"}));

  SetCapture(a);
  SetCapture(top);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // The first entry comes from top taking the capture away from a, the second from the release.
  EXPECT_EQ(MessageLog::Get().Take(), (Strings{"a:CAPTURECHANGED", "top:CAPTURECHANGED"}));
  DestroyWindow(top);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(WindowTest, DefaultProcedureCloseCommandsAndContextMenu) {
  const struct {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool destroyed;
  } closers[] = {
      {WM_CLOSE, 0, 0, true},
      {WM_SYSCOMMAND, SC_CLOSE, 0, true},
      {WM_SYSKEYDOWN, VK_F4, 1 << 29, true},
      {WM_SYSKEYDOWN, VK_F4, 0, false},  // F4 without Alt
  };
  for (const auto& c : closers) {
    HWND hwnd = MakeWindow("w", 0, nullptr);
    SendMessageW(hwnd, c.message, c.wparam, c.lparam);
    EXPECT_EQ(!IsWindow(hwnd), c.destroyed) << c.message;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  HWND top = MakeWindow("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {100, 100, 300, 300});
  HWND child = MakeWindow("child", WS_CHILD, top, {10, 10, 50, 50});
  const struct {
    UINT message;
    WPARAM wparam;
    bool zoomed, iconic;
  } states[] = {
      {WM_NCLBUTTONDBLCLK, HTCAPTION, true, false},  // caption double-click toggles maximise
      {WM_NCLBUTTONDBLCLK, HTCAPTION, false, false},
      {WM_NCLBUTTONDBLCLK, HTLEFT, false, false},  // not on the caption
      {WM_SYSCOMMAND, SC_MAXIMIZE, true, false},
      {WM_SYSCOMMAND, SC_MINIMIZE, false, true},
      {WM_SYSCOMMAND, SC_RESTORE, true, false},
      {WM_SYSCOMMAND, SC_RESTORE, false, false},
  };
  for (const auto& st : states) {
    SendMessageW(top, st.message, st.wparam, 0);
    EXPECT_EQ(IsZoomed(top) != FALSE, st.zoomed) << st.message << "/" << st.wparam;
    EXPECT_EQ(IsIconic(top) != FALSE, st.iconic) << st.message << "/" << st.wparam;
  }
  MessageLog::Get().Clear();
  // The default handler turns the button release into WM_CONTEXTMENU for the child, whose own
  // default handling hands it to the parent.
  SendMessageW(child, WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
  EXPECT_EQ(MessageLog::Get().Take(), (Strings{"child:CONTEXTMENU", "top:CONTEXTMENU"}))
      << "children pass WM_CONTEXTMENU to their parent";
  SetWindowLongPtrW(top, GWL_EXSTYLE, WS_EX_NOACTIVATE);
  EXPECT_EQ(SendMessageW(top, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  // The child has no such style itself; its default handler takes the answer from the parent.
  EXPECT_EQ(SendMessageW(child, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  DestroyWindow(top);
}

TEST(WindowTest, PaintFlagDrivesGeneratedPaintUntilValidated) {
  HWND hwnd = MakeWindow("w", WS_VISIBLE, nullptr);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  // The loop above has dispatched the paint that a new visible window asks for, so the flag starts
  // out clear.
  EXPECT_FALSE(platform::user::NeedsPaint(hwnd));
  platform::user::SetNeedsPaint(hwnd, true);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  // Removing WM_PAINT does not clear the flag, because the message is generated from it. Only the
  // dispatch below does, through the default handler.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "unvalidated paint repeats";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
  DispatchMessageW(&msg);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  platform::user::SetNeedsPaint(hwnd, true);
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) << "minimised: no paint";
  DestroyWindow(hwnd);
}

}  // namespace
