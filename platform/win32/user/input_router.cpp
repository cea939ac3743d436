// The input router: turns injected or X input into window messages in the input FIFOs, with
// hit-testing, capture, activation on click, double clicks, mouse tracking, asynchronous key
// state, cursor position and hot keys.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <windows.h>

#include "platform/display.h"
#include "platform/input.h"
#include "win32/clock.h"
#include "platform/win32/user/user_state.h"
#include "platform/win32/user/window_hooks.h"

namespace platform::input {
namespace {

constexpr int kDoubleClickDistance = 4;
constexpr UINT_PTR kHoverTimerId = 0xC0DE0001u;

struct HotKeyEntry {
  HWND hwnd;
  int id;
  UINT modifiers;
  UINT vk;
  DWORD thread_id;
};

// Router state, guarded by `mu`. No USER call is made while it is held.
struct State {
  std::mutex mu;
  POINT cursor{0, 0};
  RECT clip{0, 0, 0, 0};
  bool has_clip = false;
  BYTE keys[256] = {};     // 0x80 = down
  BYTE pressed[256] = {};  // pressed since the last GetAsyncKeyState
  HWND last_click_hwnd = nullptr;
  UINT last_click_msg = 0;
  DWORD last_click_time = 0;
  POINT last_click_pt{0, 0};
  bool last_was_double = false;
  HWND leave_hwnd = nullptr;  // TME_LEAVE
  HWND hover_hwnd = nullptr;  // TME_HOVER
  DWORD hover_time = 0;
  // Moves push the hover back by moving this deadline rather than re-arming the timer each
  // time; the timer, when it fires early, waits out the rest.
  uint64_t hover_due = 0;
  POINT hover_pt{0, 0};
  std::vector<HotKeyEntry> hot_keys;
  HotKeyGrabFn grabber = nullptr;
  // A top-level window pressed on its caption or a border: it owns the pointer until the left
  // button is up, as the move and size loop's capture will once the press is dispatched. Input
  // injected before that (a fast drag, a burst of X events) must not go to whatever lies under
  // the pointer, or the loop never sees it.
  HWND move_size_press = nullptr;
};

State& state() {
  static State* s = new State;
  return *s;
}

UINT VkOf(Button b) { return b == Button::kLeft ? VK_LBUTTON : b == Button::kRight ? VK_RBUTTON : VK_MBUTTON; }

WPARAM MouseKeysLocked(const State& s) {
  WPARAM w = 0;
  if (s.keys[VK_LBUTTON] & 0x80) w |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON] & 0x80) w |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON] & 0x80) w |= MK_MBUTTON;
  if (s.keys[VK_SHIFT] & 0x80) w |= MK_SHIFT;
  if (s.keys[VK_CONTROL] & 0x80) w |= MK_CONTROL;
  return w;
}

WPARAM MouseKeys() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  return MouseKeysLocked(s);
}

POINT Cursor() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  return s.cursor;
}

void PostAt(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, ULONG_PTR extra, POINT pt, DWORD time) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = time;
  m.pt = pt;
  platform::user::PostInputMessage(m, extra);
}

void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, ULONG_PTR extra) {
  PostAt(hwnd, msg, wp, lp, extra, Cursor(), GetTickCount());
}

// The window that gets input for a hit: a disabled window disables its children too, so the
// click goes to the parent of the outermost disabled window; none when that is the top-level
// window (a modal dialog's owner). REQUIRES: UserLock held.
HWND EnabledTargetLocked(HWND hit) {
  using platform::user::FindWindowLocked;
  using platform::user::Window;
  HWND outermost_disabled = nullptr;
  Window* disabled = nullptr;
  for (HWND h = hit; h;) {
    Window* w = FindWindowLocked(h);
    if (!w || w->dead || (w->style & WS_DISABLED)) outermost_disabled = h, disabled = w;
    if (!w || !(w->style & WS_CHILD)) break;
    h = w->parent ? w->parent : ((w->style & WS_POPUP) ? w->owner : nullptr);
  }
  if (!outermost_disabled) return hit;
  if (!disabled || !(disabled->style & WS_CHILD)) return nullptr;
  return disabled->parent ? disabled->parent : ((disabled->style & WS_POPUP) ? disabled->owner : nullptr);
}

// The procedure SendMessageW would call for `hwnd` on this thread; null when the window belongs
// to another thread or has none (SendMessageW then does the rest). REQUIRES: UserLock held.
WNDPROC OwnProcLocked(HWND hwnd) {
  platform::user::Window* w = platform::user::FindWindowLocked(hwnd);
  if (!w || w->dead || w->is_desktop || !w->queue || w->queue->thread_id != GetCurrentThreadId()) return nullptr;
  return w->proc;
}

