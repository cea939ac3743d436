// Window longs, props, text, lookup by class/name and the tree queries.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Reads and edits window records that live in one table guarded by UserLock. Each lookup by handle
// happens under that lock, and the Window pointer it yields is used only while the lock is held.
// The lock is not recursive, so functions that send messages or run callbacks release it first and
// then work from copied handles, checking again that a window still exists. Text goes through
// window messages instead of touching the stored string, and style changes are split into two
// locked steps with a message on either side.
std::wstring PropKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

// The sign test comes first because a negative index would turn into a huge size_t. With 30 extra
// bytes, an 8-byte value fits at index 22 (22 + 8 = 30) but not at 23.
bool ExtraRange(Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// Returns a copy in z-order, so callers can run callbacks without the lock while windows come and
// go.
std::vector<HWND> TopLevelSnapshot(bool include_message_only) {
  std::lock_guard<std::mutex> lock(UserLock());
  std::vector<HWND> out = DesktopLocked()->children;
  if (include_message_only) {
    out.insert(out.end(), MessageWindowsLocked().begin(), MessageWindowsLocked().end());
  }
  return out;
}

// Parents come before their own children, and siblings keep z-order: if A holds B and C, and B
// holds D, the result for A is B, D, C. A itself is not included. The caller holds UserLock
// through the whole recursion.
void DescendantsLocked(HWND hwnd, std::vector<HWND>* out) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) return;
  for (HWND child : w->children) {
    out->push_back(child);
    DescendantsLocked(child, out);
  }
}

bool IsLiveLocked(Window* w) { return w && !w->dead; }

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LONG_PTR WINAPI GetWindowLongPtrW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->control_id;
    // Going through LONG sign-extends the style, so 0x80000000 reads as a negative number where
    // LONG_PTR is 64 bits wide.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->ex_style));
    case GWLP_USERDATA: return w->user_data;
    default:
      if (ExtraRange(w, index, sizeof(LONG_PTR))) {
        LONG_PTR value;
        // The index is a byte offset with no alignment demanded, hence a copy instead of a pointer
        // cast.
        std::memcpy(&value, w->extra.data() + index, sizeof(value));
        return value;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Most indexes are swapped inside the first locked block. The two style indexes are only noted
// there and are stored further down, after the window has had a chance to alter the new value.
LONG_PTR WINAPI SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  DWORD old_style = 0, new_style = 0;
  int style_kind = 0;
  LONG_PTR old = 0;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->is_desktop) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Zero can be a genuine old value, so the error is cleared to let a caller tell that case from
    // a failure.
    SetLastError(ERROR_SUCCESS);
    switch (index) {
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
      case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
      case GWLP_HWNDPARENT: {
        // For a top-level window this is its owner; children change parents with SetParent.
        old = reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        if (!w->parent) {
          HWND owner = reinterpret_cast<HWND>(value);
          // Owners are top-level windows: a child handle passed here is replaced by its root.
          w->owner = owner ? RootLocked(owner) : nullptr;
          // If the given handle lies inside this very window, its root is the window itself, and
          // the owner is cleared so that it does not own itself.
          if (w->owner == hwnd) w->owner = nullptr;
        }
        break;
      }
      case GWLP_ID:
        old = w->control_id;
        w->control_id = value;
        break;
      case GWL_STYLE:
        old = static_cast<LONG>(w->style);
        old_style = w->style;
        new_style = static_cast<DWORD>(value);
        style_kind = GWL_STYLE;
        break;
      case GWL_EXSTYLE:
        old = static_cast<LONG>(w->ex_style);
        old_style = w->ex_style;
        new_style = static_cast<DWORD>(value);
        style_kind = GWL_EXSTYLE;
        break;
      case GWLP_USERDATA:
        old = w->user_data;
        w->user_data = value;
        break;
      default:
        if (ExtraRange(w, index, sizeof(LONG_PTR))) {
          std::memcpy(&old, w->extra.data() + index, sizeof(old));
          std::memcpy(w->extra.data() + index, &value, sizeof(value));
          break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
  }
  // Both style indexes are nonzero, so zero means that no style change is pending.
  if (style_kind) {
    STYLESTRUCT ss{old_style, new_style};
    // The handler receives a pointer to ss and may edit styleNew; whatever it leaves there is what
    // gets stored. UserLock must be free here because the window procedure can call back into
    // these functions.
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(style_kind), reinterpret_cast<LPARAM>(&ss));
    {
      std::lock_guard<std::mutex> lock(UserLock());
      // The earlier pointer cannot be reused: the handler may have destroyed the window while the
      // lock was free.
      Window* w = FindWindowLocked(hwnd);
      if (!w) return old;
      if (style_kind == GWL_STYLE) {
        w->style = ss.styleNew;
      } else {
        DWORD topmost = w->ex_style & WS_EX_TOPMOST;  // the band changes only via SetWindowPos
        // The topmost bit is taken from the window and the rest from the request: a current 0x88
        // with a request of 0 leaves 0x08.
        w->ex_style = (ss.styleNew & ~static_cast<DWORD>(WS_EX_TOPMOST)) | topmost;
      }
      // Restores the old value in case the first handler wrote over it, before the same struct
      // goes out again.
      ss.styleOld = old_style;
    }
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(style_kind), reinterpret_cast<LPARAM>(&ss));
  }
  return old;
}

