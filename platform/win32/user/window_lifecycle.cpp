// Creating and destroying windows.
#include <algorithm>

#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Builds windows and takes them apart in the message order that programs rely on. Creation checks
// its arguments, enters the window in the table and its sibling list under the user lock, and only
// then sends the creation messages, so a handler can already use the handle. Destruction first
// marks the whole subtree, then sends WM_DESTROY from the top down and WM_NCDESTROY from the
// bottom up, removing each window after its last message. Any message may destroy the window being
// worked on, which is why it is looked up again between steps.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// Inserts a top-level window at the top of its band (topmost windows first).
void InsertTopLevelLocked(Window* w) {
  std::vector<HWND>& tops = DesktopLocked()->children;
  auto pos = tops.begin();
  // A topmost window goes straight to the front. A normal one skips the leading topmost windows:
  // into [T1, T2, N1] it is inserted at index 2.
  if (!(w->ex_style & WS_EX_TOPMOST)) {
    while (pos != tops.end()) {
      Window* other = FindWindowLocked(*pos);
      if (!other || !(other->ex_style & WS_EX_TOPMOST)) break;
      ++pos;
    }
  }
  tops.insert(pos, w->hwnd);
}

// Pre-order (parents first) for WM_DESTROY and post-order (children first) for WM_NCDESTROY.
void CollectDestroyOrder(HWND hwnd, std::vector<HWND>* top_down, std::vector<HWND>* bottom_up) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    // Set on the whole subtree before any message goes out, so a handler that calls DestroyWindow
    // on one of these windows is refused instead of starting a second teardown.
    w->destroying = true;
    top_down->push_back(hwnd);
    children = w->children;
  }
  // Works on a copy with the lock released, because each recursive call takes the lock itself. For
  // A with children B and C, and D inside B, the orders are A, B, D, C and D, B, C, A.
  for (HWND child : children) CollectDestroyOrder(child, top_down, bottom_up);
  bottom_up->push_back(hwnd);
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  std::shared_ptr<ThreadQueue> queue = CurrentQueuePtr();
  auto w = std::make_shared<Window>();
  {
    std::lock_guard<std::mutex> lock(UserLock());
    // The class and parent checks come before anything is registered, so a failure here leaves
    // nothing to undo.
    std::shared_ptr<WndClass> cls = FindClassLocked(class_name);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    bool message_only = parent == HWND_MESSAGE;
    Window* parent_window = nullptr;
    if (parent && !message_only) {
      parent_window = FindWindowLocked(parent);
      if (!parent_window || parent_window->dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    if ((style & WS_CHILD) && !parent_window && !message_only) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    w->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(platform::kernel::AllocateId()));
    w->thread_id = queue->thread_id;
    w->queue = queue;
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    w->style = style & ~static_cast<DWORD>(WS_VISIBLE);  // shown after WM_CREATE
    w->ex_style = ex_style;
    w->instance = instance;
    w->message_only = message_only;
    w->text = window_name ? window_name : L"";
    if (cls->info.cbWndExtra > 0) w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
    // WS_CHILD with the desktop as parent still makes a top-level window, as does a parent without
    // WS_CHILD.
    const bool child = (style & WS_CHILD) && parent_window && !parent_window->is_desktop;
    if (child) {
      w->parent = parent;
      // For a child the menu argument carries its control id.
      w->control_id = reinterpret_cast<LONG_PTR>(menu);
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    } else {
      // The owner is the root of the given parent, so naming a button as parent makes its
      // top-level window the owner.
      if (parent_window && !parent_window->is_desktop) w->owner = RootLocked(parent);
      if (x == CW_USEDEFAULT) x = y = 0;
      // A default width replaces the height too: CW_USEDEFAULT with a height of 200 gives 800x600.
      if (width == CW_USEDEFAULT) {
        width = kDefaultWidth;
        height = kDefaultHeight;
      }
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // Gives a later restore a valid rectangle even if the window is never moved.
    w->restore_rect = w->rect;
    // Balanced by the decrement in RemoveWindowLocked.
    ++cls->windows;
    AddWindowLocked(w);
    if (child) {
      parent_window->children.insert(parent_window->children.begin(), w->hwnd);
    } else if (message_only) {
      MessageWindowsLocked().insert(MessageWindowsLocked().begin(), w->hwnd);
    } else {
      InsertTopLevelLocked(w.get());
    }
  }

  HWND hwnd = w->hwnd;
  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent == HWND_MESSAGE ? nullptr : parent;
  // Taken from the stored rectangle, so handlers see resolved numbers rather than CW_USEDEFAULT.
  // The style is the requested one and can include WS_VISIBLE, which the window itself does not
  // have yet.
  cs.cx = w->rect.right - w->rect.left;
  cs.cy = w->rect.bottom - w->rect.top;
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;

  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    // Refused before it existed: only WM_NCDESTROY follows.
    {
      std::lock_guard<std::mutex> lock(UserLock());
      w->destroying = true;
    }
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    RunDestroyedObservers(hwnd);
    // `w` is a shared pointer held by this function, so the thread id stays readable even if a
    // handler removed the window.
    DropWindowMessages(hwnd, w->thread_id);
    std::lock_guard<std::mutex> lock(UserLock());
    RemoveWindowLocked(hwnd);
    return nullptr;
  }
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // By now the window counts as created, so it gets the full teardown, including WM_DESTROY.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT rc;
  GetClientRect(hwnd, &rc);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  {
    POINT pos{0, 0};
    {
      std::lock_guard<std::mutex> lock(UserLock());
      if (Window* live = FindWindowLocked(hwnd)) pos = POINT{live->rect.left, live->rect.top};
    }
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(pos.x, pos.y));
  }
  if (style & WS_VISIBLE) {
    int command = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                  : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                  : (ex_style & WS_EX_NOACTIVATE) ? SW_SHOWNA
                                                  : SW_SHOW;
    {
      std::lock_guard<std::mutex> lock(UserLock());
      // Cleared so ShowWindow finds a window in its normal state, saves the current rectangle for
      // a later restore and sets the bit itself.
      if (Window* live = FindWindowLocked(hwnd)) live->style &= ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
    }
    ShowWindow(hwnd, command);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->is_desktop || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Only the thread that created a window may destroy it.
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return FALSE;  // already on its way out
    // Handles are collected first, because destroying a window takes the lock again and changes
    // this list.
    for (HWND top : DesktopLocked()->children) {
      Window* other = FindWindowLocked(top);
      if (other && other->owner == hwnd && !other->destroying) owned.push_back(top);
    }
  }
  // 1. Owned windows go first.
  for (HWND top : owned) DestroyWindow(top);

  std::vector<HWND> top_down, bottom_up;
  CollectDestroyOrder(hwnd, &top_down, &bottom_up);
  ForgetWindowFocusState(hwnd);
  {
    std::lock_guard<std::mutex> lock(UserLock());
    if (Window* w = FindWindowLocked(hwnd)) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  }
  // 2. WM_DESTROY top-down.
  for (HWND each : top_down) SendMessageW(each, WM_DESTROY, 0, 0);
  // 3. WM_NCDESTROY bottom-up, each window dropped right after its own.
  for (HWND each : bottom_up) {
    SendMessageW(each, WM_NCDESTROY, 0, 0);
    DWORD thread_id = 0;
    {
      std::lock_guard<std::mutex> lock(UserLock());
      Window* w = FindWindowLocked(each);
      // A handler may already have removed this window; the rest of the list still has to be
      // processed.
      if (!w) continue;
      thread_id = w->thread_id;
    }
    // Observers run without the lock while the handle is still in the table, so they can look the
    // window up.
    RunDestroyedObservers(each);
    // 4. Queued messages, timers and props go with it.
    DropWindowMessages(each, thread_id);
    std::lock_guard<std::mutex> lock(UserLock());
    // The lock taken just above is released at the end of each round, before the next window's
    // message is sent.
    RemoveWindowLocked(each);
  }
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && !w->dead ? TRUE : FALSE;
}

BOOL WINAPI IsWindowUnicode(HWND hwnd) { return IsWindow(hwnd); }