// The window that gets mouse input at the cursor: the capture window, else the deepest visible
// window there that takes input. Every move asks, so without window regions (asked with no
// lock held) it is one lock round, which also finds the procedure for the hit test (`proc`,
// when asked for and known).
HWND MouseTarget(POINT pt, HWND capture, WNDPROC* proc = nullptr) {
  if (capture) return capture;
  if (!platform::display::AnyWindowRegion()) {
    std::lock_guard<std::mutex> lock(platform::user::UserLock());
    HWND target = EnabledTargetLocked(platform::user::WindowFromPointLocked(pt));
    if (proc && target) *proc = OwnProcLocked(target);
    return target;
  }
  HWND hit = WindowFromPoint(pt);
  std::lock_guard<std::mutex> lock(platform::user::UserLock());
  return EnabledTargetLocked(hit);
}

// Where `screen` lies in the client area of `hwnd`; false when the window is gone.
bool LiveClientPoint(HWND hwnd, POINT screen, LPARAM* out) {
  using platform::user::Window;
  POINT origin;
  {
    std::lock_guard<std::mutex> lock(platform::user::UserLock());
    Window* w = platform::user::FindWindowLocked(hwnd);
    if (!w || w->dead) return false;
    origin = platform::user::ScreenOriginLocked(w);
  }
  *out = MAKELPARAM(static_cast<int16_t>(screen.x - origin.x), static_cast<int16_t>(screen.y - origin.y));
  return true;
}

HWND MouseTarget(POINT pt) { return MouseTarget(pt, GetCapture()); }

// The capture window, else a window pressed for moving or sizing whose loop has not begun yet.
HWND PointerOwner() {
  if (HWND capture = GetCapture()) return capture;
  HWND pressed;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    pressed = s.move_size_press;
  }
  return pressed && IsWindow(pressed) ? pressed : nullptr;
}

LPARAM ClientPoint(HWND hwnd, POINT screen) {
  ScreenToClient(hwnd, &screen);
  return MAKELPARAM(static_cast<int16_t>(screen.x), static_cast<int16_t>(screen.y));
}

void HoverProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  POINT pt;
  {
    const uint64_t now = platform::clock::NowMs();
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mu);
    if (s.hover_hwnd == hwnd && now < s.hover_due) {
      // The pointer moved since the timer was set: wait for the rest of the hover time.
      const UINT rest = static_cast<UINT>(s.hover_due - now);
      lock.unlock();
      SetTimer(hwnd, id, rest, HoverProc);
      return;
    }
    lock.unlock();
    KillTimer(hwnd, id);
    lock.lock();
    if (s.hover_hwnd != hwnd) return;
    s.hover_hwnd = nullptr;
    pt = s.cursor;
  }
  Post(hwnd, WM_MOUSEHOVER, MouseKeys(), ClientPoint(hwnd, pt), 0);
}

// WM_MOUSELEAVE for a tracked window the cursor has left.
void CheckLeave(HWND now_under) {
  HWND leave = nullptr;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.leave_hwnd && s.leave_hwnd != now_under) {
      leave = s.leave_hwnd;
      s.leave_hwnd = nullptr;
    }
  }
  if (leave && IsWindow(leave)) Post(leave, WM_MOUSELEAVE, 0, 0, 0);
}

// Sends WM_NCHITTEST (straight to `proc` when the caller has just looked it up); a non-client
// answer turns the message into its WM_NC* form.
bool NonClient(HWND hwnd, POINT pt, LRESULT* hit, HWND capture, WNDPROC proc = nullptr) {
  if (capture == hwnd) return false;
  const LPARAM at = MAKELPARAM(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y));
  *hit = proc ? proc(hwnd, WM_NCHITTEST, 0, at) : SendMessageW(hwnd, WM_NCHITTEST, 0, at);
  return *hit != HTCLIENT && *hit != HTNOWHERE && *hit != HTTRANSPARENT;
}

