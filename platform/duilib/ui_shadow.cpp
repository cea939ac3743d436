/*
 * Keeps a click-through popup aligned with another window by subclassing that window. Create makes
 * the popup and swaps in OwnerProc, which passes messages on to the owner's own procedure and then
 * calls Update after moves, resizes and visibility changes; Update places or hides the popup, and
 * ShadowProc paints it. The two procedures find their object differently: OwnerProc through the
 * shared ShadowOwners map, ShadowProc through the popup's user data. Detach undoes both links.
 */
#include "ui_shadow.h"

#include <algorithm>
#include <map>

#include "ui_manager.h"

namespace DuiLib {

namespace {

constexpr wchar_t kShadowClass[] = L"wndshadow";

struct OwnerHook {
  CWndShadow* shadow = nullptr;
  WNDPROC original = nullptr;
};

// The subclassed owners. An owner whose procedure could not be given back keeps its entry
// (without shadow) so its messages still reach its own procedure.
std::map<HWND, OwnerHook>& ShadowOwners() {
  static std::map<HWND, OwnerHook> owners;
  return owners;
}

// `base` faded towards white by `share` of 255.
COLORREF ShadowBlend(COLORREF base, unsigned share) {
  // The share must stay within 255, or the unsigned result may wrap. For a channel of 0, share 0
  // gives 255, 51 gives 204 and 255 gives 0.
  const auto mix = [share](unsigned channel) { return 255 - (255 - channel) * share / 255; };
  return RGB(mix(GetRValue(base)), mix(GetGValue(base)), mix(GetBValue(base)));
}

}  // namespace

CWndShadow::~CWndShadow() { Detach(); }

bool CWndShadow::Initialize(HINSTANCE hInstance) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &CWndShadow::ShadowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = kShadowClass;
  registered = RegisterClassExW(&wc) != 0;
  return registered;
}

bool CWndShadow::Create(HWND hParentWnd) {
  if (m_hWnd != nullptr || hParentWnd == nullptr || !IsWindow(hParentWnd)) return false;
  auto found = ShadowOwners().find(hParentWnd);
  if (found != ShadowOwners().end() && found->second.shadow != nullptr) return false;
  if (!Initialize(nullptr)) return false;
  m_hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kShadowClass,
                           L"", WS_POPUP, 0, 0, 0, 0, hParentWnd, nullptr, nullptr, nullptr);
  if (m_hWnd == nullptr) return false;
  // Messages that arrive during CreateWindowExW come before this, so ShadowProc has to cope with a
  // null pointer.
  SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_hParent = hParentWnd;
  OwnerHook& hook = ShadowOwners()[hParentWnd];
  hook.shadow = this;
  // An entry kept by Detach still has OwnerProc in the window's chain. Installing it a second time
  // would store the later subclass as the original, and the two would call each other without end.
  if (hook.original == nullptr)
    hook.original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hParentWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndShadow::OwnerProc)));
  Update();
  return true;
}

void CWndShadow::Detach() {
  if (m_hParent != nullptr) {
    auto found = ShadowOwners().find(m_hParent);
    if (found != ShadowOwners().end()) {
      found->second.shadow = nullptr;
      // Give the owner its procedure back when nobody subclassed it after us.
      if (IsWindow(m_hParent) &&
          GetWindowLongPtrW(m_hParent, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CWndShadow::OwnerProc)) {
        SetWindowLongPtrW(m_hParent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.original));
        ShadowOwners().erase(found);
      }
    }
    m_hParent = nullptr;
  }
  if (m_hWnd != nullptr) {
    HWND hwnd = m_hWnd;
    // Cleared before DestroyWindow, so an Update set off by the destruction returns at once.
    // Windows destroys owned popups with their owner, hence the IsWindow test below.
    m_hWnd = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
}

bool CWndShadow::SetSize(int NewSize) {
  if (NewSize < 0 || NewSize > 20) return false;
  // Update hides the popup at size 0, which is also the initial value.
  m_nSize = NewSize;
  Update();
  return true;
}

bool CWndShadow::SetSharpness(unsigned int NewSharpness) {
  if (NewSharpness > 20) return false;
  m_nSharpness = NewSharpness;
  Update();
  return true;
}

