// Window classes (case-insensitive names, atoms) and registered window messages.
#include <algorithm>
#include <cwctype>
#include <map>

#include "platform/win32/user/user_state.h"
#include "platform/win32/user/window_hooks.h"

namespace platform::user {
namespace {

// Holds the registered classes in two maps, by lower-cased name and by atom, whose entries share
// the same object. Registering and unregistering update both maps together, and lookups pick one
// by whether the argument is a string or an integer atom. The table is guarded by UserLock, while
// registered window messages keep their own map and mutex. Windows point at the shared class
// object, so a change made through one window shows in class queries on the others.
struct ClassTable {
  std::map<std::wstring, std::shared_ptr<WndClass>> by_key;  // lower-cased name
  std::map<ATOM, std::shared_ptr<WndClass>> by_atom;
  // The built-in tooltip class takes the first value, so the first class a program registers gets
  // 0xC001.
  ATOM next_atom = 0xC000;
};

std::wstring Lower(const std::wstring& s) {
  std::wstring out = s;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
  return out;
}

// Built on first use and never freed, so it stays usable during process shutdown. Callers hold
// UserLock for whatever they do with the result.
ClassTable& Classes() {
  static ClassTable* table = [] {
    auto* t = new ClassTable;
    // The dialog class is built in.
    auto dialog = std::make_shared<WndClass>();
    dialog->name = L"#32770";
    // A fixed atom below 0xC000, outside the range where next_atom starts.
    dialog->atom = 32770;
    dialog->info.cbSize = sizeof(WNDCLASSEXW);
    dialog->info.lpfnWndProc = &DefWindowProcW;
    dialog->info.cbWndExtra = 30;  // DLGWINDOWEXTRA
    t->by_key[L"#32770"] = dialog;
    t->by_atom[dialog->atom] = dialog;
    auto tip = std::make_shared<WndClass>();
    tip->name = L"tooltips_class32";
    tip->atom = t->next_atom++;
    tip->info.cbSize = sizeof(WNDCLASSEXW);
    tip->info.lpfnWndProc = &TooltipWindowProc;
    tip->info.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    t->by_key[L"tooltips_class32"] = tip;
    t->by_atom[tip->atom] = tip;
    return t;
  }();
  return *table;
}

}  // namespace

// Returns null for an unknown class without setting an error; callers choose their own. The shared
// pointer keeps the class object alive even if it is removed from the table.
std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name_or_atom) {
  if (!name_or_atom) return nullptr;
  ClassTable& t = Classes();
  if (IS_INTRESOURCE(name_or_atom)) {
    auto it = t.by_atom.find(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name_or_atom)));
    return it == t.by_atom.end() ? nullptr : it->second;
  }
  auto it = t.by_key.find(Lower(name_or_atom));
  return it == t.by_key.end() ? nullptr : it->second;
}

std::wstring ClassNameKey(LPCWSTR name) {
  if (!name) return L"";
  // Atom 32770 becomes "#32770", the same key the dialog class has by name.
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
  return Lower(name);
}

}  // namespace platform::user

using namespace platform::user;

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // The name must be real text: an integer atom or an empty string is refused.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(UserLock());
  ClassTable& t = Classes();
  std::wstring key = Lower(wc->lpszClassName);
  // The key is the name alone, without the instance, so two modules cannot both register "Foo" and
  // "foo".
  if (t.by_key.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WndClass>();
  cls->name = wc->lpszClassName;
  cls->info = *wc;
  cls->info.lpszClassName = nullptr;  // our copy of the name lives in cls->name
  // A menu given as text is copied, as the caller's buffer may not outlive this call. An integer
  // id is not a pointer to text and stays in info.
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    cls->menu_name = wc->lpszMenuName;
    cls->info.lpszMenuName = nullptr;
  }
  cls->atom = t.next_atom++;
  t.by_key[key] = cls;
  t.by_atom[cls->atom] = cls;
  return cls->atom;
}

ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zero-filled, so hIconSm, which the older struct lacks, ends up null.
  WNDCLASSEXW ex{};
  ex.cbSize = sizeof(ex);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExW(&ex);
}

