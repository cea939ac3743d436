/*
 * Gives lists their page shortcuts, arrow keys and single selection, and gives rows a store of
 * values by key. CKeyListUI registers with ShortcutMgr in Init and decides per key press whether
 * it is meant for this list; CListScrollFocusUI builds on it and takes the focus on a wheel turn,
 * one of the conditions of that decision. A CListContainerElementExUI row reports right and double
 * clicks after selecting itself through its owner, and holds its own copies of the strings it is
 * given.
 */
#include "ui/controls/list_controls_ui.h"

#include <algorithm>
#include <cwchar>
#include <typeinfo>

#include "shell/shortcut_mgr.h"

using namespace DuiLib;

namespace {
IListItemUI* ItemOf(CControlUI* c) { return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr; }

// Asks for the cursor's present position, not that of an event, and converts it to the window
// coordinates that GetPos uses.
bool CursorInside(CControlUI* c) {
  CPaintManagerUI* pm = c->GetManager();
  if (!pm) return false;
  POINT pt{};
  GetCursorPos(&pt);
  ScreenToClient(pm->GetPaintWindow(), &pt);
  return PtInRect(&c->GetPos(), pt) != 0;
}
}  // namespace

// ---- CKeyListUI -------------------------------------------------------------------------------

CKeyListUI::~CKeyListUI() {
  // The manager was given this object's pointer, so it must be withdrawn before the object goes; a
  // list that never passed Init has nothing to withdraw.
  if (!m_bRegistered) return;
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kPageUpShortcut, this);
  ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(kPageDownShortcut, this);
}

void CKeyListUI::Init() {
  if (m_bRegistered) return;  // moved to another parent: registered already
  m_bRegistered = true;
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kPageUpShortcut, this, nullptr);
  ShortcutMgr::GetInstance()->RegisterShortcutHandler(kPageDownShortcut, this,
                                                     m_pManager ? m_pManager->GetPaintWindow() : nullptr);
}

bool CKeyListUI::OnShortCut(uint16_t id, bool, const shortcut_rel::KeyCombination&) {
  if (id != kPageUpShortcut && id != kPageDownShortcut) return true;
  if (!m_pManager) return true;
  bool focused = IsFocused() || m_pManager->GetFocus() == this;
  // False is returned only for the two page shortcuts, and only when the list has the focus, is
  // visible in a visible window and lies under the cursor. Several lists can be registered at
  // once, and these tests pick the one concerned.
  bool mine = focused && IsVisible() && CursorInside(this) && IsWindowVisible(m_pManager->GetPaintWindow());
  return !mine;
}

// ---- CListScrollFocusUI -----------------------------------------------------------------------

const wchar_t* CListScrollFocusUI::GetClass() const { return L"ListScrollFocusUI"; }

void CListScrollFocusUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    CScrollBarUI* bar = GetList()->GetVerticalScrollBar();
    if (bar && bar->IsVisible() && m_pManager && m_pManager->GetFocus() != this) SetFocus();
  } else if (event.Type == UIEVENT_KEYDOWN && (event.chKey == VK_UP || event.chKey == VK_DOWN)) {
    int n = GetCount();
    if (n == 0) return;
    // Stops at both ends: with 5 rows and row 4 current, Down stays at 4. With no current row (-1)
    // either key goes to row 0.
    int next = event.chKey == VK_UP ? std::max(m_iCurrent - 1, 0) : std::min(m_iCurrent + 1, n - 1);
    SelectItem(next);
    EnsureVisible(next);
    // The base must not handle the same key again.
    return;
  }
  CKeyListUI::DoEvent(event);
}

bool CListScrollFocusUI::SelectItem(int iIndex, bool) {
  // Deselects every selected row first, so at most one stays selected; an index of -1 therefore
  // just clears the selection.
  for (int i = 0; i < GetCount(); ++i) {
    IListItemUI* item = ItemOf(GetItemAt(i));
    if (item && item->IsSelected()) item->Select(false);
  }
  int old = m_iCurrent;
  CControlUI* c = iIndex >= 0 ? GetItemAt(iIndex) : nullptr;
  IListItemUI* item = ItemOf(c);
  if (!item || !item->Select(true)) {
    // No notification goes out on this path. Selecting the former row again later counts as a
    // change, because the old index is then -1.
    m_iCurrent = -1;
    return false;
  }
  m_iCurrent = iIndex;
  // With the cursor elsewhere, a selection made by code leaves the focus where it was.
  if (CursorInside(this)) c->SetFocus();
  if (m_iCurrent != old && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurrent), old);
  return true;
}

