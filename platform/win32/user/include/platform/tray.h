// What the notification area holds, for tests and the X11 presenter, and the clicks a user
// would make on it.
// Thread safety: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/tray.h"
#include "win32/types.h"

namespace platform::tray {

// One icon as Shell_NotifyIconW left it.
struct Icon {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callback_message = 0;  // 0 until NIF_MESSAGE gave one
  HICON icon = nullptr;
  std::wstring tip;
  DWORD state = 0;  // NIS_* bits
  std::wstring info;  // the last balloon text and title (NIF_INFO)
  std::wstring info_title;
  DWORD info_flags = 0;
  UINT info_timeout = 0;
  int balloons = 0;  // NIF_INFO requests with a text: each shows the balloon again
  UINT version = 0;  // 0 until NIM_SETVERSION
  bool hidden() const { return (state & NIS_HIDDEN) != 0; }
};

// The icons, in the order they were added.
std::vector<Icon> Icons();
// Counts every change to the table, so a poller can tell when to look again.
uint64_t Generation();

// Posts the icon's callback message as the shell does for a mouse message `msg` on it
// (WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK...): wParam = id and lParam = msg; after
// NIM_SETVERSION with NOTIFYICON_VERSION_4, lParam = MAKELPARAM(msg, id) and wParam holds the
// cursor position. False when there is no such visible icon with a callback message, or its
// window is gone (the icon is then dropped, as the shell drops dead icons).
bool ClickTray(UINT id, UINT msg);                // the first icon with this id
bool ClickTray(HWND hwnd, UINT id, UINT msg);

}  // namespace platform::tray