UINT ButtonMessage(Button b, bool down) {
  switch (b) {
    case Button::kLeft: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button::kRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
}

// Client message -> non-client message (WM_LBUTTONDOWN -> WM_NCLBUTTONDOWN, ...).
UINT NonClientMessage(UINT msg) { return msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

LPARAM KeyLParam(UINT vk, bool down, bool alt, bool was_down) {
  LPARAM lp = 1;
  lp |= static_cast<LPARAM>(vk & 0xFF) << 16;  // the scan code: the key's own value
  if (alt) lp |= 1L << 29;
  if (was_down || !down) lp |= 1L << 30;
  if (!down) lp |= static_cast<LPARAM>(1UL << 31);
  return lp;
}

}  // namespace

void Move(int x, int y, ULONG_PTR extra) {
  POINT pt{x, y};
  const uint64_t now = platform::clock::NowMs();
  const DWORD time = static_cast<DWORD>(now);
  // Only the window procedures called below can change the capture.
  const HWND capture = PointerOwner();
  WNDPROC proc = nullptr;  // nothing below runs window code before the hit test uses it
  HWND target = MouseTarget(pt, capture, &proc);
  HWND left = nullptr;
  WPARAM keys;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.cursor = pt;
    if (s.leave_hwnd && s.leave_hwnd != target) {
      left = s.leave_hwnd;
      s.leave_hwnd = nullptr;
    }
    // Moving restarts a pending hover.
    if (target && s.hover_hwnd == target) s.hover_due = now + s.hover_time;
    keys = MouseKeysLocked(s);
  }
  if (left && IsWindow(left)) PostAt(left, WM_MOUSELEAVE, 0, 0, 0, pt, time);
  if (!target) return;
  LRESULT hit = HTCLIENT;
  const bool non_client = NonClient(target, pt, &hit, capture, proc);
  // The window under the pointer picks the cursor before it sees the move; a captured
  // pointer keeps the cursor its capturer chose.
  bool set_cursor = false;
  if (!capture) {
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(hit)), WM_MOUSEMOVE));
    set_cursor = true;
  }
  if (non_client) {
    if (set_cursor && !IsWindow(target)) return;
    PostAt(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), MAKELPARAM(static_cast<int16_t>(x), static_cast<int16_t>(y)),
           extra, pt, time);
  } else {
    // One look-up tells both whether set-cursor destroyed the window and where its client is.
    LPARAM client;
    if (!LiveClientPoint(target, pt, &client)) return;
    PostAt(target, WM_MOUSEMOVE, keys, client, extra, pt, time);
  }
}

void Down(Button button, ULONG_PTR extra) {
  POINT pt = Cursor();
  HWND target = MouseTarget(pt);
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.keys[VkOf(button)] |= 0x80;
    s.pressed[VkOf(button)] = 1;
  }
  if (!target) return;
  // Clicking an inactive top-level window activates it unless it says no.
  HWND root = GetAncestor(target, GA_ROOT);
  UINT msg = ButtonMessage(button, true);
  if (root && root != GetActiveWindow() && !GetCapture()) {
    LRESULT r = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(HTCLIENT, msg));
    if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT) SetActiveWindow(root);
    if (r == MA_NOACTIVATEANDEAT || r == MA_ACTIVATEANDEAT) return;
    if (!IsWindow(target)) return;
  }
  // Double click: same button and window, within the double-click time and distance.
  bool dbl = false;
  {
    DWORD now = GetTickCount();
    UINT style = static_cast<UINT>(GetClassLongPtrW(target, GCL_STYLE));
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    dbl = (style & CS_DBLCLKS) && !s.last_was_double && s.last_click_hwnd == target && s.last_click_msg == msg &&
          now - s.last_click_time <= GetDoubleClickTime() && std::abs(pt.x - s.last_click_pt.x) <= kDoubleClickDistance &&
          std::abs(pt.y - s.last_click_pt.y) <= kDoubleClickDistance;
    s.last_click_hwnd = target;
    s.last_click_msg = msg;
    s.last_click_time = now;
    s.last_click_pt = pt;
    s.last_was_double = dbl;
  }
  UINT out = dbl ? msg + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN) : msg;
  LRESULT hit;
  if (NonClient(target, pt, &hit, GetCapture())) {
    Post(target, NonClientMessage(out), static_cast<WPARAM>(hit), MAKELPARAM(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)), extra);
    const bool moves_or_sizes = hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT);
    if (button == Button::kLeft && !dbl && moves_or_sizes && root == target) {
      State& s = state();
      std::lock_guard<std::mutex> lock(s.mu);
      s.move_size_press = target;
    }
  } else {
    Post(target, out, MouseKeys(), ClientPoint(target, pt), extra);
  }
}

void Up(Button button, ULONG_PTR extra) {
  POINT pt = Cursor();
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.keys[VkOf(button)] &= static_cast<BYTE>(~0x80);
  }
  const HWND owner = PointerOwner();
  if (button == Button::kLeft) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.move_size_press = nullptr;
  }
  HWND target = MouseTarget(pt, owner);
  if (!target) return;
  UINT msg = ButtonMessage(button, false);
  LRESULT hit;
  if (NonClient(target, pt, &hit, owner)) {
    Post(target, NonClientMessage(msg), static_cast<WPARAM>(hit), MAKELPARAM(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)), extra);
  } else {
    Post(target, msg, MouseKeys(), ClientPoint(target, pt), extra);
  }
}

void Click(int x, int y, Button button, ULONG_PTR extra) {
  Move(x, y, extra);
  Down(button, extra);
  Up(button, extra);
}

namespace {
HWND KeyTarget() {
  HWND t = GetFocus();
  if (!t) t = GetActiveWindow();
  if (t && !IsWindowEnabled(t)) return nullptr;
  return t;
}

bool AltDown() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  return (s.keys[VK_MENU] & 0x80) != 0;
}
}  // namespace

void Wheel(int delta, ULONG_PTR extra) {
  HWND target = KeyTarget();
  if (!target) target = MouseTarget(Cursor());
  if (!target) return;
  POINT pt = Cursor();
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<int16_t>(delta)));
  Post(target, WM_MOUSEWHEEL, wp, MAKELPARAM(static_cast<int16_t>(pt.x), static_cast<int16_t>(pt.y)), extra);
}

void KeyDown(UINT vk, ULONG_PTR extra, const std::wstring& text) {
  vk &= 0xFF;
  bool was_down;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    was_down = (s.keys[vk] & 0x80) != 0;
    s.keys[vk] |= 0x80;
    s.pressed[vk] = 1;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) s.keys[VK_SHIFT] |= 0x80;
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) s.keys[VK_CONTROL] |= 0x80;
    if (vk == VK_LMENU || vk == VK_RMENU) s.keys[VK_MENU] |= 0x80;
  }
  HWND target = KeyTarget();
  if (!target) return;
  bool alt = AltDown();
  bool ctrl;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
  }
  bool sys = (alt && !ctrl) || vk == VK_F10;
  MSG m{};
  m.hwnd = target;
  m.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
  m.wParam = vk;
  m.lParam = KeyLParam(vk, true, alt, was_down);
  m.time = GetTickCount();
  m.pt = Cursor();
  platform::user::PostInputKeyMessage(m, extra, text);
}

void KeyUp(UINT vk, ULONG_PTR extra) {
  vk &= 0xFF;
  bool alt_before = AltDown();
  bool ctrl;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    s.keys[vk] &= static_cast<BYTE>(~0x80);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) s.keys[VK_SHIFT] &= static_cast<BYTE>(~0x80);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) s.keys[VK_CONTROL] &= static_cast<BYTE>(~0x80);
    if (vk == VK_LMENU || vk == VK_RMENU) s.keys[VK_MENU] &= static_cast<BYTE>(~0x80);
    ctrl = (s.keys[VK_CONTROL] & 0x80) != 0;
  }
  HWND target = KeyTarget();
  if (!target) return;
  bool sys = (alt_before && !ctrl) || vk == VK_F10;
  Post(target, sys ? WM_SYSKEYUP : WM_KEYUP, vk, KeyLParam(vk, false, alt_before && vk != VK_MENU, true), extra);
}

void Key(UINT vk, ULONG_PTR extra) {
  KeyDown(vk, extra);
  KeyUp(vk, extra);
}

void Type(const std::wstring& text, ULONG_PTR extra) {
  for (wchar_t c : text) {
    UINT vk = VK_PACKET;
    if (c >= L'a' && c <= L'z') vk = static_cast<UINT>(c - L'a' + 'A');
    else if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) vk = static_cast<UINT>(c);
    else if (c == L' ') vk = VK_SPACE;
    KeyDown(vk, extra, std::wstring(1, c));
    KeyUp(vk, extra);
  }
}

void ImeCommit(const std::wstring& text, ULONG_PTR extra) {
  HWND target = KeyTarget();
  if (!target) return;
  Post(target, WM_KEYDOWN, VK_PROCESSKEY, KeyLParam(VK_PROCESSKEY, true, false, false), extra);
  for (wchar_t c : text) Post(target, WM_CHAR, static_cast<WPARAM>(c), 1, extra);
}