// ---- CListContainerElementExUI ----------------------------------------------------------------

CListContainerElementExUI::~CListContainerElementExUI() = default;

VARIANT MakeIntVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT MakeFloatVariant(FLOAT value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

void CListContainerElementExUI::SetItemText(int key, const std::wstring& text) {
  // One copy, straight into the row; a text equal to the one stored keeps that string.
  VARIANT* stored = m_values.Find(key);
  if (stored && stored->vt == VT_BSTR && stored->bstrVal && SysStringLen(stored->bstrVal) == text.size() &&
      text.compare(0, text.size(), stored->bstrVal, text.size()) == 0)
    return;
  // The copy is made before the old value is cleared, so a failed allocation leaves an existing
  // text untouched; a new key then gets a null string.
  BSTR copy = SysAllocString(text.c_str());
  if (!copy && stored) return;
  if (!stored) stored = m_values.Place(key);
  VariantClear(stored);
  stored->vt = VT_BSTR;
  stored->bstrVal = copy;
}

void CListContainerElementExUI::SetItemValue(int key, const VARIANT& value) {
  // Other types are ignored and the key keeps its value.
  if (value.vt != VT_BSTR && value.vt != VT_I4 && value.vt != VT_R4) return;
  if (value.vt == VT_BSTR) {
    // Copying before the clear also lets the caller pass a string that this row already stores
    // under the key.
    BSTR copy = SysAllocString(value.bstrVal);
    VARIANT* stored = m_values.Find(key);
    if (value.bstrVal && !copy && stored) return;  // the copy failed: the key keeps its value
    if (!stored) stored = m_values.Place(key);
    VariantClear(stored);
    stored->vt = VT_BSTR;
    stored->bstrVal = copy;
    return;
  }
  VARIANT* stored = m_values.Place(key);
  // Only a string owns memory; a number can simply be overwritten.
  if (stored->vt == VT_BSTR) VariantClear(stored);
  stored->vt = value.vt;
  if (value.vt == VT_I4) stored->lVal = value.lVal;
  else stored->fltVal = value.fltVal;
}

// Lends the stored value itself, not a copy: setting the key again can free the string it points
// to.
const VARIANT* CListContainerElementExUI::GetItemValue(int key) const { return m_values.Find(key); }

CListContainerElementExUI* AsListRowEx(CControlUI* control) {
  if (!control) return nullptr;
  // The exact type is the quick case; dynamic_cast is left for derived rows. The null test above
  // is needed because typeid throws on a null pointer.
  if (typeid(*control) == typeid(CListContainerElementExUI)) return static_cast<CListContainerElementExUI*>(control);
  return dynamic_cast<CListContainerElementExUI*>(control);
}

const wchar_t* CListContainerElementExUI::GetClass() const { return L"ListContainerElementExUI"; }

LPVOID CListContainerElementExUI::GetInterface(const wchar_t* pstrName) {
  // Lists ask every row for "ListItem" on each renumbering: a name of another length is told
  // apart without the case-folding compare.
  static constexpr wchar_t kName[] = L"ListContainerElementEx";
  // The array size includes the terminator, hence the - 1: 22 characters, against 8 for
  // "ListItem".
  if (std::wcslen(pstrName) == sizeof kName / sizeof kName[0] - 1 && wcscasecmp(pstrName, kName) == 0) return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

void CListContainerElementExUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_RBUTTONUP || event.Type == UIEVENT_DBLCLICK) {
    // Selecting comes before the notifications, so that their handlers find this row current. A
    // disabled row is still selected but sends none.
    if (IListOwnerUI* owner = GetOwner()) owner->SelectItem(GetIndex(), true);
    if (IsEnabled() && m_pManager) {
      if (event.Type == UIEVENT_RBUTTONUP) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMRCLICK);
      } else {
        m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      }
    }
  }
  CListContainerElementUI::DoEvent(event);
}

void CListContainerElementExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  int oldWidth = GetWidth();
  CListContainerElementUI::SetPos(rc, bNeedInvalidate);
  // Raised after the base has stored the new size, and for a change of width only.
  if (GetWidth() != oldWidth) OnResize(this);
}