BOOL WINAPI UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  std::lock_guard<std::mutex> lock(UserLock());
  std::shared_ptr<WndClass> cls = FindClassLocked(class_name);
  // The dialog class cannot be removed; asking for it gives the same error as an unknown class.
  if (!cls || cls->name == L"#32770") {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The count covers live windows of the class, and one is enough to refuse.
  if (cls->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  ClassTable& t = Classes();
  // The local cls keeps the object, and with it the name and atom, alive while both maps drop
  // their references.
  t.by_key.erase(Lower(cls->name));
  t.by_atom.erase(cls->atom);
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE, LPCWSTR class_name, LPWNDCLASSEXW wc) {
  std::lock_guard<std::mutex> lock(UserLock());
  std::shared_ptr<WndClass> cls = FindClassLocked(class_name);
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = cls->info;
  // Registration stores cbSize as the caller gave it, so the copy is set to the real size.
  wc->cbSize = sizeof(WNDCLASSEXW);
  wc->lpszClassName = cls->name.c_str();  // stays valid while the class is registered
  wc->lpszMenuName = cls->menu_name.empty() ? nullptr : cls->menu_name.c_str();
  // The atom is nonzero and therefore doubles as TRUE.
  return static_cast<BOOL>(cls->atom);
}

int WINAPI GetClassNameW(HWND hwnd, LPWSTR buffer, int max_count) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || !buffer || max_count <= 0) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The desktop gets its fixed name before its class pointer is considered.
  std::wstring name = w->is_desktop ? L"#32769" : (w->cls ? w->cls->name : L"");
  // One place is kept for the NUL: "#32770" with max_count 4 copies "#32", terminates at buffer[3]
  // and returns 3.
  int n = std::min<int>(static_cast<int>(name.size()), max_count - 1);
  std::copy(name.begin(), name.begin() + n, buffer);
  buffer[n] = 0;
  return n;
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const WNDCLASSEXW& info = w->cls->info;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(info.hbrBackground);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(info.hCursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(info.hIcon);
    case GCL_STYLE: return info.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(info.lpfnWndProc);
    case GCW_ATOM: return w->cls->atom;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

// Writes to the class object that its windows share, not to one window. The class procedure and
// the atom can be read with GetClassLongPtrW but are rejected here as invalid indexes.
ULONG_PTR WINAPI SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || !w->cls) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WNDCLASSEXW& info = w->cls->info;
  ULONG_PTR old = 0;
  switch (index) {
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<ULONG_PTR>(info.hbrBackground);
      info.hbrBackground = reinterpret_cast<HBRUSH>(value);
      break;
    case GCLP_HCURSOR:
      old = reinterpret_cast<ULONG_PTR>(info.hCursor);
      info.hCursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HICON:
      old = reinterpret_cast<ULONG_PTR>(info.hIcon);
      info.hIcon = reinterpret_cast<HICON>(value);
      break;
    case GCL_STYLE:
      old = info.style;
      info.style = static_cast<UINT>(value);
      break;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Separate from UserLock because message ids have nothing to do with the window tables.
  static std::mutex mu;
  static auto* messages = new std::map<std::wstring, UINT>;
  static UINT next = 0xC000;
  std::lock_guard<std::mutex> lock(mu);
  std::wstring key = Lower(name);
  auto it = messages->find(key);
  // The same name in any letter case yields the same id. Looking it up before the limit check
  // keeps known names working once the ids have run out.
  if (it != messages->end()) return it->second;
  // Ids run from 0xC000 to 0xFFFF, which is 16384 names. UINT is wider than 16 bits, so next can
  // reach 0x10000 and stop here instead of wrapping.
  if (next > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  UINT id = next++;
  (*messages)[key] = id;
  return id;
}