bool HotKey(UINT modifiers, UINT vk, ULONG_PTR extra) {
  HotKeyEntry hit{};
  bool found = false;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    for (const HotKeyEntry& e : s.hot_keys) {
      if ((e.modifiers & ~MOD_NOREPEAT) == (modifiers & ~MOD_NOREPEAT) && e.vk == vk) {
        hit = e;
        found = true;
        break;
      }
    }
  }
  if (!found) return false;
  LPARAM lp = MAKELPARAM(modifiers & ~MOD_NOREPEAT, vk);
  if (hit.hwnd) {
    Post(hit.hwnd, WM_HOTKEY, static_cast<WPARAM>(hit.id), lp, extra);
  } else {
    PostThreadMessageW(hit.thread_id, WM_HOTKEY, static_cast<WPARAM>(hit.id), lp);
  }
  return true;
}

void SetHotKeyGrabber(HotKeyGrabFn fn) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.grabber = fn;
}

void Reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  std::fill(std::begin(s.keys), std::end(s.keys), 0);
  std::fill(std::begin(s.pressed), std::end(s.pressed), 0);
  s.last_click_hwnd = nullptr;
  s.last_click_msg = 0;
  s.last_was_double = false;
  s.leave_hwnd = s.hover_hwnd = nullptr;
  s.move_size_press = nullptr;
}

}  // namespace platform::input

using namespace platform::input;

BOOL GetCursorPos(LPPOINT out) {
  if (!out) return FALSE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  *out = s.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.cursor = {x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rc) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.has_clip = rc != nullptr;
  if (rc) s.clip = *rc;
  return TRUE;
}

BOOL GetClipCursor(LPRECT out) {
  if (!out) return FALSE;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  *out = s.has_clip ? s.clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  State& s = state();
  if (tme->dwFlags & TME_QUERY) {
    std::lock_guard<std::mutex> lock(s.mu);
    tme->dwFlags = 0;
    if (s.leave_hwnd) tme->dwFlags |= TME_LEAVE, tme->hwndTrack = s.leave_hwnd;
    if (s.hover_hwnd) tme->dwFlags |= TME_HOVER, tme->hwndTrack = s.hover_hwnd, tme->dwHoverTime = s.hover_time;
    return TRUE;
  }
  if (!IsWindow(tme->hwndTrack)) return FALSE;
  const bool cancel = tme->dwFlags & TME_CANCEL;
  bool start_hover = false;
  DWORD hover_time = tme->dwHoverTime == HOVER_DEFAULT ? 400 : std::max<DWORD>(tme->dwHoverTime, 10);
  bool leave_now = false;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (tme->dwFlags & TME_LEAVE) {
      if (cancel) {
        if (s.leave_hwnd == tme->hwndTrack) s.leave_hwnd = nullptr;
      } else {
        s.leave_hwnd = tme->hwndTrack;
      }
    }
    if (tme->dwFlags & TME_HOVER) {
      if (cancel) {
        if (s.hover_hwnd == tme->hwndTrack) s.hover_hwnd = nullptr;
      } else {
        s.hover_hwnd = tme->hwndTrack;
        s.hover_time = hover_time;
        s.hover_due = platform::clock::NowMs() + hover_time;
        start_hover = true;
      }
    }
  }
  // Tracking a window the cursor is not over reports the leave at once.
  if ((tme->dwFlags & TME_LEAVE) && !cancel) leave_now = MouseTarget(Cursor()) != tme->hwndTrack;
  if (leave_now) CheckLeave(nullptr);
  if (start_hover) SetTimer(tme->hwndTrack, kHoverTimerId, hover_time, HoverProc);
  if (cancel && (tme->dwFlags & TME_HOVER)) KillTimer(tme->hwndTrack, kHoverTimerId);
  return TRUE;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  SHORT r = (s.keys[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
  if (s.pressed[vk]) r |= 1;
  s.pressed[vk] = 0;
  return r;
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
  HotKeyGrabFn grabber;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    for (const HotKeyEntry& e : s.hot_keys) {
      if ((e.modifiers & ~MOD_NOREPEAT) == (modifiers & ~MOD_NOREPEAT) && e.vk == vk) {
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
      }
    }
    grabber = s.grabber;
  }
  if (hwnd && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (grabber && !grabber(modifiers & ~MOD_NOREPEAT, vk, true)) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.hot_keys.push_back({hwnd, id, modifiers, vk, GetCurrentThreadId()});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
  HotKeyGrabFn grabber;
  HotKeyEntry removed{};
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    auto it = std::find_if(s.hot_keys.begin(), s.hot_keys.end(),
                           [&](const HotKeyEntry& e) { return e.hwnd == hwnd && e.id == id; });
    if (it == s.hot_keys.end()) return FALSE;
    removed = *it;
    s.hot_keys.erase(it);
    grabber = s.grabber;
  }
  if (grabber) grabber(removed.modifiers & ~MOD_NOREPEAT, removed.vk, false);
  return TRUE;
}
