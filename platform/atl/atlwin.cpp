#include "atlwin.h"

#include <string>
#include <unordered_map>

namespace ATL {

RECT CWindow::rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace internal {

namespace {
thread_local CMessageMap* tls_creating = nullptr;

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<HWND, CMessageMap*>& Table() {
  static auto* table = new std::unordered_map<HWND, CMessageMap*>();
  return *table;
}
}  // namespace

void SetCreatingObject(CMessageMap* object) { tls_creating = object; }

CMessageMap* TakeCreatingObject() {
  CMessageMap* object = tls_creating;
  tls_creating = nullptr;
  return object;
}

void RegisterWindowObject(HWND hwnd, CMessageMap* object) {
  std::lock_guard<std::mutex> lock(TableLock());
  Table()[hwnd] = object;
}

void UnregisterWindowObject(HWND hwnd, CMessageMap* object) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto it = Table().find(hwnd);
  if (it != Table().end() && it->second == object) Table().erase(it);
}

CMessageMap* LookupWindowObject(HWND hwnd) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto it = Table().find(hwnd);
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace internal

CWindowImplRoot::~CWindowImplRoot() {
  // The object forgets its window; it does not destroy it. A window that outlives its object
  // must not reach the freed object any more.
  if (m_hWnd) internal::UnregisterWindowObject(m_hWnd, this);
  m_hWnd = nullptr;
}

LRESULT CWindowImplRoot::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

ATOM CWindowImplRoot::RegisterClassOnce(CWndClassInfo& info) {
  std::call_once(info.once, [&info] {
    LPCWSTR name = info.className;
    if (!name || !*name) {
      // Classes declared without a name get a process-unique one.
      info.generatedName = L"ATL:" + std::to_wstring(reinterpret_cast<uintptr_t>(&info));
      name = info.generatedName.c_str();
      info.className = name;
    }
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = info.style;
    wc.lpfnWndProc = &CWindowImplRoot::WindowProc;
    wc.hInstance = nullptr;  // one executable: classes are process-wide
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(info.background + 1));
    wc.lpszClassName = name;
    info.atom = RegisterClassExW(&wc);
    if (info.atom == 0) {
      // Registered already (by an earlier object of another module of this process).
      WNDCLASSEXW existing = {};
      existing.cbSize = sizeof(existing);
      if (GetClassInfoExW(nullptr, name, &existing)) info.atom = 1;
    }
  });
  return info.atom;
}

HWND CWindowImplRoot::CreateImpl(LPCWSTR className, HWND hWndParent, _U_RECT rect,
                                 LPCWSTR szWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                                 LPVOID lpCreateParam) {
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  if (rect.m_lpRect && rect.m_lpRect != &rcDefault) {
    const RECT& r = *rect.m_lpRect;
    x = r.left;
    y = r.top;
    cx = r.right - r.left;
    cy = r.bottom - r.top;
  }
  internal::SetCreatingObject(this);
  HWND hwnd = ::CreateWindowExW(dwExStyle, className, szWindowName, dwStyle, x, y, cx,
                                cy, hWndParent,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)),
                                nullptr, lpCreateParam);
  // A creation that failed before the first message leaves the record behind.
  internal::TakeCreatingObject();
  return hwnd;
}

LRESULT CALLBACK CWindowImplRoot::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CMessageMap* map = internal::LookupWindowObject(hWnd);
  if (!map) {
    map = internal::TakeCreatingObject();
    if (!map) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    auto* root = static_cast<CWindowImplRoot*>(map);
    root->m_hWnd = hWnd;
    internal::RegisterWindowObject(hWnd, map);
  }
  auto* self = static_cast<CWindowImplRoot*>(map);

  MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
  const MSG* previous = self->m_pCurrentMsg;
  self->m_pCurrentMsg = &msg;
  LRESULT result = 0;
  BOOL handled = self->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, result, 0);
  if (!handled) result = self->DefWindowProc(uMsg, wParam, lParam);
  self->m_pCurrentMsg = previous;
  if (uMsg == WM_NCDESTROY) {
    internal::UnregisterWindowObject(hWnd, map);
    self->m_hWnd = nullptr;
    self->m_bFinalMessagePending = true;
  }
  // OnFinalMessage may delete the object, so it waits until the outermost message of the
  // window has returned (DestroyWindow called from a handler, or WM_CLOSE left to
  // DefWindowProc): nothing on the stack touches the object afterwards.
  if (self->m_bFinalMessagePending && !previous) {
    self->m_bFinalMessagePending = false;
    self->OnFinalMessage(hWnd);
  }
  return result;
}

}  // namespace ATL
