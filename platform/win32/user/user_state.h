// Internal state of the window layer: window objects, classes and per-thread queues.
//
// Locking: one process-wide mutex (UserLock) guards the window table, the tree, classes and
// every Window field except `needs_paint`; each ThreadQueue has its own mutex for its FIFOs.
// Order: UserLock before a queue mutex, never the reverse. No window procedure, hook or
// observer is ever called with either lock held.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/win32/user/window_hooks.h"

namespace platform::user {

struct ThreadQueue;

// A registered window class.
struct WndClass {
  ATOM atom = 0;
  std::wstring name;
  WNDCLASSEXW info{};
  std::wstring menu_name;
  int windows = 0;  // live windows of this class
};

// An in-process window. Rect is in the parent's client coordinates (screen coordinates for
// top-level windows); there is no non-client area.
struct Window {
  HWND hwnd = nullptr;
  DWORD thread_id = 0;
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  LONG_PTR user_data = 0;
  LONG_PTR control_id = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // null for top-level and message-only windows
  HWND owner = nullptr;
  bool message_only = false;
  bool is_desktop = false;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};
  RECT restore_rect{};
  bool restore_maximized = false;
  std::wstring text;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  std::vector<BYTE> extra;
  std::atomic<bool> needs_paint{false};
  bool destroying = false;
  bool dead = false;
};

struct QueuedMessage {
  MSG msg;
  ULONG_PTR extra_info;
  std::wstring text;  // characters the router attached to a key press
};

// A message sent to another thread, waiting to be served there.
struct SentRecord {
  // kCompleting: the one thread that won the reply is writing `result`.
  enum State { kPending, kRunning, kCompleting, kDone, kAbandoned };
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  std::shared_ptr<platform::kernel::ThreadWaiter> sender;  // null: nobody waits for the reply
  std::atomic<int> state{kPending};
  LRESULT result = 0;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  TIMERPROC proc;
  uint64_t due;
  bool noticed;  // already reported as new in the queue status
};

// A thread's message queue. The FIFOs and flags are guarded by `mu`; the fields below
// "owner thread only" are touched only by the owning thread; focus/active/capture are
// guarded by UserLock.
struct ThreadQueue {
  DWORD thread_id = 0;
  std::shared_ptr<platform::kernel::ThreadWaiter> waiter;

  std::mutex mu;
  std::deque<std::shared_ptr<SentRecord>> sent;
  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  bool quit = false;
  int quit_code = 0;
  std::vector<Timer> timers;
  DWORD new_bits = 0;  // QS_ bits arrived since the last Get/Peek/status/wait
  bool alive = true;
  uint64_t failed_posts = 0;
  std::atomic<int> paint_windows{0};

  // Owner thread only.
  BYTE keys[256] = {};
  ULONG_PTR last_extra = 0;
  DWORD last_time = 0;
  POINT last_pt{};
  std::wstring last_key_text;
  MSG last_key_msg{};
  std::vector<std::shared_ptr<SentRecord>> serving;

  // UserLock.
  HWND focus = nullptr;
  HWND active = nullptr;
  // Written under UserLock; GetCapture reads it without (the router asks on every move).
  std::atomic<HWND> capture{nullptr};
};

constexpr size_t kPostedCap = 100000;

std::mutex& UserLock();

// The calling thread's queue (created on first use).
ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueuePtr();

// Window table. REQUIRES: UserLock held.
Window* FindWindowLocked(HWND hwnd);
std::shared_ptr<Window> FindWindowShared(HWND hwnd);  // takes UserLock itself
Window* DesktopLocked();
std::vector<HWND>& SiblingsLocked(Window* w);
// Puts the top-level windows that |owner| owns, directly or through other owned windows, right
// above it in their present order: an owned window never sits under its owner, so a raised owner
// does not cover the question it asked or the notice it shows.
void KeepOwnedAboveOwnerLocked(HWND owner);
std::vector<HWND>& MessageWindowsLocked();
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
HWND RootLocked(HWND hwnd);
bool IsVisibleLocked(Window* w);
POINT ScreenOriginLocked(Window* w);  // screen position of the window's top-left corner
// WindowFromPoint's walk in one lock round. REQUIRES: UserLock held and no window region
// (display::AnyWindowRegion() false): regions are asked with no lock held.
HWND WindowFromPointLocked(POINT point);
void AddWindowLocked(std::shared_ptr<Window> w);
void RemoveWindowLocked(HWND hwnd);

// Calls the window procedure of `hwnd` on this thread (no lock held). 0 for a dead window.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queue helpers.
void NotifyQueue(ThreadQueue& q);
void DropWindowMessages(HWND hwnd, DWORD thread_id);
void ServeSentMessages(ThreadQueue& q);
void RunDestroyedObservers(HWND hwnd);
void SetPaintWindowsDelta(Window* w, bool needs);  // keeps the queue's paint count
void RunDefaultPaint(HWND hwnd);
// Retrieves the class of a name or atom. REQUIRES: UserLock held.
std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name_or_atom);

// Activation/focus bookkeeping used by DestroyWindow and ShowWindow.
void ActivateWindow(HWND hwnd, WORD how);
void ForgetWindowFocusState(HWND hwnd);

// Text helpers.
std::wstring ClassNameKey(LPCWSTR name);  // lower-cased name or "#<atom>"
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace platform::user
