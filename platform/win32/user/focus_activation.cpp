// Keyboard focus, activation, the process-wide foreground window and mouse capture.
#include <algorithm>
#include <atomic>
#include <map>

#include "platform/display.h"
#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// The process's foreground window (one per process; AttachThreadInput is a no-op).
HWND g_foreground = nullptr;  // guarded by UserLock
// Every SetForegroundWindow that succeeded, read by a presenter on another thread.
std::atomic<uint64_t> g_foreground_requests{0};

}  // namespace

// Activates the top-level `hwnd` of its thread (null deactivates). Sends, in order:
// ACTIVATEAPP(TRUE) when the process becomes active; to the old window NCACTIVATE(FALSE),
// ACTIVATE(WA_INACTIVE); to the new one NCACTIVATE(TRUE), ACTIVATE(how); ACTIVATEAPP(FALSE)
// when the process loses activation.
void ActivateWindow(HWND hwnd, WORD how) {
  HWND old;
  bool app_activated = false;
  bool minimized = false;
  {
    // The new state is settled under the lock, and messages go out after it is released: their
    // handlers may call back into functions that take UserLock, which is not recursive.
    std::lock_guard<std::mutex> lock(UserLock());
    ThreadQueue* q = nullptr;
    if (hwnd) {
      Window* w = FindWindowLocked(hwnd);
      if (!w || w->dead || w->parent || w->message_only) return;
      // This is the queue of the window's own thread, which need not be the calling one.
      q = w->queue.get();
      minimized = (w->style & WS_MINIMIZE) != 0;
    } else {
      q = &CurrentQueue();
    }
    old = q->active;
    // Already active in its thread, so no messages are sent. The window still becomes the
    // foreground one, which matters when another thread's window held that place.
    if (old == hwnd) {
      if (hwnd) g_foreground = hwnd;
      return;
    }
    q->active = hwnd;
    // Must be read before the next line sets g_foreground, or it would never be true.
    app_activated = hwnd && g_foreground == nullptr;
    // Deactivating clears the foreground only if it was this thread's window, so another thread's
    // foreground window is kept.
    if (hwnd || g_foreground == old) g_foreground = hwnd;
    if (hwnd) {
      // The activated window comes to the top of its band.
      Window* w = FindWindowLocked(hwnd);
      std::vector<HWND>& tops = DesktopLocked()->children;
      auto it = std::find(tops.begin(), tops.end(), hwnd);
      if (it != tops.end()) tops.erase(it);
      auto pos = tops.begin();
      if (!(w->ex_style & WS_EX_TOPMOST)) {
        // The front of the list is the top. An ordinary window goes behind the leading topmost
        // ones: with A topmost, activating C in A, B, C gives A, C, B.
        while (pos != tops.end()) {
          Window* other = FindWindowLocked(*pos);
          if (!other || !(other->ex_style & WS_EX_TOPMOST)) break;
          ++pos;
        }
      }
      tops.insert(pos, hwnd);
      KeepOwnedAboveOwnerLocked(hwnd);
    }
  }
  if (app_activated) SendMessageW(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  // Checked again, because a handler of the message before may have destroyed the window.
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd) {
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, minimized ? 1 : 0), reinterpret_cast<LPARAM>(old));
  } else {
    if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATEAPP, FALSE, 0);
    SetFocus(nullptr);
  }
}

// Called when `hwnd` is hidden, minimised or destroyed: focus and capture inside it are
// dropped, and when it was active its owner (if usable) is activated instead.
void ForgetWindowFocusState(HWND hwnd) {
  HWND focus = GetFocus();
  // Focus and capture are dropped before the activation test, since a window that is not active
  // can still hold them.
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
  HWND capture = GetCapture();
  if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
  HWND next = nullptr;
  bool was_active = false;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || !w->queue || w->queue->active != hwnd) return;
    was_active = true;
    Window* owner = w->owner ? FindWindowLocked(w->owner) : nullptr;
    // A hidden, disabled or dying owner is passed over; next then stays null and the thread is
    // left with no active window.
    if (owner && !owner->dead && !owner->destroying && (owner->style & WS_VISIBLE) &&
        !(owner->style & WS_DISABLED)) {
      next = owner->hwnd;
    }
  }
  if (was_active) ActivateWindow(next, WA_ACTIVE);
}

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI SetFocus(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old;
  HWND root = nullptr;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    old = q.focus;
    if (hwnd) {
      Window* w = FindWindowLocked(hwnd);
      if (!w || w->dead || w->is_desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      // Focus is kept per thread queue, so a window of another thread is refused.
      if (w->thread_id != q.thread_id) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
      if (old == hwnd) return old;
      root = RootLocked(hwnd);
      Window* r = FindWindowLocked(root);
      if (r && r->message_only) root = nullptr;
      // An active root needs no activation, and a message-only one cannot have it; null skips the
      // step below.
      if (root == q.active) root = nullptr;
    } else if (!old) {
      return nullptr;
    }
  }
  // Focusing a window of an inactive top-level window activates that window first (which
  // may move the focus on its own); the caller still learns the focus it had before.
  const HWND previous = old;
  if (root) ActivateWindow(root, WA_ACTIVE);
  {
    // Read again because activation may have moved the focus: DefWindowProcW answers WM_ACTIVATE
    // by focusing the top-level window. When a child was asked for, that root is now the old focus
    // and gets WM_KILLFOCUS before the child gets WM_SETFOCUS.
    std::lock_guard<std::mutex> lock(UserLock());
    old = q.focus;
    if (old == hwnd) return previous;
  }
  // Sent before q.focus changes, so GetFocus still names the old window inside this handler.
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  {
    std::lock_guard<std::mutex> lock(UserLock());
    q.focus = hwnd;
  }
  if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return previous;
}

HWND WINAPI GetFocus() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  return q.focus;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  if (hwnd) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead || w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Only top-level windows can be active, so a child stands for its root.
    hwnd = RootLocked(hwnd);
  }
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(UserLock());
  return q.active;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  HWND root;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) return FALSE;
    root = RootLocked(hwnd);
    HWND previous = g_foreground;
    if (previous && previous != root) {
      // The previous foreground window's thread loses its active window.
      Window* p = FindWindowLocked(previous);
      // ActivateWindow changes only the queue of the new window's thread, so another thread's
      // active window is cleared here. Within one thread it is left to ActivateWindow, which sends
      // the messages.
      if (p && p->queue && p->thread_id != w->thread_id && p->queue->active == previous) {
        p->queue->active = nullptr;
      }
    }
  }
  ActivateWindow(root, WA_ACTIVE);
  // Counts calls that activate a window already in front too; only a missing or dead window is
  // left out. The release pairs with the acquire in ForegroundRequests.
  g_foreground_requests.fetch_add(1, std::memory_order_release);
  return TRUE;
}

uint64_t platform::display::ForegroundRequests() {
  return g_foreground_requests.load(std::memory_order_acquire);
}

HWND WINAPI GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(UserLock());
  return g_foreground;
}

HWND WINAPI SetCapture(HWND hwnd) {
  ThreadQueue& q = CurrentQueue();
  HWND old;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) return nullptr;
    old = q.capture;
    q.capture = hwnd;
  }
  // Capturing the same window again sends nothing.
  if (old && old != hwnd && IsWindow(old)) {
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return old;
}

BOOL WINAPI ReleaseCapture() {
  ThreadQueue& q = CurrentQueue();
  HWND old;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    old = q.capture;
    // Cleared before the message goes out, so GetCapture in the WM_CAPTURECHANGED handler no
    // longer returns the old window.
    q.capture = nullptr;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture() { return CurrentQueue().capture.load(); }

namespace {
// Guards the flash records, which are kept apart from the window table and its UserLock.
std::mutex g_flash_mu;
std::map<HWND, platform::user::FlashRecord>& Flashes() {
  static auto* flashes = new std::map<HWND, platform::user::FlashRecord>;
  return *flashes;
}
void ForgetFlash(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_flash_mu);
  Flashes().erase(hwnd);
}
}  // namespace

BOOL WINAPI FlashWindowEx(PFLASHWINFO info) {
  if (!info || !IsWindow(info->hwnd)) return FALSE;
  // The static initialiser registers the observer once, on the first flash, even if several
  // threads arrive together. It removes the record of a destroyed window, so the map does not keep
  // dead handles.
  static bool observing = [] {
    platform::user::AddWindowDestroyedObserver(&ForgetFlash);
    return true;
  }();
  (void)observing;
  std::lock_guard<std::mutex> lock(g_flash_mu);
  platform::user::FlashRecord& record = Flashes()[info->hwnd];
  // Read before the flags are overwritten: the result describes the state left by the previous
  // request.
  BOOL was_flashing = record.flags != FLASHW_STOP;
  record.flags = info->dwFlags;
  record.count = info->uCount;
  ++record.requests;
  return was_flashing;
}

BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
  FLASHWINFO info{sizeof(FLASHWINFO), hwnd, invert ? static_cast<DWORD>(FLASHW_ALL) : FLASHW_STOP, 1, 0};
  return FlashWindowEx(&info);
}

namespace platform::user {
FlashRecord FlashState(HWND hwnd) {
  std::lock_guard<std::mutex> lock(g_flash_mu);
  // Uses find rather than the index operator, so asking about a window that never flashed returns
  // a default record without adding one.
  auto it = Flashes().find(hwnd);
  return it == Flashes().end() ? FlashRecord{} : it->second;
}
}  // namespace platform::user

void WINAPI SwitchToThisWindow(HWND hwnd, BOOL restore) {
  if (!IsWindow(hwnd)) return;
  // Restored first, so that activation finds the window no longer minimised and WM_ACTIVATE can
  // give it the focus.
  if (restore && IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
}