bool CWndShadow::SetDarkness(unsigned int NewDarkness) {
  if (NewDarkness > 255) return false;
  m_nDarkness = NewDarkness;
  Update();
  return true;
}

bool CWndShadow::SetPosition(int NewXOffset, int NewYOffset) {
  if (NewXOffset < -20 || NewXOffset > 20 || NewYOffset < -20 || NewYOffset > 20) return false;
  m_nxOffset = NewXOffset;
  m_nyOffset = NewYOffset;
  Update();
  return true;
}

bool CWndShadow::SetColor(COLORREF NewColor) {
  m_Color = NewColor;
  Update();
  return true;
}

void CWndShadow::Update() {
  if (m_hWnd == nullptr || m_hParent == nullptr) return;
  if (!IsWindowVisible(m_hParent) || IsIconic(m_hParent) || m_nSize <= 0) {
    ShowWindow(m_hWnd, SW_HIDE);
    return;
  }
  RECT owner{};
  GetWindowRect(m_hParent, &owner);
  // An owner at 100,100 to 500,400 with size 10 and no offset gives a popup at 90,90 of 420 by
  // 320. Offsets move it without changing its size.
  const int x = owner.left - m_nSize + m_nxOffset;
  const int y = owner.top - m_nSize + m_nyOffset;
  const int cx = owner.right - owner.left + 2 * m_nSize;
  const int cy = owner.bottom - owner.top + 2 * m_nSize;
  SetWindowPos(m_hWnd, m_hParent, x, y, cx, cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CWndShadow::Paint(HDC hDC, const RECT& rc) const {
  // Rings from the outside in, each darker; sharpness steepens the fall-off at the rim.
  for (int ring = 0; ring < m_nSize; ++ring) {
    // With size 10, darkness 150 and sharpness 5, ring 0 gets 150 * 1 / 11 = 13, then 13 * 6 / 15
    // = 5; ring 9 gets 136, then 136 * 15 / 15 = 136. The second divisor is at least 1 because the
    // loop needs a positive size.
    const unsigned reach = static_cast<unsigned>(ring + 1);
    unsigned share = m_nDarkness * reach / static_cast<unsigned>(m_nSize + 1);
    share = share * (reach + m_nSharpness) / (static_cast<unsigned>(m_nSize) + m_nSharpness);
    HBRUSH brush = CreateSolidBrush(ShadowBlend(m_Color, std::min(share, 255u)));
    RECT r{rc.left + ring, rc.top + ring, rc.right - ring, rc.bottom - ring};
    FrameRect(hDC, &r, brush);
    DeleteObject(brush);
  }
}

LRESULT CALLBACK CWndShadow::OwnerProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto found = ShadowOwners().find(hWnd);
  if (found == ShadowOwners().end()) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  // Copied, because the owner's own procedure may detach the shadow and so erase the map entry
  // during the call below.
  const OwnerHook hook = found->second;
  if (uMsg == WM_NCDESTROY) {
    // The owner goes: the shadow's window goes with it, the object stays for its owner to free.
    if (hook.shadow != nullptr) {
      // With no parent set, Detach leaves the map and the owner's procedure alone; both are dealt
      // with just below.
      hook.shadow->m_hParent = nullptr;
      hook.shadow->Detach();
    }
    // WM_NCDESTROY is a window's last message and Windows can reuse the handle, so an entry left
    // behind could be taken for a new window's.
    ShadowOwners().erase(hWnd);
    SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.original));
    return CallWindowProcW(hook.original, hWnd, uMsg, wParam, lParam);
  }
  const LRESULT result = CallWindowProcW(hook.original, hWnd, uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED: {
      // Looked up again: the owner's own handling may have ended the shadow.
      auto again = ShadowOwners().find(hWnd);
      if (again != ShadowOwners().end() && again->second.shadow != nullptr) again->second.shadow->Update();
      break;
    }
    default: break;
  }
  return result;
}

LRESULT CALLBACK CWndShadow::ShadowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CWndShadow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (uMsg == WM_PAINT && self != nullptr) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hWnd, &ps);
    RECT rc{};
    GetClientRect(hWnd, &rc);
    self->Paint(dc, rc);
    EndPaint(hWnd, &ps);
    return 0;
  }
  if (uMsg == WM_NCHITTEST) return HTTRANSPARENT;
  if (uMsg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace DuiLib