// Extra bytes are read here as four bytes instead of through the pointer-sized call, whose range
// check is stricter. With 8 extra bytes, index 4 is valid here (4 + 4 = 8), while a 64-bit read
// there would need 12.
LONG WINAPI GetWindowLongW(HWND hwnd, int index) {
  if (index >= 0) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || !ExtraRange(w, index, sizeof(LONG))) {
      SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    LONG value;
    std::memcpy(&value, w->extra.data() + index, sizeof(value));
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG WINAPI SetWindowLongW(HWND hwnd, int index, LONG value) {
  if (index >= 0) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || !ExtraRange(w, index, sizeof(LONG))) {
      SetLastError(w ? ERROR_INVALID_INDEX : ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof(old));
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  // Styles are bit masks and are widened without a sign; other values keep theirs, so -1 stored as
  // user data stays -1 at full width.
  LONG_PTR wide = (index == GWL_STYLE || index == GWL_EXSTYLE)
                      ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                      : static_cast<LONG_PTR>(value);
  // Takes UserLock itself, so this path must arrive without it.
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, wide));
}

LRESULT WINAPI CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!IsLiveLocked(w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Windows in the table all belong to this process, so its own pid is the answer for each of
  // them.
  if (process_id) *process_id = static_cast<DWORD>(getpid());
  return w->thread_id;
}

BOOL WINAPI SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  if (!name) return FALSE;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!IsLiveLocked(w)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // An integer atom becomes text, so atom 5 and the string "#5" name the same property.
  std::wstring key = PropKey(name);
  for (auto& [k, v] : w->props) {
    if (EqualsNoCase(k, key)) {
      // Setting an existing name replaces the handle in place. The previous handle is neither
      // returned nor released, so a caller that owns it must fetch it first.
      v = data;
      return TRUE;
    }
  }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND hwnd, LPCWSTR name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  // The dead flag is not tested here, unlike in SetPropW, so properties can still be read for as
  // long as the lookup finds the window.
  if (!w) return nullptr;
  std::wstring key = PropKey(name);
  for (auto& [k, v] : w->props) {
    if (EqualsNoCase(k, key)) return v;
  }
  return nullptr;
}

HANDLE WINAPI RemovePropW(HWND hwnd, LPCWSTR name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) return nullptr;
  std::wstring key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (EqualsNoCase(it->first, key)) {
      HANDLE data = it->second;
      w->props.erase(it);
      // Ownership of whatever the handle refers to stays with the caller; only the entry is
      // removed.
      return data;
    }
  }
  return nullptr;
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window procedure decides what to do with the text, and a null pointer reaches it as an
  // empty string.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int max_count) {
  if (!buffer || max_count <= 0) return 0;
  // Terminated before any check that can fail, so the caller finds an empty string, not stale
  // text, after an invalid handle.
  buffer[0] = 0;
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(max_count),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND WINAPI FindWindowExW(HWND parent, HWND child_after, LPCWSTR class_name, LPCWSTR window_name) {
  std::lock_guard<std::mutex> lock(UserLock());
  std::vector<HWND> candidates;
  // A null parent searches ordinary top-level windows only; message-only windows are found by
  // passing HWND_MESSAGE.
  if (!parent || parent == DesktopLocked()->hwnd) {
    candidates = DesktopLocked()->children;
  } else if (parent == HWND_MESSAGE) {
    candidates = MessageWindowsLocked();
  } else {
    Window* p = FindWindowLocked(parent);
    if (!p) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    candidates = p->children;
  }
  auto it = candidates.begin();
  // The search resumes just below child_after, which lets a caller walk through all matches by
  // passing back the last result. A handle that is not in this list ends the search with null.
  if (child_after) {
    it = std::find(candidates.begin(), candidates.end(), child_after);
    if (it == candidates.end()) return nullptr;
    ++it;
  }
  std::shared_ptr<WndClass> wanted;
  if (class_name) {
    // The class is resolved once, so the loop can compare pointers, and an atom or a name in any
    // letter case works alike. An unregistered class cannot have a match.
    wanted = FindClassLocked(class_name);
    if (!wanted) return nullptr;
  }
  for (; it != candidates.end(); ++it) {
    Window* w = FindWindowLocked(*it);
    if (!IsLiveLocked(w)) continue;
    if (wanted && w->cls != wanted) continue;
    // A null title matches everything, while an empty one matches only windows without text.
    if (window_name && !EqualsNoCase(w->text, window_name)) continue;
    return *it;
  }
  return nullptr;
}

