// The window table, the window tree, paint flags and destroy observers.
#include <algorithm>
#include <cwctype>
#include <unordered_map>

#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Owns the windows and answers questions about the tree they form. One map holds them by handle,
// while parent, owner and child links are plain handles that are looked up on each use, so a
// removed window is simply not found. Functions ending in Locked expect the caller to hold the
// user lock, which is not recursive; the others take it themselves. Adding and removing a window
// keeps the sibling lists, class counts, paint counts and queue state in step.
struct Table {
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  std::shared_ptr<Window> desktop;
  std::vector<HWND> message_windows;
};

// Built on first use and never deleted, so windows can still be looked up while static objects are
// destroyed at exit. The desktop is also in the map, which lets its handle be found like any
// other.
Table& TheTable() {
  static Table* table = [] {
    auto* t = new Table;
    t->desktop = std::make_shared<Window>();
    t->desktop->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(platform::kernel::AllocateId()));
    t->desktop->is_desktop = true;
    t->desktop->style = WS_VISIBLE;
    t->windows.emplace(reinterpret_cast<uintptr_t>(t->desktop->hwnd), t->desktop);
    return t;
  }();
  return *table;
}

// Separate from the user lock, so registering an observer does not contend with window lookups.
std::mutex g_observer_mu;
std::vector<WindowDestroyedFn>& Observers() {
  static auto* observers = new std::vector<WindowDestroyedFn>;
  return *observers;
}

void DefaultPaint(HWND hwnd) { SetNeedsPaint(hwnd, false); }
std::atomic<DefaultPaintFn> g_default_paint{&DefaultPaint};

}  // namespace

std::mutex& UserLock() {
  static std::mutex* mu = new std::mutex;
  return *mu;
}

// The pointer is good only while the lock is held, because removal may free the window. Callers
// that need a live window must check `dead` themselves.
Window* FindWindowLocked(HWND hwnd) {
  Table& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second.get();
}

// The shared pointer keeps the object alive after the lock is released, although the window may be
// removed meanwhile.
std::shared_ptr<Window> FindWindowShared(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Table& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == t.windows.end() ? nullptr : it->second;
}

Window* DesktopLocked() { return TheTable().desktop.get(); }

std::vector<HWND>& MessageWindowsLocked() { return TheTable().message_windows; }

std::vector<HWND>& SiblingsLocked(Window* w) {
  if (w->parent) {
    // If the parent is no longer in the table, the window falls through to the lists of parentless
    // windows.
    if (Window* parent = FindWindowLocked(w->parent)) return parent->children;
  }
  return w->message_only ? TheTable().message_windows : TheTable().desktop->children;
}

// Lifts the windows owned by `owner`, directly or through a chain, to just in front of it. With P
// owned by O, [A, O, X, P] becomes [A, P, O, X]. Several lifted windows keep their order among
// themselves.
void KeepOwnedAboveOwnerLocked(HWND owner) {
  Window* o = FindWindowLocked(owner);
  if (!o || o->parent || o->message_only || o->is_desktop) return;
  std::vector<HWND>& tops = TheTable().desktop->children;
  const bool topmost = (o->ex_style & WS_EX_TOPMOST) != 0;
  auto owned_by = [owner](Window* w) {
    // Bounded: an owner chain is short, and a cycle must not hang the lock's holder.
    for (int depth = 0; w && w->owner && depth < 64; ++depth) {
      if (w->owner == owner) return true;
      w = FindWindowLocked(w->owner);
    }
    return false;
  };
  std::vector<HWND> lifted;
  for (HWND h : tops) {
    Window* w = FindWindowLocked(h);
    // A topmost owned window of a plain owner is above it already, in its own band.
    if (w && h != owner && owned_by(w) && ((w->ex_style & WS_EX_TOPMOST) != 0) == topmost) lifted.push_back(h);
  }
  if (lifted.empty()) return;
  tops.erase(std::remove_if(tops.begin(), tops.end(),
                            [&](HWND h) { return std::find(lifted.begin(), lifted.end(), h) != lifted.end(); }),
             tops.end());
  // The owner is searched for again, because the erase has shifted the list.
  tops.insert(std::find(tops.begin(), tops.end(), owner), lifted.begin(), lifted.end());
}

