// Placement: rects, SetWindowPos with its z-order bands, ShowWindow states, hit tests and
// coordinate mapping.
#include <algorithm>

#include "platform/display.h"
#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Tracks where windows are, how they stack and whether they show, and finds the window under a
// point. Rectangles are kept relative to the parent, so a screen position is a sum up the parent
// chain, and a hit test subtracts one corner per level on its way down. The show, move and
// placement calls funnel into SetWindowPos, which stores the new rectangle, reorders siblings,
// marks repaints and activates. The user lock guards this state but is released before messages
// are sent, because window procedures call back in. Handles and copies carry over a message, and
// the window is looked up again before it is touched.
bool IsTopLevelLocked(Window* w) { return !w->parent && !w->message_only && !w->is_desktop; }

// Moves `hwnd` within its sibling list according to `after` (HWND_TOP/BOTTOM/TOPMOST/
// NOTOPMOST or a sibling). Top-level windows keep the topmost band first.
void ApplyZOrderLocked(Window* w, HWND after) {
  std::vector<HWND>& siblings = SiblingsLocked(w);
  // Taken out first, so the band limits below are computed on the list without `w` and stay valid
  // until the insert.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w->hwnd), siblings.end());
  const bool top_level = IsTopLevelLocked(w);
  // The style bit must change before the bands are worked out, because it decides which band `w`
  // belongs to.
  if (top_level && after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
  if (top_level && after == HWND_NOTOPMOST) w->ex_style &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  auto band_start = siblings.begin();
  auto band_end = siblings.end();
  if (top_level) {
    // The first window without WS_EX_TOPMOST splits the list in two. This relies on topmost
    // windows standing in front, an order the insert below preserves. A handle no longer in the
    // table counts as normal.
    auto first_normal = std::find_if(siblings.begin(), siblings.end(), [](HWND h) {
      Window* o = FindWindowLocked(h);
      return !o || !(o->ex_style & WS_EX_TOPMOST);
    });
    if (w->ex_style & WS_EX_TOPMOST) {
      band_end = first_normal;
    } else {
      // For example, with T1 and T2 topmost, raising N2 in [T1, T2, N1, N2] with HWND_TOP leaves
      // [T1, T2, N1] after the erase. The band starts at index 2, and the result is [T1, T2, N2,
      // N1].
      band_start = first_normal;
    }
  }
  auto pos = band_start;
  if (after == HWND_BOTTOM) {
    pos = band_end;
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(band_start, band_end, after);
    // The list runs front to back, so the slot after the sibling puts `w` directly beneath it. A
    // sibling in the other band, or a handle that is not a sibling, is not found and `w` goes to
    // the front of its own band.
    pos = it == band_end ? band_start : it + 1;
  }
  siblings.insert(pos, w->hwnd);
  // Must follow the insert, because the owned windows are placed relative to the owner's new slot.
  if (top_level) KeepOwnedAboveOwnerLocked(w->hwnd);
}

// Caller holds the user lock. The exchange returns the old flag, so the paint count rises only
// when a window goes from clean to dirty, and marking twice is harmless. The walk goes on below
// windows already marked, because their children may still be clean. Hidden children are skipped
// together with their subtrees.
void MarkSubtreeNeedsPaintLocked(Window* w) {
  if (!w->needs_paint.exchange(true)) SetPaintWindowsDelta(w, true);
  for (HWND child : w->children) {
    Window* c = FindWindowLocked(child);
    if (c && (c->style & WS_VISIBLE)) MarkSubtreeNeedsPaintLocked(c);
  }
}

// The nearest monitor is used, so a rectangle lying off every screen still yields a work area to
// maximise into.
RECT WorkAreaFor(const RECT& r) {
  HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  // GetMonitorInfoW requires the structure size to be filled in before the call.
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

}  // namespace

// Caller holds the user lock. Each round picks the frontmost child that contains the point and
// descends into it, and the last window entered is the answer. Returns null when no top-level
// window is hit.
HWND WindowFromPointLocked(POINT point) {
  Window* parent = DesktopLocked();
  HWND found = nullptr;
  POINT local = point;  // in the coordinates of `parent`
  for (;;) {
    Window* next = nullptr;
    for (HWND h : parent->children) {
      Window* w = FindWindowLocked(h);
      if (!w || w->dead || !(w->style & WS_VISIBLE)) continue;
      // `found` is still null only on the top level, so minimised and transparent windows are
      // passed over there but not among children.
      if (!found && ((w->style & WS_MINIMIZE) || (w->ex_style & WS_EX_TRANSPARENT))) continue;
      if (local.x < w->rect.left || local.x >= w->rect.right || local.y < w->rect.top || local.y >= w->rect.bottom) continue;
      // The parent gets the hit instead. A disabled top-level window does not stop here, because
      // `found` is null, and so it can be returned itself.
      if ((w->style & WS_DISABLED) && found) return found;  // disabled children take no input
      next = w;
      // For example, the point (150, 120) in a window at (100, 100) becomes (50, 20), which is
      // then compared with the rectangles of its children.
      local = POINT{local.x - w->rect.left, local.y - w->rect.top};
      break;
    }
    if (!next) return found;
    found = next->hwnd;
    parent = next;
  }
}

}  // namespace platform::user

