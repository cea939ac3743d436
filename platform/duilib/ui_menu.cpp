/*
 * Shows popup context menus with nested sub-menus, each level being its own topmost window with
 * its own paint manager. Init registers the window with the process-wide observer and creates it;
 * WM_CREATE then builds the rows from a layout or borrows them from the parent element, and
 * ResizeMenu fits the window round them. Hovering a row opens or closes the next level; releasing
 * the button toggles a check, notifies the main manager and closes all levels. On WM_DESTROY a
 * sub-menu hands its borrowed rows back.
 */
#include "ui_menu.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_builder.h"
#include "ui_render.h"
#include "ui_resource_manager.h"

namespace DuiLib {

using namespace std::string_view_literals;

// --- observer ---------------------------------------------------------------------------------

ContextMenuObserver& ContextMenuObserver::Get() {
  // Created on first use and not deleted, so menus torn down late in shutdown can still call
  // Remove. The list holds plain pointers and owns no menu.
  static ContextMenuObserver* o = new ContextMenuObserver();
  return *o;
}

void ContextMenuObserver::Add(CMenuWnd* w) { menus_.push_back(w); }

// Removing an unlisted window changes nothing. Init relies on this: when creation fails,
// OnFinalMessage may already have taken the window out.
void ContextMenuObserver::Remove(CMenuWnd* w) { menus_.erase(std::remove(menus_.begin(), menus_.end(), w), menus_.end()); }

void ContextMenuObserver::CloseAll() {
  // Posted: the caller may be an element of one of these menus, still on the stack.
  for (CMenuWnd* w : menus_) w->Close(IDCANCEL);
}

bool ContextMenuObserver::IsMenuWindow(HWND h) const {
  for (CMenuWnd* w : menus_)
    if (w->GetHWND() == h) return true;
  return false;
}

namespace {
CMenuWnd* MenuOf(CControlUI* c) {
  CPaintManagerUI* pm = c->GetManager();
  if (!pm) return nullptr;
  HWND h = pm->GetPaintWindow();
  // The user data is cast only for windows the observer lists, since elsewhere it may hold
  // something unrelated.
  return ContextMenuObserver::Get().IsMenuWindow(h)
             ? dynamic_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
             : nullptr;
}
}  // namespace

// --- CMenuUI ----------------------------------------------------------------------------------

CMenuUI::CMenuUI() {
  GetHeader()->SetVisible(false);
  GetList()->EnableScrollBar(false, false);
  SetInset(RECT{2, 2, 2, 2});
  SetBkColor(0xFFFFFFFF);
  SetBorderColor(0xFF9CA3AF);
  SetBorderSize(1);
}

const wchar_t* CMenuUI::GetClass() const { return L"MenuUI"; }

LPVOID CMenuUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Menu") == 0) return this;
  return CListUI::GetInterface(pstrName);
}

// Rows stack, so widths take the maximum and heights add up. With insets of 2 and rows of 100x26
// and 140x26 the result is 144x56. A fixed width replaces the computed one, insets included.
SIZE CMenuUI::EstimateSize(SIZE szAvailable) {
  SIZE sz{0, m_rcInset.top + m_rcInset.bottom};
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* c = GetItemAt(i);
    if (!c->IsVisible()) continue;
    SIZE s = c->EstimateSize(szAvailable);
    sz.cx = std::max(sz.cx, s.cx);
    sz.cy += s.cy;
  }
  sz.cx += m_rcInset.left + m_rcInset.right;
  if (m_cxyFixed.cx > 0) sz.cx = m_cxyFixed.cx;
  return sz;
}

// --- CMenuElementUI ---------------------------------------------------------------------------

const wchar_t* CMenuElementUI::GetClass() const { return L"MenuElementUI"; }

LPVOID CMenuElementUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"MenuElement") == 0) return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

// Children that do not answer to MenuElement are left out and so do not make a sub-menu. The
// pointers are non-owning; the items stay in m_items even while a sub-menu shows them.
std::vector<CMenuElementUI*> CMenuElementUI::SubItems() const {
  std::vector<CMenuElementUI*> out;
  for (CControlUI* c : m_items)
    if (auto* e = static_cast<CMenuElementUI*>(c->GetInterface(L"MenuElement"))) out.push_back(e);
  return out;
}

// With m_bExpand set, an element without children still opens a sub-menu, which a receiver of
// POP_CHILD_MENU can fill.
bool CMenuElementUI::HasSubMenu() const { return m_bExpand || !SubItems().empty(); }

