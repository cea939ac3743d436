// The tooltip control behind "tooltips_class32".
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include <windows.h>

#include "platform/tooltips.h"
#include "platform/win32/user/window_hooks.h"

namespace platform::user {
namespace {

constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr COLORREF kBackground = RGB(0xFF, 0xFF, 0xE1);
constexpr COLORREF kBorder = RGB(0x76, 0x76, 0x76);
// A tracked tip that is not absolute sits this far below its point, clear of the cursor.
constexpr int kCursorClearance = 20;

// The pair of hwnd and id identifies a tool; the other fields may be replaced while it stays the
// same tool.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::wstring text;
};

// State of one tooltip window. The active tool is kept as its hwnd and id rather than as a
// pointer, because adding or erasing tools moves the vector's elements. The shown_ fields record
// what Layout last put on screen.
struct Tip {
  DWORD style = 0;
  std::vector<Tool> tools;
  bool enabled = true;
  bool tracking = false;  // a tool is track-activated
  HWND active_hwnd = nullptr;
  UINT_PTR active_id = 0;
  POINT track{0, 0};
  // -1 means no limit, which also selects single-line text; a positive value turns on word
  // wrapping.
  int max_width = -1;
  bool shown = false;
  std::wstring shown_text;
  RECT shown_rect{};
  HFONT font = nullptr;
};

// Guarded by `mu`; tips are only changed on their window's thread, but tests read them from
// anywhere. No USER call is made while it is held.
std::mutex mu;
// The map is allocated once and not deleted, so it stays usable for a window message or query that
// arrives during static destruction.
std::map<HWND, Tip>& tips() {
  static auto* m = new std::map<HWND, Tip>;
  return *m;
}

bool SameTool(const Tool& t, const TOOLINFOW* ti) { return t.hwnd == ti->hwnd && t.id == ti->uId; }

Tool FromInfo(const TOOLINFOW* ti) {
  Tool t;
  t.flags = ti->uFlags;
  t.hwnd = ti->hwnd;
  t.id = ti->uId;
  t.rect = ti->rect;
  // A text pointer of -1 is the Win32 marker for text supplied by callback, not an address, so it
  // must not be read. Such a tool gets empty text, and Layout then hides the tip.
  if (ti->lpszText && reinterpret_cast<intptr_t>(ti->lpszText) != -1) t.text = ti->lpszText;
  return t;
}

// The result points into the given tip's own vector, so it is valid only while that tip lives
// unchanged. Layout calls this on its private copy for that reason.
const Tool* ActiveTool(const Tip& tip) {
  if (!tip.tracking) return nullptr;
  for (const Tool& t : tip.tools)
    if (t.hwnd == tip.active_hwnd && t.id == tip.active_id) return &t;
  return nullptr;
}

// Layout measures and Paint draws with these same flags; if they differed, lines could break
// elsewhere than measured and be cut off.
UINT TextFormat(const Tip& tip) {
  UINT f = DT_LEFT | DT_TOP;
  f |= tip.max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE;
  if (tip.style & TTS_NOPREFIX) f |= DT_NOPREFIX;
  return f;
}

void Hide(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = tips().find(hwnd);
    if (it == tips().end() || !it->second.shown) return;
    it->second.shown = false;
  }
  // ShowWindow can send messages straight back to this window's procedure, which takes `mu` again;
  // the mutex is not recursive, so the lock has to be released first.
  ShowWindow(hwnd, SW_HIDE);
}