using namespace platform::user;

// Screen coordinates are rebuilt from the parent chain: a 50x20 child at (10, 5) in a window at
// (100, 100) gives (110, 105, 160, 125). The desktop reports the first monitor only.
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->is_desktop) {
    *rect = platform::user::Monitors().front().monitor;
    return TRUE;
  }
  POINT origin = ScreenOriginLocked(w);
  *rect = RECT{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
               origin.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

// The client area is as large as the whole window, as no frame is subtracted. The corner is (0,
// 0), so right and bottom double as width and height.
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->is_desktop) {
    RECT m = platform::user::Monitors().front().monitor;
    *rect = RECT{0, 0, m.right - m.left, m.bottom - m.top};
    return TRUE;
  }
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

// Works in two lock rounds with WM_WINDOWPOSCHANGING between them. The handler may edit `pos`, so
// the second round goes by `pos` and `pos.flags`, not by the arguments.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->is_desktop || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Ignored coordinates are replaced with the current ones, so the handler sees real values and
    // the second round can store the rectangle without a special case.
    if (flags & SWP_NOMOVE) {
      pos.x = w->rect.left;
      pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      pos.cx = w->rect.right - w->rect.left;
      pos.cy = w->rect.bottom - w->rect.top;
    }
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    // Sent without the lock: the user lock is not recursive, and a handler that called
    // GetWindowRect, for instance, would block on it.
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  }
  bool activate = false;
  bool became_visible = false;
  // A visible child that moves uncovers part of its parent and shows at a new place.
  HWND uncover_parent = nullptr;
  RECT uncovered{};
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    // The handler may have destroyed the window in the meantime.
    if (!w || w->dead) return FALSE;
    // Applied after the handler has run, so a negative size from either the caller or the handler
    // becomes an empty rectangle.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    RECT old = w->rect;
    RECT now{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    // Starts from the requested flags and adds the ones that turn out to be true. Moving a 200x100
    // window from (10, 10) to (40, 10) at the same size adds SWP_NOSIZE only. SWP_FRAMECHANGED
    // keeps an equal size from being reported as unchanged.
    UINT changed = pos.flags;
    if (now.left == old.left && now.top == old.top) changed |= SWP_NOMOVE;
    if (now.right - now.left == old.right - old.left && now.bottom - now.top == old.bottom - old.top &&
        !(pos.flags & SWP_FRAMECHANGED)) {
      changed |= SWP_NOSIZE;
    }
    w->rect = now;
    if (!(pos.flags & SWP_NOZORDER)) ApplyZOrderLocked(w, pos.hwndInsertAfter);
    if ((pos.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      became_visible = true;
    }
    if (pos.flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // IsVisibleLocked checks the ancestors too, so a child shown inside a hidden parent is not
    // marked for painting yet.
    if ((became_visible || !(changed & SWP_NOSIZE)) && IsVisibleLocked(w) && !(pos.flags & SWP_NOREDRAW)) {
      MarkSubtreeNeedsPaintLocked(w);
    }
    if (w->parent && !(changed & SWP_NOMOVE) && IsVisibleLocked(w) && !(pos.flags & SWP_NOREDRAW)) {
      MarkSubtreeNeedsPaintLocked(w);
      uncover_parent = w->parent;
      // The old rectangle is already in the parent's coordinates, which is what InvalidateRect on
      // the parent takes.
      uncovered = old;
    }
    // Decided under the lock from the style as it stands after showing or hiding, so a window
    // hidden by this call is not activated. The activation itself waits until the lock is
    // released.
    activate = IsTopLevelLocked(w) && !(pos.flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) &&
               !(w->ex_style & WS_EX_NOACTIVATE);
    // WM_WINDOWPOSCHANGED thus tells the window what really changed rather than what was asked
    // for.
    pos.flags = changed;
  }
  if (uncover_parent) InvalidateRect(uncover_parent, &uncovered, FALSE);
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (activate) ActivateWindow(hwnd, WA_ACTIVE);
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is left out, so a visible top-level window is also activated unless it has
// WS_EX_NOACTIVATE. A normal window still stays below the topmost ones.
BOOL WINAPI BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Takes a snapshot of the window under the lock, then picks the steps for the command from that
// snapshot. The result is the earlier visibility, not success: showing a hidden window returns
// FALSE.
BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  bool was_visible, minimized, maximized, top_level, child;
  RECT current, restore;
  bool restore_maximized;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->is_desktop || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    was_visible = (w->style & WS_VISIBLE) != 0;
    minimized = (w->style & WS_MINIMIZE) != 0;
    maximized = (w->style & WS_MAXIMIZE) != 0;
    top_level = IsTopLevelLocked(w);
    child = w->parent != nullptr;
    current = w->rect;
    restore = w->restore_rect;
    restore_maximized = w->restore_maximized;
  }
  // Zero lets SetWindowPos activate the window. Children and the commands listed here get
  // SWP_NOACTIVATE instead.
  const UINT no_activate = (top_level && command != SW_SHOWNOACTIVATE && command != SW_SHOWNA &&
                            command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE &&
                            command != SW_FORCEMINIMIZE && command != SW_HIDE)
                               ? 0
                               : SWP_NOACTIVATE;
  // A null `save_restore` keeps the saved rectangle, while `restore_max` overwrites the old value
  // on each call.
  auto set_state = [hwnd](DWORD add, DWORD remove, const RECT* save_restore, bool restore_max) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    w->style = (w->style | add) & ~remove;
    if (save_restore) w->restore_rect = *save_restore;
    w->restore_maximized = restore_max;
  };
  auto show_message = [&](bool show) {
    // WM_SHOWWINDOW is sent only when visibility really changes, so restoring a window that is
    // already visible does not send it.
    if (show != was_visible) SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  };

  switch (command) {
    case SW_HIDE: {
      if (!was_visible) return FALSE;
      show_message(false);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ForgetWindowFocusState(hwnd);
      return TRUE;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: {
      show_message(true);
      // A maximised window passes null because its current rectangle is the work area, while
      // `restore_rect` still holds the normal one. An already minimised window is skipped
      // altogether, or its collapsed rectangle would overwrite the saved one.
      if (!minimized) set_state(WS_MINIMIZE, WS_MAXIMIZE, maximized ? nullptr : &current, maximized);
      // SWP_NOSIZE is absent on purpose of the zero size: a window at (100, 50, 500, 350) shrinks
      // to (100, 50, 100, 50), and its old rectangle survives in `restore_rect`.
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
      if (command == SW_SHOWMINIMIZED && top_level) {
        ActivateWindow(hwnd, WA_ACTIVE);
      } else if (top_level) {
        ForgetWindowFocusState(hwnd);
      }
      return was_visible ? TRUE : FALSE;
    }
    case SW_SHOWMAXIMIZED: {
      if (child) break;  // children cannot be maximised; treat as a plain show
      show_message(true);
      if (!maximized) set_state(WS_MAXIMIZE, WS_MINIMIZE, minimized ? nullptr : &current, false);
      else set_state(0, WS_MINIMIZE, nullptr, false);
      // A minimised window has an empty rectangle, so its saved one picks the monitor.
      RECT work = WorkAreaFor(minimized ? restore : current);
      SetWindowPos(hwnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED);
      return was_visible ? TRUE : FALSE;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: {
      show_message(true);
      // Goes back to maximised and leaves `restore_rect` alone, so a second restore still finds
      // the normal rectangle.
      if (minimized && restore_maximized) {
        set_state(WS_MAXIMIZE, WS_MINIMIZE, nullptr, false);
        RECT work = WorkAreaFor(restore);
        SetWindowPos(hwnd, nullptr, work.left, work.top, work.right - work.left,
                     work.bottom - work.top, SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | no_activate);
      } else if (minimized || maximized) {
        set_state(0, WS_MINIMIZE | WS_MAXIMIZE, nullptr, false);
        SetWindowPos(hwnd, nullptr, restore.left, restore.top, restore.right - restore.left,
                     restore.bottom - restore.top,
                     SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED | no_activate);
      } else {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | no_activate);
      }
      return was_visible ? TRUE : FALSE;
    }
    default:
      break;
  }
  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE and anything else: show in the current state.
  show_message(true);
  // Neither size nor state bits change, so SW_SHOW on a minimised window leaves it minimised. A
  // child asked to maximise also ends up here and is not activated.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                   ((command == SW_SHOW) ? no_activate : SWP_NOACTIVATE));
  return was_visible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && !w->dead && IsVisibleLocked(w) ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  placement->flags = w->restore_maximized ? WPF_RESTORETOMAXIMIZED : 0;
  // Minimised is tested before maximised, and both before visibility, so a hidden minimised window
  // reports SW_SHOWMINIMIZED.
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                       : (w->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                  : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While minimised or maximised, `rect` holds the collapsed or work-area rectangle, so the normal
  // one comes from the saved copy.
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restore_rect : w->rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(hwnd)) return FALSE;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    // Stored before ShowWindow runs, because ShowWindow reads it when it brings a window back from
    // minimised or maximised.
    w->restore_rect = placement->rcNormalPosition;
  }
  const RECT& r = placement->rcNormalPosition;
  // Only a window in its normal state moves at once. For the others the new rectangle waits in
  // `restore_rect`.
  if (!IsIconic(hwnd) && !IsZoomed(hwnd)) {
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT origin = ScreenOriginLocked(w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return FALSE;
  POINT origin = ScreenOriginLocked(w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null handle stands for the screen, whose origin is (0, 0). With origins (100, 50) and (30, 20)
// the offset is (70, 30), so (5, 5) becomes (75, 35). Zero is returned for an unknown window, but
// also when both origins coincide.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::mutex> lock(UserLock());
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = FindWindowLocked(from);
    if (!w) return 0;
    a = ScreenOriginLocked(w);
  }
  if (to) {
    Window* w = FindWindowLocked(to);
    if (!w) return 0;
    b = ScreenOriginLocked(w);
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WINAPI WindowFromPoint(POINT point) {
  // Every mouse move asks this: without regions the walk is one lock round.
  if (!platform::display::AnyWindowRegion()) {
    std::lock_guard<std::mutex> lock(UserLock());
    return WindowFromPointLocked(point);
  }
  // Window regions belong to the display code, which has its own lock: rects are read under
  // the window lock, regions are asked with no lock held.
  struct Candidate {
    HWND hwnd;
    RECT rect;
    bool disabled;
  };
  // Must be called with the user lock held. It copies what the hit test needs, so the list can be
  // walked after the lock is released.
  auto snapshot = [](const std::vector<HWND>& list, bool top_level) {
    std::vector<Candidate> out;
    for (HWND h : list) {
      Window* w = FindWindowLocked(h);
      if (!w || w->dead || !(w->style & WS_VISIBLE)) continue;
      if (top_level && ((w->style & WS_MINIMIZE) || (w->ex_style & WS_EX_TRANSPARENT))) continue;
      out.push_back(Candidate{h, w->rect, (w->style & WS_DISABLED) != 0});
    }
    return out;
  };
  std::vector<Candidate> level;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    level = snapshot(DesktopLocked()->children, true);
  }
  HWND found = nullptr;
  POINT local = point;  // in the coordinates of the current level's parent
  for (;;) {
    HWND next = nullptr;
    for (const Candidate& c : level) {
      if (!PtInRect(&c.rect, local)) continue;
      POINT inside{local.x - c.rect.left, local.y - c.rect.top};
      // A point inside the rectangle but outside the region falls through to the next sibling
      // behind.
      if (!platform::display::InsideWindowRegion(c.hwnd, inside)) continue;
      if (c.disabled && found) return found;  // disabled children take no input
      next = c.hwnd;
      local = inside;
      break;
    }
    if (!next) return found;
    found = next;
    // Held only to the end of this round, so the region queries of the next level run without it.
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(found);
    // The window vanished between the two lock rounds, so the search ends with its handle.
    if (!w) return found;
    level = snapshot(w->children, false);
  }
}

// Looks at direct children only, front to back, with the point in the parent's coordinates. A
// point outside the parent gives null, and one that hits no child gives the parent itself.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* p = FindWindowLocked(parent);
  if (!p) return nullptr;
  LONG width = p->is_desktop ? 0 : p->rect.right - p->rect.left;
  LONG height = p->is_desktop ? 0 : p->rect.bottom - p->rect.top;
  // The desktop is exempt from the bounds check, as its own rectangle is not used for its size.
  if (!p->is_desktop && (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)) {
    return nullptr;
  }
  for (HWND child : p->children) {
    Window* c = FindWindowLocked(child);
    if (!c || c->dead) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
    if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top &&
        point.y < c->rect.bottom) {
      return child;
    }
  }
  return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

HWND WINAPI RealChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// Returns whether the window was disabled before the call, so enabling an enabled window gives
// FALSE.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  bool was_disabled;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    was_disabled = (w->style & WS_DISABLED) != 0;
    // Nothing changes when the states already agree: enabling (`!enable` is false) a window that
    // is not disabled (false) returns here without WM_ENABLE.
    if (was_disabled == !enable) return was_disabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~static_cast<DWORD>(WS_DISABLED);
    } else {
      w->style |= WS_DISABLED;
    }
  }
  if (!enable) {
    // A disabled window keeps neither the focus nor the capture.
    HWND focus = GetFocus();
    // Focus inside a descendant counts as well, since the whole subtree stops taking input.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled ? TRUE : FALSE;
}

// Tests the window's own bit only; a child of a disabled parent can still report enabled.
BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && !w->dead && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
