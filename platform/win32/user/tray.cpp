// Notification-area icons: an in-process table that Shell_NotifyIconW edits, tests read and
// click, and the X11 presenter mirrors into the desktop's tray.
#include "platform/tray.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace platform::tray {
namespace {

// Keeps one list of icons, keyed by window and id, behind a single lock. Shell_NotifyIconW
// validates a request, changes the list and bumps an atomic counter, so a reader can poll the
// counter without the lock and copy the list only when it moved. Clicks travel the other way: the
// icon is looked up and its callback message is posted to the owning window after the lock is
// released.
std::mutex g_lock;
std::atomic<uint64_t> g_generation{0};

std::vector<Icon>& Table() {
  static auto* icons = new std::vector<Icon>();
  return *icons;
}

// Needs g_lock held, and the iterator is good only until the next insert or erase.
std::vector<Icon>::iterator Find(HWND hwnd, UINT id) {
  auto& t = Table();
  for (auto it = t.begin(); it != t.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) return it;
  }
  return t.end();
}

// A fixed-size text field up to its first NUL (the field may be full with no NUL).
template <size_t N>
std::wstring Field(const WCHAR (&text)[N]) {
  size_t n = 0;
  while (n < N && text[n]) ++n;
  return std::wstring(text, n);
}

void Apply(Icon& icon, const NOTIFYICONDATAW& d) {
  if (d.uFlags & NIF_MESSAGE) icon.callback_message = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) icon.icon = d.hIcon;
  // The tip field holds at most 127 characters and a NUL.
  if (d.uFlags & NIF_TIP) icon.tip = Field(d.szTip).substr(0, 127);
  // Only bits in the mask change: state 1 with mask 2 and dwState 2 becomes 3.
  if (d.uFlags & NIF_STATE) icon.state = (icon.state & ~d.dwStateMask) | (d.dwState & d.dwStateMask);
  if (d.uFlags & NIF_INFO) {
    icon.info = Field(d.szInfo).substr(0, 255);
    icon.info_title = Field(d.szInfoTitle).substr(0, 63);
    icon.info_flags = d.dwInfoFlags;
    icon.info_timeout = d.uTimeout;
    // Empty text clears the balloon without counting as a new one.
    if (!icon.info.empty()) ++icon.balloons;
  }
}

}  // namespace

std::vector<Icon> Icons() {
  std::lock_guard<std::mutex> hold(g_lock);
  return Table();
}

uint64_t Generation() { return g_generation.load(); }

bool ClickTray(HWND hwnd, UINT id, UINT msg) {
  Icon icon;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Find(hwnd, id);
    if (it == Table().end()) return false;
    // An icon whose window has gone is dropped here, on the first click that finds it.
    if (!IsWindow(hwnd)) {
      Table().erase(it);
      ++g_generation;
      return false;
    }
    icon = *it;
  }
  if (icon.hidden() || icon.callback_message == 0) return false;
  // Version 4 packs the cursor position into wParam and the id above the message in lParam: id 7
  // with message 0x0202 gives 0x00070202. Older versions send the id and message separately.
  if (icon.version >= NOTIFYICON_VERSION_4) {
    POINT at{};
    GetCursorPos(&at);
    return PostMessageW(hwnd, icon.callback_message, MAKEWPARAM(at.x, at.y), MAKELPARAM(msg, id)) != FALSE;
  }
  return PostMessageW(hwnd, icon.callback_message, id, msg) != FALSE;
}

bool ClickTray(UINT id, UINT msg) {
  HWND hwnd = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const Icon& icon : Table()) {
      if (icon.id == id) {
        hwnd = icon.hwnd;
        break;
      }
    }
  }
  // g_lock is not recursive, so it must be free before this call, which looks the icon up again.
  return hwnd && ClickTray(hwnd, id, msg);
}

}  // namespace platform::tray

BOOL WINAPI Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
  using platform::tray::Table;
  if (!data) return FALSE;
  std::lock_guard<std::mutex> hold(platform::tray::g_lock);
  auto it = platform::tray::Find(data->hWnd, data->uID);
  bool exists = it != Table().end();
  switch (message) {
    case NIM_ADD: {
      if (exists || !IsWindow(data->hWnd)) return FALSE;
      platform::tray::Icon icon;
      icon.hwnd = data->hWnd;
      icon.id = data->uID;
      platform::tray::Apply(icon, *data);
      Table().push_back(icon);
      break;
    }
    case NIM_MODIFY:
      if (!exists) return FALSE;
      platform::tray::Apply(*it, *data);
      break;
    case NIM_DELETE:
      if (!exists) return FALSE;
      Table().erase(it);
      break;
    case NIM_SETVERSION:
      if (!exists || data->uVersion > NOTIFYICON_VERSION_4) return FALSE;
      it->version = data->uVersion;
      break;
    case NIM_SETFOCUS:
      return exists ? TRUE : FALSE;
    default:
      return FALSE;
  }
  // Reached only after the table was edited; refusals and NIM_SETFOCUS return earlier.
  ++platform::tray::g_generation;
  return TRUE;
}