// Sizes and places the tip of the active tool, or hides it when there is nothing to show.
void Layout(HWND hwnd) {
  Tip tip;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = tips().find(hwnd);
    if (it == tips().end()) return;
    // Working on a copy lets the measuring and monitor calls below run without the lock.
    tip = it->second;
  }
  const Tool* tool = ActiveTool(tip);
  if (!tip.enabled || !tool || tool->text.empty()) {
    Hide(hwnd);
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tip.font);
  // The limit covers the whole tip, so padding and border come off first: a maximum of 200 leaves
  // 200 - 8 - 2 = 190 for text. The floor of 1 keeps the width positive for tiny limits.
  RECT text{0, 0, tip.max_width > 0 ? std::max(1, tip.max_width - 2 * kPadX - 2) : 0x7FFF, 0};
  std::wstring s = tool->text;
  DrawTextW(dc, s.c_str(), -1, &text, TextFormat(tip) | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The extra 2 is a one-pixel border on each side. Text of 50 by 14 gives a tip of 60 by 20, and
  // Paint insets its text by the same amounts.
  const int w = text.right - text.left + 2 * kPadX + 2;
  const int h = text.bottom - text.top + 2 * kPadY + 2;
  POINT at = tip.track;
  if (!(tool->flags & TTF_ABSOLUTE)) at.y += kCursorClearance;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(tip.track, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& work = mi.rcWork;
  // At the right or bottom edge the tip moves back inside; at the bottom it goes above the
  // point, so it does not cover what the pointer is on.
  if (at.x + w > work.right) at.x = work.right - w;
  // With a work area ending at 1040, a point at y = 1030 and a height of 20, the tip would start
  // at 1050 and end at 1070, so it moves to 1010 and ends at the point.
  if (at.y + h > work.bottom) at.y = tip.track.y - h;
  // The left and top limits are applied last, so a tip larger than the work area keeps its
  // beginning visible and runs over the far edge.
  at.x = std::max<LONG>(at.x, work.left);
  at.y = std::max<LONG>(at.y, work.top);
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = tips().find(hwnd);
    // The lock was dropped for measuring, so the entry is looked up again rather than reusing the
    // earlier iterator.
    if (it == tips().end()) return;
    // The text is stored before the window is shown, because Paint draws shown_text and may run as
    // soon as SetWindowPos does.
    it->second.shown = true;
    it->second.shown_text = tool->text;
    it->second.shown_rect = RECT{at.x, at.y, at.x + w, at.y + h};
  }
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // New text can have the same size and place as the old, in which case SetWindowPos alone would
  // not cause a repaint.
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  Tip tip;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = tips().find(hwnd);
    if (it != tips().end()) tip = it->second;
  }
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bk = CreateSolidBrush(kBackground);
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  HBRUSH border = CreateSolidBrush(kBorder);
  FrameRect(dc, &rc, border);
  DeleteObject(border);
  if (!tip.shown_text.empty()) {
    HGDIOBJ old = SelectObject(dc, tip.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // For a 60 pixel wide tip this spans 5 to 55, the 50 pixels Layout measured.
    RECT text{rc.left + 1 + kPadX, rc.top + 1 + kPadY, rc.right - 1 - kPadX, rc.bottom - 1 - kPadY};
    DrawTextW(dc, tip.shown_text.c_str(), -1, &text, TextFormat(tip));
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

// Applies `fn` to the tip of `hwnd` under the lock; returns its result, or `fallback`.
template <typename Fn>
LRESULT WithTip(HWND hwnd, LRESULT fallback, Fn fn) {
  // `fn` runs with `mu` held, so it must not call Hide, Layout or WithTip, which lock it again.
  // Callers return a flag and act on it afterwards.
  std::lock_guard<std::mutex> lock(mu);
  auto it = tips().find(hwnd);
  return it == tips().end() ? fallback : fn(it->second);
}

bool IsActive(const Tip& tip, const TOOLINFOW* ti) {
  return tip.tracking && tip.active_hwnd == ti->hwnd && tip.active_id == ti->uId;
}

}  // namespace

LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // This cast is meaningful only for messages that carry a TOOLINFOW in lParam; the other cases
  // read `lp` or `wp` themselves.
  const auto* ti = reinterpret_cast<const TOOLINFOW*>(lp);
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
      LOGFONTW lf{};
      lf.lfHeight = -12;
      lf.lfWeight = FW_NORMAL;
      wcsncpy(lf.lfFaceName, L"Microsoft YaHei", LF_FACESIZE - 1);
      Tip tip;
      tip.style = static_cast<DWORD>(cs->style);
      tip.font = CreateFontIndirectW(&lf);
      std::lock_guard<std::mutex> lock(mu);
      tips()[hwnd] = std::move(tip);
      // Returning FALSE here would make window creation fail.
      return TRUE;
    }
    case WM_NCDESTROY: {
      HFONT font = nullptr;
      {
        std::lock_guard<std::mutex> lock(mu);
        auto it = tips().find(hwnd);
        if (it != tips().end()) font = it->second.font, tips().erase(it);
      }
      if (font) DeleteObject(font);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so reporting the background as erased avoids a
      // separate erase and its flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case TTM_ADDTOOLW:
      if (!ti) return FALSE;
      return WithTip(hwnd, FALSE, [&](Tip& tip) -> LRESULT {
        auto it = std::find_if(tip.tools.begin(), tip.tools.end(), [&](const Tool& t) { return SameTool(t, ti); });
        // Adding a tool that already exists replaces it in place, so the tool count does not grow.
        if (it != tip.tools.end()) *it = FromInfo(ti);
        else tip.tools.push_back(FromInfo(ti));
        return TRUE;
      });
    case TTM_DELTOOLW: {
      if (!ti) return 0;
      bool was_active = WithTip(hwnd, FALSE, [&](Tip& tip) -> LRESULT {
        bool active = IsActive(tip, ti);
        tip.tools.erase(std::remove_if(tip.tools.begin(), tip.tools.end(), [&](const Tool& t) { return SameTool(t, ti); }),
                        tip.tools.end());
        // Clearing `tracking` keeps later position messages from laying out a tip whose tool is
        // gone.
        if (active) tip.tracking = false;
        return active;
      });
      if (was_active) Hide(hwnd);
      return 0;
    }
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW: {
      if (!ti) return 0;
      bool relayout = WithTip(hwnd, FALSE, [&](Tip& tip) -> LRESULT {
        for (Tool& t : tip.tools) {
          if (!SameTool(t, ti)) continue;
          if (msg == TTM_SETTOOLINFOW) t = FromInfo(ti);
          else t.text = FromInfo(ti).text;
          // Only a change to the tool now on screen needs a new layout; other tools just keep the
          // new data until they are activated.
          return IsActive(tip, ti) && tip.shown;
        }
        return FALSE;
      });
      if (relayout) Layout(hwnd);
      return 0;
    }
    case TTM_GETTEXTW: {
      auto* out = reinterpret_cast<TOOLINFOW*>(lp);
      // `wp` is the buffer size in characters, terminator included; zero is refused because `wp -
      // 1` would wrap around. With `wp` 5, "Save all" is copied as "Save" and 4 is returned.
      if (!out || !out->lpszText || wp == 0) return 0;
      std::wstring text;
      WithTip(hwnd, 0, [&](Tip& tip) -> LRESULT {
        for (const Tool& t : tip.tools)
          if (SameTool(t, out)) text = t.text;
        return 0;
      });
      size_t n = std::min<size_t>(text.size(), wp - 1);
      std::copy_n(text.c_str(), n, out->lpszText);
      out->lpszText[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT:
      return WithTip(hwnd, 0, [](Tip& tip) -> LRESULT { return static_cast<LRESULT>(tip.tools.size()); });
    case TTM_TRACKACTIVATE: {
      if (!wp) {
        WithTip(hwnd, 0, [](Tip& tip) -> LRESULT { return tip.tracking = false; });
        Hide(hwnd);
        return 0;
      }
      if (!ti) return 0;
      bool found = WithTip(hwnd, FALSE, [&](Tip& tip) -> LRESULT {
        for (const Tool& t : tip.tools) {
          // A tool added without TTF_TRACK cannot be track-activated; the request leaves the
          // current state as it was.
          if (!SameTool(t, ti) || !(t.flags & TTF_TRACK)) continue;
          tip.tracking = true;
          tip.active_hwnd = t.hwnd;
          tip.active_id = t.id;
          return TRUE;
        }
        return FALSE;
      });
      if (found) Layout(hwnd);
      return 0;
    }
    case TTM_TRACKPOSITION: {
      bool tracking = WithTip(hwnd, FALSE, [&](Tip& tip) -> LRESULT {
        // The coordinates are extracted as signed 16-bit values, so 0xFFFF becomes -1, as needed
        // for monitors left of or above the primary one. The point is stored even when nothing is
        // tracked, so it may be set before activation.
        tip.track = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return tip.tracking;
      });
      if (tracking) Layout(hwnd);
      return 0;
    }
    case TTM_SETMAXTIPWIDTH: {
      LRESULT old = WithTip(hwnd, -1, [&](Tip& tip) -> LRESULT {
        LRESULT prev = tip.max_width;
        // Zero and negative widths are all stored as -1, so the previous value returned is either
        // positive or -1.
        tip.max_width = static_cast<int>(lp) > 0 ? static_cast<int>(lp) : -1;
        return prev;
      });
      if (WithTip(hwnd, FALSE, [](Tip& tip) -> LRESULT { return tip.shown; })) Layout(hwnd);
      return old;
    }
    case TTM_POP:
      // Tracking stays on, so the next position message can show the tip again.
      Hide(hwnd);
      return 0;
    case TTM_ACTIVATE:
      // Disabling leaves the tracked tool in place. Enabling shows nothing by itself; the tip
      // returns with the next message that runs Layout.
      WithTip(hwnd, 0, [&](Tip& tip) -> LRESULT { return tip.enabled = wp != 0; });
      if (!wp) Hide(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace platform::user

namespace platform::tooltips {

std::vector<VisibleTip> Visible() {
  std::vector<VisibleTip> out;
  {
    std::lock_guard<std::mutex> lock(platform::user::mu);
    for (const auto& [hwnd, tip] : platform::user::tips())
      if (tip.shown) out.push_back({hwnd, tip.shown_text, tip.shown_rect, tip.max_width});
  }
  // `shown` is set before the window appears, so the window's real visibility is checked too. That
  // is a USER call and therefore waits until the lock is released.
  out.erase(std::remove_if(out.begin(), out.end(), [](const VisibleTip& t) { return !IsWindowVisible(t.hwnd); }),
            out.end());
  return out;
}

}  // namespace platform::tooltips