// A window is not its own descendant. Only parent links count, not ownership.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  while (w && w->parent) {
    if (w->parent == ancestor) return true;
    w = FindWindowLocked(w->parent);
  }
  return false;
}

// Returns the window itself when it has no parent, and null for the desktop or an unknown handle.
HWND RootLocked(HWND hwnd) {
  Window* w = FindWindowLocked(hwnd);
  if (!w || w->is_desktop) return nullptr;
  while (w->parent) {
    Window* parent = FindWindowLocked(w->parent);
    if (!parent) break;
    w = parent;
  }
  return w->hwnd;
}

// One hidden ancestor hides the whole subtree, and a parent link that leads nowhere also counts as
// hidden.
bool IsVisibleLocked(Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
    w = FindWindowLocked(w->parent);
  }
  return false;
}

// Sums the corners up the chain: a child at (10, 5) in a window at (100, 100) gives (110, 105).
POINT ScreenOriginLocked(Window* w) {
  POINT origin{0, 0};
  while (w && !w->is_desktop) {
    origin.x += w->rect.left;
    origin.y += w->rect.top;
    w = w->parent ? FindWindowLocked(w->parent) : nullptr;
  }
  return origin;
}

void AddWindowLocked(std::shared_ptr<Window> w) {
  TheTable().windows.emplace(reinterpret_cast<uintptr_t>(w->hwnd), std::move(w));
}

void RemoveWindowLocked(HWND hwnd) {
  Table& t = TheTable();
  auto it = t.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == t.windows.end()) return;
  // Keeps the window alive after the map entry is erased, since the queue cleanup below still
  // reads it.
  std::shared_ptr<Window> w = it->second;
  std::vector<HWND>& siblings = SiblingsLocked(w.get());
  siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  // Orphaned children (possible only when threads die out of order) become unreachable.
  for (HWND child : w->children) {
    if (Window* c = FindWindowLocked(child)) c->parent = nullptr, c->dead = true;
  }
  for (auto& [key, other] : t.windows) {
    // Clears the link so no remaining window names an owner that is gone.
    if (other->owner == hwnd) other->owner = nullptr;
  }
  // A window removed while waiting for a paint must give back its share of the count.
  if (w->needs_paint.exchange(false)) SetPaintWindowsDelta(w.get(), false);
  if (w->cls) --w->cls->windows;
  // Tells holders of a shared pointer that the window is gone.
  w->dead = true;
  t.windows.erase(it);
  if (w->queue) {
    ThreadQueue& q = *w->queue;
    if (q.focus == hwnd) q.focus = nullptr;
    if (q.active == hwnd) q.active = nullptr;
    if (q.capture == hwnd) q.capture = nullptr;
  }
}

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead || w->is_desktop) return 0;
    // Copied under the lock and called after its release, so the procedure can call window
    // functions itself.
    proc = w->proc;
  }
  return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

void RunDestroyedObservers(HWND hwnd) {
  std::vector<WindowDestroyedFn> observers;
  {
    std::lock_guard<std::mutex> lock(g_observer_mu);
    // A copy is run, so an observer may register another without blocking on the mutex; the new
    // one is first called for the next window.
    observers = Observers();
  }
  for (WindowDestroyedFn fn : observers) fn(hwnd);
}

void AddWindowDestroyedObserver(WindowDestroyedFn fn) {
  std::lock_guard<std::mutex> lock(g_observer_mu);
  Observers().push_back(fn);
}

void SetNeedsPaint(HWND hwnd, bool needs) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || w->is_desktop) return;
  // The count moves only when the flag really flips, so repeated calls with the same value change
  // nothing.
  if (w->needs_paint.exchange(needs) != needs) SetPaintWindowsDelta(w, needs);
}

bool NeedsPaint(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  return w && w->needs_paint.load();
}

// Null brings back the built-in handler, so the stored pointer can be called without a check.
void SetDefaultPaintHandler(DefaultPaintFn fn) { g_default_paint.store(fn ? fn : &DefaultPaint); }

void RunDefaultPaint(HWND hwnd) { g_default_paint.load()(hwnd); }

size_t LiveWindowCount() {
  std::lock_guard<std::mutex> lock(UserLock());
  return TheTable().windows.size() - 1;  // the desktop does not count
}

// Compares one character at a time after towlower, so strings of different length never match.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

}  // namespace platform::user
