/*
 * Runs a combo box whose list appears in a separate popup window. Activate creates a CComboWnd,
 * whose Open places the popup and whose WM_CREATE handler fills it with copies of the items.
 * Clicking a copy reaches Notify, which closes the popup and passes the index to SelectItem on the
 * combo. The two sides are joined by m_pWindow and m_pOwner, and whichever ends first must clear
 * the other's pointer.
 */
#include "ui_combo.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_manager.h"
#include "ui_paint_marker.h"
#include "ui_render.h"
#include "ui_window.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// Null gives null, so the result of a failed item lookup can be passed straight in.
IListItemUI* AsItem(CControlUI* c) {
  return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}
}  // namespace

// The drop-down: a popup list of copies of the combo's items. Copies keep the combo's own items
// in its window, so nothing moves between paint managers and the combo may change or die while
// the drop-down is open.
class CComboWnd : public CWindowWnd, public INotifyUI {
 public:
  explicit CComboWnd(CComboUI* owner) : m_pOwner(owner) {}

  // The combo must have a manager, because its paint window becomes the parent; Activate checks
  // this beforehand.
  void Open() {
    HWND parent = m_pOwner->GetManager()->GetPaintWindow();
    RECT rc = m_pOwner->GetPos();
    POINT topLeft{rc.left, rc.bottom};
    ClientToScreen(parent, &topLeft);
    SIZE box = m_pOwner->GetDropBoxSize();
    int width = box.cx > 0 ? box.cx : rc.right - rc.left;
    int wanted = 0;
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
      CControlUI* c = m_pOwner->GetItemAt(i);
      if (c->IsVisible()) wanted += c->EstimateSize(SIZE{width, 0}).cy;
    }
    // Five visible items of 20 want 102 and get it under the default limit of 150, while ten want
    // 202 and are cut to 150. The lower bound of 1 keeps the window from having no height.
    int height = std::max(1, std::min(wanted + 2, box.cy > 0 ? box.cy : 150));
    // Below the combo when it fits in the work area, else above it.
    MONITORINFO mi{};
    // GetMonitorInfoW fails unless the size is filled in first.
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(parent, MONITOR_DEFAULTTONEAREST), &mi);
    // topLeft.y is the combo's bottom edge, so going above means subtracting both heights. With
    // the bottom at 1000, a combo 24 high, a popup of 150 and a work area ending at 1040, the top
    // becomes 826 and the popup ends at 976, the combo's top edge.
    if (topLeft.y + height > mi.rcWork.bottom) topLeft.y -= height + (rc.bottom - rc.top);
    Create(parent, nullptr, WS_POPUP, WS_EX_TOOLWINDOW, topLeft.x, topLeft.y, width, height);
    ShowWindow(true, true);
  }

  const wchar_t* GetWindowClassName() const override { return L"ComboWnd"; }

  void Notify(TNotifyUI& msg) override {
    if (msg.sType != DUI_MSGTYPE_ITEMCLICK || !m_pOwner) return;
    IListItemUI* item = AsItem(msg.pSender);
    if (!item) return;
    // The owner is kept in a local so that the selection does not depend on this window's member
    // once closing has begun.
    CComboUI* owner = m_pOwner;
    Close();
    owner->SelectItem(item->GetIndex(), false);
  }

  // Called by the combo's destructor. Afterwards Notify ignores clicks and OnFinalMessage does not
  // write to the combo.
  void Detach() { m_pOwner = nullptr; }

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    switch (uMsg) {
      case WM_CREATE: {
        m_pm.Init(m_hWnd);
        auto* list = new CListUI;
        list->SetAttribute(L"header", L"hidden");
        list->SetAttribute(L"vscrollbar", L"true");
        list->SetBorderSize(1);
        list->SetBorderColor(0xFF7F7F7F);
        list->SetBkColor(0xFFFFFFFF);
        *list->GetListInfo() = *m_pOwner->GetListInfo();
        // Hidden and disabled items are copied too, with their flags. Skipping them would shift
        // the positions, and a click on copy 3 would no longer mean combo item 3.
        for (int i = 0; i < m_pOwner->GetCount(); ++i) {
          CControlUI* src = m_pOwner->GetItemAt(i);
          auto* copy = new CListLabelElementUI;
          copy->SetName(src->GetName());
          copy->SetText(src->GetText());
          copy->SetUserData(src->GetUserData());
          copy->SetTag(src->GetTag());
          copy->SetFixedHeight(src->GetFixedHeight());
          copy->SetVisible(src->IsVisible());
          copy->SetEnabled(src->IsEnabled());
          list->Add(copy);
        }
        m_pm.AttachDialog(list);
        // Without this registration item clicks would not reach Notify.
        m_pm.AddNotifier(this);
        m_pList = list;
        if (m_pOwner->GetCurSel() >= 0) {
          // Shows the current item without reporting it: it is not a new choice.
          if (auto* item = AsItem(list->GetItemAt(m_pOwner->GetCurSel()))) item->Select(true);
          list->EnsureVisible(m_pOwner->GetCurSel());
        }
        return 0;
      }
      case WM_KILLFOCUS:
        // Clicking anywhere else, or another window taking the focus, closes the drop-down.
        if (m_hWnd != reinterpret_cast<HWND>(wParam)) Close();
        break;
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_KEYDOWN:
        // Escape closes the list without touching the combo's selection.
        if (wParam == VK_ESCAPE) {
          Close();
          return 0;
        }
        break;
      case WM_CLOSE:
        DestroyWindow(m_hWnd);
        return 0;
      default:
        break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }

  // The window object frees itself here, so nothing may use it afterwards. Clearing the combo's
  // pointer first is what allows the drop-down to be opened again.
  void OnFinalMessage(HWND) override {
    if (m_pOwner) {
      m_pOwner->m_pWindow = nullptr;
      m_pOwner->Invalidate();
    }
    delete this;
  }

 private:
  CComboUI* m_pOwner;
  CPaintManagerUI m_pm;
  CListUI* m_pList = nullptr;
};

// This padding belongs to the list rows and is copied to the popup with the rest of m_ListInfo.
// The combo's own text uses m_rcTextPadding.
CComboUI::CComboUI() { m_ListInfo.rcTextPadding = RECT{4, 0, 4, 0}; }

CComboUI::~CComboUI() {
  if (m_pWindow) {
    // Detach has to come before DestroyWindow, which ends in OnFinalMessage and would otherwise
    // write into a combo being destroyed. The handle is fetched early because the window object
    // deletes itself.
    m_pWindow->Detach();
    HWND h = m_pWindow->GetHWND();
    m_pWindow = nullptr;
    if (IsWindow(h)) DestroyWindow(h);
  }
}

const wchar_t* CComboUI::GetClass() const { return L"ComboUI"; }

LPVOID CComboUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Combo") == 0) return static_cast<CComboUI*>(this);
  // The cast matters: this base can lie at a different address from the combo, and a caller
  // casting back from void* needs exactly this pointer.
  if (wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

bool CComboUI::Add(CControlUI* p) { return AddAt(p, GetCount()); }

bool CComboUI::AddAt(CControlUI* p, int iIndex) {
  if (!CContainerUI::AddAt(p, iIndex)) return false;
  if (IListItemUI* item = AsItem(p)) item->SetOwner(this);
  // Keeps the same item selected: with item 2 current, inserting at 1 or 2 moves the selection to
  // 3, and inserting at 3 leaves it.
  if (m_iCurSel >= 0 && m_iCurSel >= iIndex) ++m_iCurSel;
  Renumber();
  return true;
}

bool CComboUI::Remove(CControlUI* p, bool bDoNotDestroy) {
  int i = GetItemIndex(p);
  return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
  // Removing the current item clears the selection without a notification. Removing an earlier one
  // shifts it down, so 3 becomes 2.
  if (iIndex == m_iCurSel) m_iCurSel = -1;
  else if (iIndex < m_iCurSel) --m_iCurSel;
  Renumber();
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

// Restores the rule that an item's stored index equals its position. Children that are not list
// items get no index but still take up a position.
void CComboUI::Renumber() {
  for (int i = 0; i < GetCount(); ++i)
    if (IListItemUI* item = AsItem(GetItemAt(i))) item->SetIndex(i);
}

// A negative index clears the selection. A hidden, disabled or non-list item is refused before
// anything changes. The notification goes out last, so handlers read the new selection, and it is
// sent even if the index is unchanged.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
  int old = m_iCurSel;
  if (iIndex >= 0) {
    CControlUI* c = GetItemAt(iIndex);
    IListItemUI* item = AsItem(c);
    if (!item || !c->IsVisible() || !c->IsEnabled()) return false;
  }
  if (IListItemUI* was = AsItem(GetItemAt(old))) was->Select(false);
  m_iCurSel = iIndex;
  if (IListItemUI* now = AsItem(GetItemAt(iIndex))) now->Select(true);
  if (bTakeFocus) SetFocus();
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurSel), old);
  return true;
}

bool CComboUI::UnSelectItem(int iIndex, bool) {
  if (iIndex != m_iCurSel) return false;
  return SelectItem(-1);
}

// Starts one step past from and does not wrap. With item 2 disabled, going down from 1 gives 3.
// Passing -1 or GetCount() starts the search at the first or last item.
int CComboUI::NextSelectable(int from, int step) const {
  for (int i = from + step; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = GetItemAt(i);
    if (AsItem(c) && c->IsVisible() && c->IsEnabled()) return i;
  }
  return -1;
}

CDuiString CComboUI::GetText() const {
  CControlUI* c = GetItemAt(m_iCurSel);
  return c ? c->GetText() : CDuiString();
}

bool CComboUI::Activate() {
  if (!CControlUI::Activate() || !m_pManager || m_pWindow) return false;
  m_pWindow = new CComboWnd(this);
  m_pWindow->Open();
  // The window may have closed during Open, in which case OnFinalMessage has already cleared
  // m_pWindow; hence the second test. An object that still has no handle will get no final
  // message, so it is deleted here.
  if (!m_pWindow || !IsWindow(m_pWindow->GetHWND())) {
    if (m_pWindow && !m_pWindow->GetHWND()) delete m_pWindow;
    m_pWindow = nullptr;
    return false;
  }
  Invalidate();
  return true;
}

HWND CComboUI::GetDropWindow() const { return m_pWindow ? m_pWindow->GetHWND() : nullptr; }

// m_pWindow is left set, because OnFinalMessage clears it when the window is really gone.
void CComboUI::CloseDropDown() {
  if (m_pWindow) m_pWindow->Close();
}

void CComboUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
        if (m_pWindow) CloseDropDown();
        else Activate();
      }
      return;
    case UIEVENT_KEYDOWN:
      switch (event.chKey) {
        case VK_UP:
        case VK_DOWN: {
          if (GetKeyState(VK_MENU) & 0x8000) {
            Activate();
            return;
          }
          // With nothing selected, Down picks the first selectable item and Up finds none, so the
          // selection stays empty.
          int next = NextSelectable(m_iCurSel, event.chKey == VK_UP ? -1 : 1);
          if (next >= 0) SelectItem(next);
          return;
        }
        case VK_HOME:
        case VK_END: {
          int next = event.chKey == VK_HOME ? NextSelectable(-1, 1) : NextSelectable(GetCount(), -1);
          if (next >= 0) SelectItem(next);
          return;
        }
        case VK_F4:
          Activate();
          return;
        default:
          break;
      }
      break;
    case UIEVENT_SYSKEY:
      if (event.chKey == VK_DOWN) Activate();
      return;
    case UIEVENT_SCROLLWHEEL:
      if (m_bScrollSelect && IsEnabled()) {
        // The wheel distance is signed. Without the cast, 0xFF88 would read as 65416 instead of
        // -120 and scrolling down would count as up.
        const bool up = static_cast<int16_t>(HIWORD(event.wParam)) > 0;
        int next = NextSelectable(m_iCurSel, up ? -1 : 1);
        if (next >= 0) SelectItem(next);
        return;
      }
      if (m_pParent) m_pParent->DoEvent(event);
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The items live in the drop-down; inside the combo they take no room.
  CControlUI::SetPos(rc, bNeedInvalidate);
  for (CControlUI* c : m_items) c->SetPos(RECT{0, 0, 0, 0}, false);
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  // The pointer is over the combo, never over its hidden items.
  if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
  return CContainerUI::FindControl(Proc, pData, uFlags);
}

// Bypasses the container's painting, so the items are not drawn inside the combo.
void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) { CControlUI::DoPaint(hDC, rcPaint); }

void CComboUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  CDuiString text = GetText();
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.right -= m_rcTextPadding.right;
  rc.top += m_rcTextPadding.top;
  rc.bottom -= m_rcTextPadding.bottom;
  // A list text colour of 0 means unset and gives way to the manager's default. The disabled
  // colour overrides both.
  DWORD color = m_ListInfo.dwTextColor ? m_ListInfo.dwTextColor : m_pManager->GetDefaultFontColor();
  if (!IsEnabled()) color = m_pManager->GetDefaultDisabledColor();
  if (!text.IsEmpty())
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_ListInfo.nFont, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CComboUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  // List settings are tried first, so a name accepted there does not reach the combo's own
  // attributes below.
  if (SetListInfoAttribute(&m_ListInfo, pstrName, pstrValue)) return;
  if (n == L"dropboxsize"sv) m_szDropBox = ParseSize(pstrValue);
  else if (n == L"scrollselect"sv) m_bScrollSelect = ParseBool(pstrValue);
  else if (n == L"textpadding"sv) m_rcTextPadding = ParseRect(pstrValue);
  else CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
