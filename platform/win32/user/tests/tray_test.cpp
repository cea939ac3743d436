/*
 * Tests tray icons from both sides: programs add, change and delete them through
 * Shell_NotifyIconW, and the platform's own calls list the resulting icons and simulate clicks on
 * them. An icon is identified by its window and id, and the flags of a request decide which fields
 * it changes. Clicks come back as posted messages, which the tests take from the window's queue.
 * The icon list is shared by the whole process and the tests check its exact size, so each one
 * removes its icons before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

#include "platform/tray.h"

namespace {

// The class is registered once per process, since a second registration of the same name would
// fail. The window is never shown; it only has to own icons and receive their messages.
HWND NewWindow() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"qrvl_tray_test";
    return RegisterClassExW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, L"qrvl_tray_test", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Zeroes all other fields, so text, icon and state stay empty until a test fills them.
NOTIFYICONDATAW Data(HWND hwnd, UINT id, UINT flags) {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = hwnd;
  d.uID = id;
  d.uFlags = flags;
  return d;
}

// The result points into the caller's vector and dies when that vector is assigned again, so the
// tests call Find anew after each fresh Icons().
const platform::tray::Icon* Find(const std::vector<platform::tray::Icon>& icons, HWND hwnd, UINT id) {
  for (const auto& i : icons) {
    if (i.hwnd == hwnd && i.id == id) return &i;
  }
  return nullptr;
}

// Filters by window and message, so unrelated traffic stays in the queue.
std::vector<MSG> TakeMessages(HWND hwnd, UINT message) {
  std::vector<MSG> out;
  MSG m;
  while (PeekMessageW(&m, hwnd, message, message, PM_REMOVE)) out.push_back(m);
  return out;
}

TEST(Tray, AddModifyDeleteFollowTheFlagsAndTheIconsIdentity) {
  HWND hwnd = NewWindow();
  // Made-up handle values: the test only compares them, so no real icons are needed.
  HICON first = reinterpret_cast<HICON>(uintptr_t{0x1230});
  HICON second = reinterpret_cast<HICON>(uintptr_t{0x4560});
  NOTIFYICONDATAW d = Data(hwnd, 102, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  d.uCallbackMessage = WM_USER + 101;
  d.hIcon = first;
  wcscpy(d.szTip, L"行情 tip");
  uint64_t before = platform::tray::Generation();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
  EXPECT_GT(platform::tray::Generation(), before);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &d)) << "the same window and id cannot be added twice";

  // Only flagged fields change: an NIF_ICON-only modify with no icon (a blink step) keeps the tip.
  NOTIFYICONDATAW blink = Data(hwnd, 102, NIF_ICON);
  wcscpy(blink.szTip, L"ignored");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &blink));
  auto icons = platform::tray::Icons();
  const platform::tray::Icon* icon = Find(icons, hwnd, 102);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->icon, nullptr);
  EXPECT_EQ(icon->tip, L"行情 tip");
  EXPECT_EQ(icon->callback_message, static_cast<UINT>(WM_USER + 101));

  blink.hIcon = second;
  NOTIFYICONDATAW info = Data(hwnd, 102, NIF_INFO | NIF_STATE);
  wcscpy(info.szInfo, L"新消息");
  wcscpy(info.szInfoTitle, L"标题");
  info.dwInfoFlags = NIIF_WARNING;
  info.uTimeout = 5000;
  info.dwState = NIS_HIDDEN;
  // The mask picks the state bits the request may change; dwState then gives their new values.
  info.dwStateMask = NIS_HIDDEN;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &blink));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &info));
  icons = platform::tray::Icons();
  icon = Find(icons, hwnd, 102);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->icon, second);
  EXPECT_EQ(icon->info, L"新消息");
  EXPECT_EQ(icon->info_title, L"标题");
  EXPECT_EQ(icon->info_flags, static_cast<DWORD>(NIIF_WARNING));
  EXPECT_EQ(icon->info_timeout, 5000u);
  // Counts balloons shown. The empty text further down clears info but leaves the count at 1.
  EXPECT_EQ(icon->balloons, 1);
  EXPECT_TRUE(icon->hidden());

  // An empty balloon text takes the balloon away instead of showing another.
  info.uFlags = NIF_INFO;
  info.szInfo[0] = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &info));
  icons = platform::tray::Icons();
  icon = Find(icons, hwnd, 102);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->info, L"");
  EXPECT_EQ(icon->balloons, 1);

  // Another id on the same window is another icon; operations on a missing one fail.
  NOTIFYICONDATAW other = Data(hwnd, 7, 0);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &other));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &other));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_SETVERSION, &other));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_SETFOCUS, &other));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &other));
  EXPECT_EQ(platform::tray::Icons().size(), 2u);

  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &d));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &d));
  icons = platform::tray::Icons();
  EXPECT_EQ(Find(icons, hwnd, 102), nullptr);
  EXPECT_NE(Find(icons, hwnd, 7), nullptr);
  // Leaves the list empty for the next test, which expects to find exactly one icon.
  Shell_NotifyIconW(NIM_DELETE, &other);
  DestroyWindow(hwnd);
}

TEST(Tray, TipIsCutAt127CharactersEvenWithoutATerminator) {
  HWND hwnd = NewWindow();
  NOTIFYICONDATAW d = Data(hwnd, 1, NIF_TIP | NIF_INFO);
  for (WCHAR& c : d.szTip) c = L'x';  // full field, no NUL
  for (WCHAR& c : d.szInfoTitle) c = L'y';
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
  auto icons = platform::tray::Icons();
  ASSERT_EQ(icons.size(), 1u);
  // The tip field holds 128 characters and the last one is kept for the terminator, which leaves
  // 127. The title field of 64 leaves 63 in the same way.
  EXPECT_EQ(icons[0].tip, std::wstring(127, L'x'));
  EXPECT_EQ(icons[0].info_title, std::wstring(63, L'y'));
  Shell_NotifyIconW(NIM_DELETE, &d);
  DestroyWindow(hwnd);
}

TEST(Tray, ClickPostsTheCallbackInTheFormOfTheIconsVersion) {
  HWND hwnd = NewWindow();
  const UINT kCallback = WM_USER + 101;
  NOTIFYICONDATAW d = Data(hwnd, 102, NIF_ICON);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &d));
  EXPECT_FALSE(platform::tray::ClickTray(102, WM_LBUTTONUP)) << "no callback message was given";

  d.uFlags = NIF_MESSAGE;
  d.uCallbackMessage = kCallback;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  struct Case {
    UINT version;
    UINT msg;
    WPARAM want_wparam;  // ignored for version 4 (cursor position)
    LPARAM want_lparam;
  };
  // The older forms put the id in wParam and the mouse message in lParam. Version 4 packs both
  // into lParam, the message in the low word and 102 in the high word, which frees wParam for the
  // cursor position.
  const Case cases[] = {
      {0, WM_LBUTTONUP, 102, WM_LBUTTONUP},
      {NOTIFYICON_VERSION, WM_RBUTTONUP, 102, WM_RBUTTONUP},
      {NOTIFYICON_VERSION_4, WM_LBUTTONDBLCLK, 0, MAKELPARAM(WM_LBUTTONDBLCLK, 102)},
  };
  // Gives the version 4 row a known position to find in wParam.
  SetCursorPos(33, 44);
  for (const Case& c : cases) {
    d.uVersion = c.version;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &d));
    ASSERT_TRUE(platform::tray::ClickTray(102, c.msg)) << c.version;
    auto got = TakeMessages(hwnd, kCallback);
    ASSERT_EQ(got.size(), 1u) << c.version;
    EXPECT_EQ(got[0].lParam, c.want_lparam) << c.version;
    if (c.version == NOTIFYICON_VERSION_4) {
      EXPECT_EQ(GET_X_LPARAM(got[0].wParam), 33);
      EXPECT_EQ(GET_Y_LPARAM(got[0].wParam), 44);
    } else {
      EXPECT_EQ(got[0].wParam, c.want_wparam) << c.version;
    }
  }
  d.uVersion = 9;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_SETVERSION, &d));

  // Hidden icons cannot be clicked; unknown ids neither.
  d.uFlags = NIF_STATE;
  d.dwState = d.dwStateMask = NIS_HIDDEN;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  EXPECT_FALSE(platform::tray::ClickTray(102, WM_LBUTTONUP));
  EXPECT_FALSE(platform::tray::ClickTray(103, WM_LBUTTONUP));
  EXPECT_TRUE(TakeMessages(hwnd, kCallback).empty());

  // The icon of a destroyed window is dropped on the first click, as the shell does.
  d.dwState = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &d));
  DestroyWindow(hwnd);
  EXPECT_FALSE(platform::tray::ClickTray(hwnd, 102, WM_LBUTTONUP));
  EXPECT_TRUE(platform::tray::Icons().empty());
}

}  // namespace