// A fixed size wins per axis. Otherwise a font 16 high and a text 44 wide give a row 26 high and
// 100 wide. Without a manager there is no font to measure with, so the fixed size comes back as it
// is, zeros included.
SIZE CMenuElementUI::EstimateSize(SIZE) {
  SIZE sz = m_cxyFixed;
  if (!m_pManager) return sz;
  TFontInfo* f = m_pManager->GetDefaultFontInfo();
  if (sz.cy == 0) sz.cy = f->tm.tmHeight + 10;
  if (sz.cx == 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f->hFont);
    SIZE t{};
    CDuiString text = GetText();
    GetTextExtentPoint32W(dc, text, text.GetLength(), &t);
    SelectObject(dc, old);
    DeleteDC(dc);
    sz.cx = t.cx + 56;  // check column, text padding and the sub-menu arrow
  }
  return sz;
}

void CMenuElementUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // Sub-items live in this element but are shown only by the sub-menu.
  CControlUI::SetPos(rc, bNeedInvalidate);
}

void CMenuElementUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  PaintBkColor(hDC);
  if (!m_pManager) return;
  DWORD color = IsEnabled() ? m_pManager->GetDefaultFontColor() : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  // The margins of 24 and 20 must stay within the 56 that EstimateSize adds, or the text no longer
  // fits its row.
  rc.left += 24;
  rc.right -= 20;
  CRenderEngine::DrawText(hDC, m_pManager, rc, GetText(), color, -1, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (m_bChecked) {
    RECT ck{m_rcItem.left + 4, m_rcItem.top, m_rcItem.left + 22, m_rcItem.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, ck, L"\u2713", color, -1, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  if (HasSubMenu()) {
    RECT ar{m_rcItem.right - 18, m_rcItem.top, m_rcItem.right - 4, m_rcItem.bottom};
    CRenderEngine::DrawText(hDC, m_pManager, ar, L"\u203A", color, -1, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

void CMenuElementUI::DoEvent(TEventUI& event) {
  CMenuWnd* menu = MenuOf(this);
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
      CListContainerElementUI::DoEvent(event);
      if (!menu) return;
      // Re-entering an item leaves its open sub-menu alone. A plain or disabled item closes
      // whatever sub-menu this level has open.
      if (HasSubMenu() && IsEnabled()) {
        if (!m_pSubMenu) CreateMenuWnd();
      } else {
        menu->CloseSubMenus();
      }
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP: {
      // Disabled items and items with a sub-menu swallow both button events, so clicking them
      // neither notifies nor closes the menu.
      if (!IsEnabled() || HasSubMenu()) return;
      if (event.Type == UIEVENT_BUTTONDOWN) return;
      if (menu && menu->m_pCheckInfo && !m_sName.IsEmpty()) {
        // Toggled before the notification goes out, so the receiver already reads the new state
        // from the map.
        bool& state = (*menu->m_pCheckInfo)[m_sName];
        state = !state;
      }
      if (menu) {
        TNotifyUI msg;
        msg.sType = DUI_MSGTYPE_ITEMCLICK;
        msg.pSender = this;
        menu->TopMenu()->DeliverItemClick(msg);
      } else if (m_pManager) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
      }
      // Comes after the synchronous notification: a receiver that pumps messages would otherwise
      // see the sender's window close under it.
      ContextMenuObserver::Get().CloseAll();
      return;
    }
    default:
      CListContainerElementUI::DoEvent(event);
  }
}

CMenuWnd* CMenuElementUI::CreateMenuWnd() {
  CMenuWnd* menu = MenuOf(this);
  if (!menu) return nullptr;
  CMenuWnd* sub = menu->OpenSubMenu(this);
  if (sub) m_pManager->SendNotify(this, L"POP_CHILD_MENU", reinterpret_cast<WPARAM>(sub), 0, false);
  return sub;
}

void CMenuElementUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  if (n == L"checked"sv) m_bChecked = ParseBool(pstrValue);
  else if (n == L"expland"sv) m_bExpand = ParseBool(pstrValue);
  else if (n == L"icon"sv) m_sIcon = pstrValue;
  else CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

// --- CMenuWnd ---------------------------------------------------------------------------------

void CMenuWnd::Init(CMenuElementUI* pOwner, const wchar_t* xml, POINT point, CPaintManagerUI* pMainPM,
                    CStdStringPtrMap_MenuCheck* pCheck, DWORD align) {
  // The object must come from new, as it deletes itself, either below when creation fails or in
  // OnFinalMessage. Callers must not touch it after Init unless they know the window was created.
  m_pOwner = pOwner;
  m_xml = xml;
  m_BasedPoint = point;
  m_pMainPM = pMainPM;
  m_pCheckInfo = pCheck;
  m_dwAlignment = align;
  HWND owner = pOwner ? pOwner->GetManager()->GetPaintWindow() : (pMainPM ? pMainPM->GetPaintWindow() : nullptr);
  // The window must be listed before it takes focus: the parent level's WM_KILLFOCUS asks
  // IsMenuWindow about it and closes every menu if the answer is no.
  ContextMenuObserver::Get().Add(this);
  if (pOwner) pOwner->m_pSubMenu = this;
  m_bCreating = true;
  // The window starts hidden at 1x1; WM_CREATE runs inside this call and has sized it by the time
  // it is shown.
  const bool created = Create(owner, L"", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 1, 1);
  m_bCreating = false;
  if (!created) {
    if (pOwner && pOwner->m_pSubMenu == this) pOwner->m_pSubMenu = nullptr;
    ContextMenuObserver::Get().Remove(this);
    delete this;
    return;
  }
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  ::SetFocus(m_hWnd);
}

CControlUI* CMenuWnd::CreateControl(const wchar_t* cls) {
  if (wcscmp(cls, L"Menu") == 0) return new CMenuUI;
  if (wcscmp(cls, L"MenuElement") == 0) return new CMenuElementUI;
  return nullptr;
}

// Rows whose name is not in the map keep their own state. Sub-menus share the same map and apply
// it to their rows when they open.
void CMenuWnd::ApplyChecks() {
  if (!m_pLayout || !m_pCheckInfo) return;
  for (int i = 0; i < m_pLayout->GetCount(); ++i) {
    auto* e = static_cast<CMenuElementUI*>(m_pLayout->GetItemAt(i)->GetInterface(L"MenuElement"));
    auto it = e ? m_pCheckInfo->find(e->GetName()) : m_pCheckInfo->end();
    if (it != m_pCheckInfo->end()) e->SetChecked(it->second);
  }
}

void CMenuWnd::ResizeMenu() {
  if (!m_pLayout) return;
  ApplyChecks();
  SIZE sz = m_pLayout->EstimateSize(SIZE{2000, 2000});
  sz.cx = std::max<LONG>(sz.cx, 60);
  RECT rc{m_BasedPoint.x, m_BasedPoint.y, m_BasedPoint.x + sz.cx, m_BasedPoint.y + sz.cy};
  if (m_dwAlignment & eMenuAlignment_Right) OffsetRect(&rc, -sz.cx, 0);
  if (m_dwAlignment & eMenuAlignment_Bottom) OffsetRect(&rc, 0, -sz.cy);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromPoint(m_BasedPoint, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT& work = mi.rcWork;
  // With a work area ending at 1920, a top menu 300 wide at 1800 moves by -180 to 1620. A sub-menu
  // of that width beside an item spanning 1600 to 1800 moves by -500 to 1300, so it ends at the
  // item's left edge.
  if (rc.right > work.right) {
    // A sub-menu opens on the other side of its parent item; a top menu just moves in.
    int dx = m_pOwner ? -(sz.cx + (m_pOwner->GetPos().right - m_pOwner->GetPos().left)) : work.right - rc.right;
    OffsetRect(&rc, dx, 0);
  }
  // Left is checked after right, and top after bottom, so a menu larger than the work area keeps
  // its top left corner visible.
  if (rc.left < work.left) OffsetRect(&rc, work.left - rc.left, 0);
  if (rc.bottom > work.bottom) OffsetRect(&rc, 0, work.bottom - rc.bottom);
  if (rc.top < work.top) OffsetRect(&rc, 0, work.top - rc.top);
  SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, SWP_NOACTIVATE);
}

// OpenSubMenu hands m_pMainPM down, so a click at any depth reaches the same receiver. Without it
// the clicked item's own manager is used.
void CMenuWnd::DeliverItemClick(TNotifyUI& msg) {
  CPaintManagerUI* target = m_pMainPM ? m_pMainPM : (msg.pSender ? msg.pSender->GetManager() : nullptr);
  if (target) target->SendNotify(msg, false);
}

CMenuWnd* CMenuWnd::TopMenu() {
  CMenuWnd* menu = this;
  while (menu->m_pOwner) {
    CMenuWnd* parent = MenuOf(menu->m_pOwner);
    if (!parent || parent == menu) break;
    menu = parent;
  }
  return menu;
}

void CMenuWnd::RemoveItem(CMenuElementUI* item) {
  if (m_pLayout && m_pLayout->Remove(item)) ResizeMenu();
}

CMenuWnd* CMenuWnd::OpenSubMenu(CMenuElementUI* item) {
  // Null is returned for an item whose sub-menu is already open as well as for a failed opening.
  if (item->m_pSubMenu) return nullptr;
  CloseSubMenus();
  RECT rc = item->GetPos();
  POINT pt{rc.right, rc.top};
  ClientToScreen(m_hWnd, &pt);
  auto* sub = new CMenuWnd();
  m_pChild = sub;
  sub->Init(item, L"", pt, m_pMainPM, m_pCheckInfo, eMenuAlignment_Left | eMenuAlignment_Top);
  // Init deletes a window it could not create; the item's link tells which happened.
  if (item->m_pSubMenu != sub) {
    m_pChild = nullptr;
    return nullptr;
  }
  return sub;
}

void CMenuWnd::CloseSubMenus() {
  CMenuWnd* child = m_pChild;
  // Cleared first because SetFocus and DestroyWindow run message handlers before they return. The
  // child frees itself during DestroyWindow, so its pointer is dead afterwards.
  m_pChild = nullptr;
  if (!child || !IsWindow(child->GetHWND())) return;
  // Focus comes back here first, so the closing level's focus loss does not close us all.
  if (IsWindow(m_hWnd)) ::SetFocus(m_hWnd);
  DestroyWindow(child->GetHWND());
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      m_pm.Init(m_hWnd);
      m_pm.SetNoFocusOnPress(true);
      if (m_pOwner) {
        m_pLayout = new CMenuUI();
        m_pLayout->GetList()->SetAutoDestroy(false);  // the items belong to the owner element
        if (CPaintManagerUI* opm = m_pOwner->GetManager()) m_pm.SetDefaultFont(
            opm->GetDefaultFontInfo()->sFontName, opm->GetDefaultFontInfo()->iSize, false, false, false);
        for (CMenuElementUI* e : m_pOwner->SubItems()) m_pLayout->Add(e);
      } else {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(m_xml, nullptr, this, &m_pm);
        m_pLayout = root ? static_cast<CMenuUI*>(root->GetInterface(L"Menu")) : nullptr;
        // Returning -1 makes Windows destroy the new window and fail the creation, after which
        // Init deletes this object. The root was not attached yet, so it is freed here.
        if (!m_pLayout) {
          delete root;
          return -1;
        }
      }
      m_pm.AttachDialog(m_pLayout);
      // Measured after AttachDialog, since elements without a manager report only their fixed
      // size.
      ResizeMenu();
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ContextMenuObserver::Get().CloseAll();
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      HWND to = reinterpret_cast<HWND>(wParam);
      if (!ContextMenuObserver::Get().IsMenuWindow(to)) ContextMenuObserver::Get().CloseAll();
      break;
    }
    case WM_DESTROY:
      // Deeper levels go first because their own WM_DESTROY still uses the owner row, which sits
      // in this window.
      CloseSubMenus();
      if (m_pOwner) {
        // Hand the sub-items back to the element that owns them; items a receiver added to
        // this opening only belong to it and go with it.
        std::vector<CMenuElementUI*> owned = m_pOwner->SubItems();
        std::vector<CControlUI*> added;
        for (int i = 0; i < m_pLayout->GetCount(); ++i) {
          CControlUI* c = m_pLayout->GetItemAt(i);
          auto* e = static_cast<CMenuElementUI*>(c->GetInterface(L"MenuElement"));
          if (!e || std::find(owned.begin(), owned.end(), e) == owned.end()) added.push_back(c);
        }
        m_pLayout->RemoveAll();
        for (CControlUI* c : added) delete c;
        for (CMenuElementUI* e : owned) {
          e->SetOwner(nullptr);
          // The rows still point to this window's manager, which goes away with this object, so
          // they return to the opener's.
          e->SetManager(m_pOwner->GetManager(), m_pOwner, false);
        }
        // Lets the item open again: OpenSubMenu refuses while this link is set.
        m_pOwner->m_pSubMenu = nullptr;
        if (CMenuWnd* parent = MenuOf(m_pOwner))
          if (parent->m_pChild == this) parent->m_pChild = nullptr;
      }
      break;
    default:
      break;
  }
  LRESULT lRes = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// The window is unlisted before it is deleted, so the observer does not walk over a dead pointer.
void CMenuWnd::OnFinalMessage(HWND) {
  ContextMenuObserver::Get().Remove(this);
  // A layout that does not build destroys the window inside Create, while Init still runs on
  // this object: Init frees it then.
  if (m_bCreating) return;
  delete this;
}

}  // namespace DuiLib