HWND WINAPI FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  return FindWindowExW(nullptr, nullptr, class_name, window_name);
}

HWND WINAPI GetDesktopWindow() {
  std::lock_guard<std::mutex> lock(UserLock());
  return DesktopLocked()->hwnd;
}

HWND WINAPI GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (w->parent) return w->parent;
  // A popup's "parent" is its owner, as on Windows.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || w->is_desktop) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // The desktop counts as the parent of a top-level window, but message-only windows have
      // none.
      return w->parent ? w->parent : (w->message_only ? nullptr : DesktopLocked()->hwnd);
    case GA_ROOT:
      return RootLocked(hwnd);
    case GA_ROOTOWNER: {
      HWND root = RootLocked(hwnd);
      // The step limit keeps a loop of owners from spinning forever with UserLock held.
      for (int guard = 0; guard < 1000; ++guard) {
        Window* r = FindWindowLocked(root);
        if (!r || !r->owner) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // The desktop has children but no siblings, so it must leave before the sibling list is asked
  // for.
  if (w->is_desktop) return nullptr;
  std::vector<HWND>& siblings = SiblingsLocked(w);
  // Lists run from topmost to bottommost, so "next" means lower. For A, B, C the next of A is B,
  // and its previous is null.
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  // GetDesktopWindow has released UserLock by the time GetWindow takes it.
  return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lock(UserLock());
  return IsDescendantLocked(parent, hwnd) ? TRUE : FALSE;
}

// Every check runs before the first change, so a failed call leaves the tree as it was. Returns
// the former parent, with the desktop standing in for a top-level or message-only window.
HWND WINAPI SetParent(HWND child, HWND new_parent) {
  HWND old_parent;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(child);
    if (!w || w->is_desktop || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    Window* p = nullptr;
    bool to_message = new_parent == HWND_MESSAGE;
    if (new_parent && !to_message) {
      p = FindWindowLocked(new_parent);
      if (!p || p->dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (new_parent == child || IsDescendantLocked(child, new_parent)) {
        SetLastError(ERROR_INVALID_PARAMETER);  // would make a cycle
        return nullptr;
      }
      // Top-level windows store a null parent, not the desktop's handle.
      if (p->is_desktop) p = nullptr;
    }
    old_parent = w->parent ? w->parent : DesktopLocked()->hwnd;
    std::vector<HWND>& old_siblings = SiblingsLocked(w);
    // Removing first keeps the child from being listed twice when the new parent is the old one;
    // the call then just moves it to the top.
    old_siblings.erase(std::remove(old_siblings.begin(), old_siblings.end(), child), old_siblings.end());
    w->message_only = to_message;
    if (p) {
      w->parent = p->hwnd;
      // A window with a parent has no owner; one that becomes top-level keeps the owner field it
      // had.
      w->owner = nullptr;
      p->children.insert(p->children.begin(), child);
    } else {
      w->parent = nullptr;
      std::vector<HWND>& list = to_message ? MessageWindowsLocked() : DesktopLocked()->children;
      list.insert(list.begin(), child);
    }
  }
  return old_parent;
}

// Handles are gathered under the lock and the callback runs without it, so it may create or
// destroy windows freely. Windows created meanwhile are not visited, and stopping early still
// returns TRUE.
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    DescendantsLocked(parent ? parent : DesktopLocked()->hwnd, &all);
  }
  for (HWND hwnd : all) {
    // An earlier callback may have destroyed this window.
    if (!IsWindow(hwnd)) continue;
    if (!proc(hwnd, lParam)) break;
  }
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  for (HWND hwnd : TopLevelSnapshot(false)) {
    if (!IsWindow(hwnd)) continue;
    if (!proc(hwnd, lParam)) break;
  }
  return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  bool any = false;
  for (HWND hwnd : TopLevelSnapshot(false)) {
    // Also filters out windows destroyed since the snapshot, since those report thread 0.
    if (GetWindowThreadProcessId(hwnd, nullptr) != thread_id) continue;
    // Set before the callback runs, so the result says whether the thread had a window, not
    // whether the callback let the walk finish.
    any = true;
    if (!proc(hwnd, lParam)) break;
  }
  return any ? TRUE : FALSE;
}

int WINAPI GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID)); }

HWND WINAPI GetDlgItem(HWND parent, int id) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* p = FindWindowLocked(parent);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  for (HWND child : p->children) {
    Window* c = FindWindowLocked(child);
    // Only direct children are searched, and when ids repeat the one highest in z-order wins.
    if (c && !c->dead && c->control_id == id) return child;
  }
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

// Windows here have no frame, so the window rectangle equals the client rectangle and the input is
// left unchanged.
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD, BOOL) { return rect ? TRUE : FALSE; }
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }
