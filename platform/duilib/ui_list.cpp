/*
 * Implements a list made of a header above a scrolling body, together with the column headers and
 * the label and container rows that go with it. Child access on the list is redirected to the
 * body, so indexes mean rows. Rows turn input into notifications and calls on their owner. The
 * owner keeps the selected indexes while each row keeps its own selected flag, and the two have to
 * change together. Adding, removing or reordering rows must be followed by renumbering, which
 * rebuilds the selection from those flags. Rows paint with the colours, images and text settings
 * in the owner's shared list info.
 */
#include "ui_list.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {

// Gives null for a null control and for one that does not answer to "ListItem", so callers can
// test a single pointer. The cast relies on GetInterface returning exactly an IListItemUI pointer.
IListItemUI* AsItem(CControlUI* c) {
  return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
}

// The element side of list input, shared by label and container elements. True when handled.
bool ItemEvent(CControlUI* self, IListItemUI* item, bool* hot, TEventUI& ev) {
  CPaintManagerUI* pm = self->GetManager();
  IListOwnerUI* owner = item->GetOwner();
  // Without a manager or owner the event is left to the control's base class.
  if (!pm || !owner) return false;
  switch (ev.Type) {
    case UIEVENT_BUTTONDOWN:
      // A press on a disabled row is swallowed, so the base class does not see it either.
      if (!self->IsEnabled()) return true;
      // The click is announced before the selection changes, so a handler still finds the previous
      // selection.
      pm->SendNotify(self, DUI_MSGTYPE_ITEMCLICK);
      // The high bit of GetKeyState means the key is down. Ctrl toggles this row in a multi-select
      // list; a plain click replaces the whole selection.
      if (owner->IsMultiSelect() && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        if (item->IsSelected()) owner->UnSelectItem(item->GetIndex());
        else owner->SelectMultiItem(item->GetIndex(), true);
      } else {
        owner->SelectItem(item->GetIndex(), true);
      }
      return true;
    case UIEVENT_DBLCLICK:
      if (self->IsEnabled()) pm->SendNotify(self, DUI_MSGTYPE_ITEMACTIVATE);
      return true;
    case UIEVENT_RBUTTONDOWN:
      if (!self->IsEnabled()) return true;
      // A right click on a selected row keeps a multiple selection intact, so a handler can act on
      // all of it. The selection is settled before the notification goes out.
      if (!item->IsSelected()) owner->SelectItem(item->GetIndex(), true);
      pm->SendNotify(self, DUI_MSGTYPE_ITEMRCLICK);
      return true;
    case UIEVENT_KEYDOWN:
      if (ev.chKey == VK_RETURN && self->IsEnabled()) {
        pm->SendNotify(self, DUI_MSGTYPE_ITEMACTIVATE);
        return true;
      }
      // Other keys move the selection, which is the owner's job. Return on a disabled row also
      // ends up there.
      owner->DoEvent(ev);
      return true;
    case UIEVENT_SCROLLWHEEL:
      owner->DoEvent(ev);
      return true;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
      *hot = ev.Type == UIEVENT_MOUSEENTER;
      self->Invalidate();
      // Reported as unhandled so that the base class gets to see enter and leave as well.
      return false;
    default:
      return false;
  }
}

void PaintItemBk(HDC hDC, CControlUI* self, IListItemUI* item, bool hot, const RECT& rcPaint) {
  IListOwnerUI* owner = item->GetOwner();
  if (!owner) return;
  TListInfoUI* info = owner->GetListInfo();
  DWORD color = info->dwBkColor;
  // The order is disabled, selected, hot, alternate, plain. A zero colour counts as unset and
  // falls through, so a disabled row without its own colour can still show the selected one.
  // Alternation affects rows 1, 3, 5 and so on, and turns 0xFFEEEEEE into 0x80EEEEEE.
  if (!self->IsEnabled() && info->dwDisabledBkColor) color = info->dwDisabledBkColor;
  else if (item->IsSelected() && info->dwSelectedBkColor) color = info->dwSelectedBkColor;
  else if (hot && info->dwHotBkColor) color = info->dwHotBkColor;
  else if (info->bAlternateBk && item->GetIndex() % 2 == 1 && info->dwBkColor)
    color = (info->dwBkColor & 0x00FFFFFF) | 0x80000000;  // alternate rows at half strength
  RECT rc;
  if (color && IntersectRect(&rc, &rcPaint, &self->GetPos())) CRenderEngine::DrawColor(hDC, rc, color);
  if (info->bShowRowLine && info->dwLineColor) {
    const RECT& r = self->GetPos();
    // The row line takes the last pixel row inside the item, so it adds nothing to the item's
    // height.
    CRenderEngine::DrawColor(hDC, RECT{r.left, r.bottom - 1, r.right, r.bottom}, info->dwLineColor);
  }
}

// The item images over the colours: the plain image, then the one of the item's state.
void PaintItemImages(HDC hDC, CControlUI* self, IListItemUI* item, bool hot, const RECT& rcItem,
                     const RECT& rcPaint, bool selectedImage) {
  IListOwnerUI* owner = item->GetOwner();
  if (!owner || !self->GetManager()) return;
  TListInfoUI* info = owner->GetListInfo();
  auto draw = [&](const CDuiString& image) {
    if (!image.IsEmpty()) CRenderEngine::DrawImageString(hDC, self->GetManager(), rcItem, rcPaint, image);
  };
  draw(info->sBkImage);
  // Unlike the colours, the state alone decides here: a disabled row without a disabled image gets
  // nothing over the plain one. With selectedImage false, a selected row shows neither the
  // selected nor the hot image.
  if (!self->IsEnabled()) draw(info->sDisabledImage);
  else if (item->IsSelected()) {
    if (selectedImage) draw(info->sSelectedImage);
  } else if (hot) draw(info->sHotImage);
}

}  // namespace

// Returns false for a name it does not know, so the caller can go on to its own attributes. A
// recognised name returns true even if its value is unusable.
bool SetListInfoAttribute(TListInfoUI* info, const wchar_t* name, const wchar_t* value) {
  const std::wstring_view n(name);
  DWORD clr = 0;
  auto color = [&](DWORD* out) {
    // A colour that does not parse leaves the earlier value in place.
    if (ParseColor(value, &clr)) *out = clr;
  };
  if (n == L"itembkimage"sv) info->sBkImage = value;
  else if (n == L"itemhotimage"sv) info->sHotImage = value;
  else if (n == L"itemselectedimage"sv) info->sSelectedImage = value;
  else if (n == L"itemdisabledimage"sv) info->sDisabledImage = value;
  else if (n == L"itemfont"sv) info->nFont = static_cast<int>(wcstol(value, nullptr, 10));
  else if (n == L"itemtextpadding"sv) info->rcTextPadding = ParseRect(value);
  else if (n == L"itemtextcolor"sv) color(&info->dwTextColor);
  else if (n == L"itembkcolor"sv) color(&info->dwBkColor);
  else if (n == L"itemselectedtextcolor"sv) color(&info->dwSelectedTextColor);
  else if (n == L"itemselectedbkcolor"sv) color(&info->dwSelectedBkColor);
  else if (n == L"itemhottextcolor"sv) color(&info->dwHotTextColor);
  else if (n == L"itemhotbkcolor"sv) color(&info->dwHotBkColor);
  else if (n == L"itemdisabledtextcolor"sv) color(&info->dwDisabledTextColor);
  else if (n == L"itemdisabledbkcolor"sv) color(&info->dwDisabledBkColor);
  else if (n == L"itemlinecolor"sv) color(&info->dwLineColor);
  else if (n == L"itemshowhtml"sv) info->bShowHtml = ParseBool(value);
  else return false;
  return true;
}

// --- header -----------------------------------------------------------------------------------

const wchar_t* CListHeaderUI::GetClass() const { return L"ListHeaderUI"; }

LPVOID CListHeaderUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"ListHeader") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
  SIZE sz = m_cxyFixed;
  // Without a fixed height the header is as tall as its tallest column, but at least the default
  // font height plus 6: a font height of 16 gives 22.
  if (sz.cy == 0 && m_pManager) {
    sz.cy = m_pManager->GetDefaultFontInfo()->tm.tmHeight + 6;
    for (CControlUI* c : m_items) sz.cy = std::max(sz.cy, c->EstimateSize(szAvailable).cy);
  }
  return sz;
}

const wchar_t* CListHeaderItemUI::GetClass() const { return L"ListHeaderItemUI"; }

LPVOID CListHeaderItemUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"ListHeaderItem") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

// Gives -1 when the item has no parent or the parent is not a container. The const_cast is needed
// only because GetItemIndex takes a non-const pointer.
int CListHeaderItemUI::ColumnIndex() const {
  auto* header = m_pParent ? static_cast<CContainerUI*>(m_pParent->GetInterface(L"Container")) : nullptr;
  return header ? header->GetItemIndex(const_cast<CListHeaderItemUI*>(this)) : -1;
}

// Does nothing for a column that is not checkable or already in that state, so a notification
// always means a real change. It carries the column index and the new state.
void CListHeaderItemUI::SetCheck(bool bCheck, bool bNotify) {
  if (!m_bCheckable || m_bChecked == bCheck) return;
  m_bChecked = bCheck;
  Invalidate();
  if (bNotify && m_pManager)
    m_pManager->SendNotify(this, L"listheaditemchecked", static_cast<WPARAM>(ColumnIndex()), m_bChecked ? 1 : 0);
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
  // A click counts on release, and only with the pointer still over an enabled item. The header
  // click is sent before the check toggles, and SetCheck ignores columns that are not checkable.
  if (event.Type == UIEVENT_BUTTONUP && IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK, static_cast<WPARAM>(ColumnIndex()));
    SetCheck(!m_bChecked);
    return;
  }
  // The press is consumed here and does not reach the base class.
  if (event.Type == UIEVENT_BUTTONDOWN) return;
  CControlUI::DoEvent(event);
}

// A column without a fixed width reports 0, which the header's horizontal layout treats as
// stretched, so such columns share the width left over.
SIZE CListHeaderItemUI::EstimateSize(SIZE) {
  SIZE sz = m_cxyFixed;
  if (sz.cy == 0 && m_pManager) sz.cy = m_pManager->GetFontInfo(m_iFont)->tm.tmHeight + 6;
  return sz;
}

void CListHeaderItemUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  DWORD clr = 0;
  // These two write the fields directly: setting "checked" from an attribute sends no notification
  // and does not depend on "checkable" having been set first.
  if (n == L"checkable"sv) m_bCheckable = ParseBool(pstrValue);
  else if (n == L"checked"sv) m_bChecked = ParseBool(pstrValue);
  else if (n == L"font"sv) m_iFont = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (n == L"textcolor"sv) { if (ParseColor(pstrValue, &clr)) m_dwTextColor = clr; }
  else if (n == L"align"sv) {
    const std::wstring_view v(pstrValue);
    // The old alignment bits must go first, or a second "align" would combine with the first.
    // Values other than left and right centre the text.
    m_uTextStyle &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
    if (v == L"left"sv) m_uTextStyle |= DT_LEFT;
    else if (v == L"right"sv) m_uTextStyle |= DT_RIGHT;
    else m_uTextStyle |= DT_CENTER;
  } else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CListHeaderItemUI::PaintText(HDC hDC) {
  if (!m_pManager) return;
  CDuiString text = GetText();
  // The box is part of the text, so a checkable column without a caption still shows its box.
  if (m_bCheckable) text = CDuiString(m_bChecked ? L"\u2611 " : L"\u2610 ") + text;
  if (text.IsEmpty()) return;
  RECT rc = m_rcItem;
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultFontColor(),
                          m_iFont, m_uTextStyle);
}

// --- list -------------------------------------------------------------------------------------

CListUI::CListUI() {
  m_pHeader = new CListHeaderUI;
  m_pList = new CVerticalLayoutUI;
  // Scrolling belongs to the inner body, vertical only, so the header stays in place while the
  // rows move.
  m_pList->EnableScrollBar(true, false);
  // The base class Add is named explicitly because the list's own Add would send these controls to
  // the body as rows.
  CVerticalLayoutUI::Add(m_pHeader);
  CVerticalLayoutUI::Add(m_pList);
}

const wchar_t* CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"List") == 0) return static_cast<CListUI*>(this);
  // The cast matters: an interface base can sit at another address than the object, and SetOwner
  // casts the untyped pointer straight to IListOwnerUI.
  if (wcscmp(pstrName, L"IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(pstrName);
}

// These three see rows only. To reach the header or the body as children, the code has to name
// CContainerUI explicitly.
CControlUI* CListUI::GetItemAt(int i) const { return m_pList->GetItemAt(i); }
int CListUI::GetItemIndex(CControlUI* p) const { return m_pList->GetItemIndex(p); }
int CListUI::GetCount() const { return m_pList->GetCount(); }

bool CListUI::SetItemIndex(CControlUI* p, int iIndex) {
  if (!m_pList->SetItemIndex(p, iIndex)) return false;
  Renumber();
  return true;
}

// Rebuilds the selected indexes from the rows' own flags, as the stored numbers go stale when rows
// move. With rows 1 and 3 selected, inserting at 2 calls this with 2: index 1 is kept, the other
// row is found at 4, and the result is {1, 4}. It sends no notification.
void CListUI::Renumber(int from) {
  // Rows before |from| kept their places, so their indexes and selection stand as they are.
  std::vector<int> selected;
  for (int i : m_aSelItems)
    if (i < from) selected.push_back(i);
  for (int i = std::max(from, 0); i < m_pList->GetCount(); ++i) {
    IListItemUI* item = AsItem(m_pList->GetItemAt(i));
    if (!item) continue;
    if (item->GetIndex() != i) item->SetIndex(i);
    if (item->IsSelected()) selected.push_back(i);
  }
  // Ctrl clicks append in click order, so the kept part may be unsorted. After this the current
  // row is the lowest selected one.
  std::sort(selected.begin(), selected.end());
  m_aSelItems = std::move(selected);
  m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.front();
}

bool CListUI::IsLayoutPending() const { return m_pList->IsUpdateNeeded(); }

bool CListUI::Add(CControlUI* p) { return AddAt(p, GetCount()); }

bool CListUI::AddAt(CControlUI* p, int iIndex) {
  if (!p) return false;
  // A header passed in replaces the existing one and goes to the top whatever iIndex says. The
  // lookup uses the base class because the header is not a row.
  if (p->GetInterface(L"ListHeader")) {
    int at = CContainerUI::GetItemIndex(m_pHeader);
    if (at >= 0) CContainerUI::RemoveAt(at);
    m_pHeader = static_cast<CListHeaderUI*>(p);
    return CContainerUI::AddAt(p, 0);
  }
  if (!m_pList->AddAt(p, iIndex)) return false;
  // Controls that are not list items may sit in the body too; they get no owner, and Renumber
  // passes over them.
  if (IListItemUI* item = AsItem(p)) item->SetOwner(this);
  // Only the new row and those after it moved: appending a row renumbers just that row.
  Renumber(iIndex);
  return true;
}

// The search covers the body only, so neither the header nor the body itself can be removed this
// way.
bool CListUI::Remove(CControlUI* p, bool bDoNotDestroy) {
  int i = m_pList->GetItemIndex(p);
  return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
  Renumber();
  return true;
}

// Clears the rows and the selection but keeps the header. The selection is reset first so that no
// index outlives its row.
void CListUI::RemoveAll() {
  m_iCurSel = -1;
  m_aSelItems.clear();
  m_pList->RemoveAll();
}

void CListUI::SetMultiSelect(bool b) {
  m_bMultiSel = b;
  // Leaving multi-select reduces several selected rows to the current one.
  if (!b && m_aSelItems.size() > 1) SelectItem(m_iCurSel);
}

// Makes iIndex the only selected row; a negative index just clears the selection and counts as
// success. The notification carries the new index and then the previous one.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
  int old = m_iCurSel;
  // Works on a copy, so the loop stays valid even if a Select call changes m_aSelItems.
  for (int i : std::vector<int>(m_aSelItems))
    if (IListItemUI* it = AsItem(GetItemAt(i))) it->Select(false);
  m_aSelItems.clear();
  m_iCurSel = -1;
  if (iIndex >= 0) {
    CControlUI* c = GetItemAt(iIndex);
    IListItemUI* item = AsItem(c);
    // The old selection is already gone at this point, so listeners are told -1 before the call
    // reports failure.
    if (!item || !c->IsVisible() || !c->IsEnabled()) {
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(-1), old);
      return false;
    }
    item->Select(true);
    m_iCurSel = iIndex;
    m_aSelItems.push_back(iIndex);
    EnsureVisible(iIndex);
    if (bTakeFocus) c->SetFocus();
  }
  // Synchronous, and sent again when the same item is selected again.
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(m_iCurSel), old);
  // A handler may have changed the selection during the notification; true means iIndex is still
  // the current row.
  return iIndex < 0 || m_iCurSel == iIndex;
}

// Adds a row to the selection and makes it current, or acts as SelectItem in a single-select list.
// Unlike SelectItem, it does not scroll the row into view.
bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
  if (!m_bMultiSel) return SelectItem(iIndex, bTakeFocus);
  CControlUI* c = GetItemAt(iIndex);
  IListItemUI* item = AsItem(c);
  if (!item || !c->IsEnabled()) return false;
  int old = m_iCurSel;
  // A row that is already selected must not be listed twice; it only becomes current, and the
  // notification is still sent.
  if (std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) == m_aSelItems.end()) {
    item->Select(true);
    m_aSelItems.push_back(iIndex);
  }
  m_iCurSel = iIndex;
  if (bTakeFocus) c->SetFocus();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(iIndex), old);
  return true;
}

// With bOthers set, iIndex is the one row to keep. From {2, 5, 7}, unselecting 5 leaves {2, 7}
// with 7 current, while bOthers leaves {5}. It sends no notification and returns true even when
// nothing was dropped.
bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
  std::vector<int> keep;
  for (int i : m_aSelItems) {
    bool drop = bOthers ? i != iIndex : i == iIndex;
    if (drop) {
      if (IListItemUI* it = AsItem(GetItemAt(i))) it->Select(false);
    } else {
      keep.push_back(i);
    }
  }
  m_aSelItems = keep;
  m_iCurSel = keep.empty() ? -1 : keep.back();
  return true;
}

// The callback receives two control pointers cast to integers plus data, and a negative result
// puts the first one ahead. It must order rows consistently, as std::stable_sort requires; rows
// that compare equal keep their present order.
bool CListUI::SortItems(PULVCompareFunc cmp, UINT_PTR data) {
  if (!cmp) return false;
  std::vector<CControlUI*> items;
  for (int i = 0; i < GetCount(); ++i) items.push_back(GetItemAt(i));
  std::stable_sort(items.begin(), items.end(), [&](CControlUI* a, CControlUI* b) {
    return cmp(reinterpret_cast<UINT_PTR>(a), reinterpret_cast<UINT_PTR>(b), data) < 0;
  });
  return SetItemOrder(items);
}

bool CListUI::SetItemOrder(const std::vector<CControlUI*>& order) {
  // One reorder, laid out on the next paint (or by EnsureVisible when it needs the places).
  if (!m_pList->SetItemOrder(order)) return false;
  // The selected flags travel with the rows, so renumbering makes the selection follow them to
  // their new places.
  Renumber(0);
  return true;
}

bool CListUI::SetItemOrderByIndex(const std::vector<int>& order) {
  if (!m_pList->SetItemOrderByIndex(order)) return false;
  Renumber(0);
  return true;
}

void CListUI::EnsureVisible(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c) return;
  // A pending layout would leave old rectangles behind, so the body is laid out first, in its
  // present position.
  if (m_pList->IsUpdateNeeded()) m_pList->SetPos(m_pList->GetPos(), false);
  RECT body = m_pList->GetPos();
  RECT inset = m_pList->GetInset();
  body.top += inset.top;
  body.bottom -= inset.bottom;
  const RECT& r = c->GetPos();
  SIZE pos = m_pList->GetScrollPos();
  // Row rectangles already include the scroll offset, so the overshoot is exactly the distance to
  // scroll. With a body from 0 to 100 and a row from 120 to 140, the offset grows by 40. The top
  // edge is tested first, and a row fully inside leaves the scroll position alone.
  if (r.top < body.top) pos.cy -= body.top - r.top;
  else if (r.bottom > body.bottom) pos.cy += r.bottom - body.bottom;
  else return;
  m_pList->SetScrollPos(pos);
}

void CListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_KEYDOWN) {
    int n = GetCount();
    if (n == 0) return;
    int sel = m_iCurSel;
    switch (event.chKey) {
      // With nothing selected sel is -1, and both Up and Down land on row 0. The page keys move
      // ten rows whatever the height of the body, and each step is held within 0 and n - 1.
      case VK_UP: sel = std::max(0, sel - 1); break;
      case VK_DOWN: sel = std::min(n - 1, sel + 1); break;
      case VK_HOME: sel = 0; break;
      case VK_END: sel = n - 1; break;
      case VK_PRIOR: sel = std::max(0, sel - 10); break;
      case VK_NEXT: sel = std::min(n - 1, sel + 10); break;
      case VK_RETURN:
        // The sender is the row, not the list, which matches the notification a row sends for
        // itself.
        if (m_iCurSel >= 0 && m_pManager) m_pManager->SendNotify(GetItemAt(m_iCurSel), DUI_MSGTYPE_ITEMACTIVATE);
        return;
      default: return;
    }
    SelectItem(sel, true);
    return;
  }
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    // A positive delta means the wheel was turned away from the user. Each event scrolls one line,
    // whatever the size of the delta.
    if (GET_WHEEL_DELTA_WPARAM(event.wParam) > 0) m_pList->LineUp();
    else m_pList->LineDown();
    return;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
  // Column rectangles can be copied only after the base call has placed the header's items. The
  // count is capped because rcColumn is a fixed array; further columns are not recorded.
  m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
  for (int i = 0; i < m_ListInfo.nColumns; ++i) m_ListInfo.rcColumn[i] = m_pHeader->GetItemAt(i)->GetPos();
}

void CListUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName), v(pstrValue);
  // Shared item attributes are tried first, and a match ends the search, so a name handled there
  // never reaches the tests below.
  if (SetListInfoAttribute(&m_ListInfo, pstrName, pstrValue)) return;
  if (n == L"header"sv) m_pHeader->SetVisible(v != L"hidden"sv);
  else if (n == L"headerbkimage"sv) m_pHeader->SetBkImage(pstrValue);
  else if (n == L"multiselect"sv) SetMultiSelect(ParseBool(pstrValue));
  else if (n == L"itemalign"sv) {
    // Clears the old alignment before setting the new one; a value other than center or right
    // aligns left.
    m_ListInfo.uTextStyle &= ~static_cast<UINT>(DT_LEFT | DT_CENTER | DT_RIGHT);
    m_ListInfo.uTextStyle |= v == L"center"sv ? DT_CENTER : v == L"right"sv ? DT_RIGHT : DT_LEFT;
  } else if (n == L"itemendellipsis"sv) {
    if (ParseBool(pstrValue)) m_ListInfo.uTextStyle |= DT_END_ELLIPSIS;
  } else if (n == L"itemshowrowline"sv) m_ListInfo.bShowRowLine = ParseBool(pstrValue);
  else if (n == L"itemshowcolumnline"sv) m_ListInfo.bShowColumnLine = ParseBool(pstrValue);
  else if (n == L"alternatebk"sv) m_ListInfo.bAlternateBk = ParseBool(pstrValue);
  else if (n == L"vscrollbar"sv) m_pList->EnableScrollBar(ParseBool(pstrValue), m_pList->IsHScrollBarEnabled());
  else if (n == L"scrollstepsize"sv) m_pList->SetScrollStepSize(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (n == L"inset"sv) CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
  else CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
}

// --- elements ---------------------------------------------------------------------------------

LPVOID CListElementUI::GetInterface(const wchar_t* pstrName) {
  // Must return the IListItemUI part of the object, because AsItem casts the result straight to
  // that type.
  if (wcscmp(pstrName, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
  if (wcscmp(pstrName, L"ListElement") == 0) return static_cast<CListElementUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

void CListElementUI::SetOwner(CControlUI* pOwner) {
  // A null owner, or one that is not a list owner, detaches the row; ItemEvent then leaves input
  // alone and the item painting is skipped.
  m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

// Changes the row's flag and repaints, nothing more. Calling it directly would leave the owner's
// list of selected indexes out of step, so selection changes belong on the owner.
bool CListElementUI::Select(bool bSelect) {
  if (m_bSelected == bSelect) return true;
  m_bSelected = bSelect;
  Invalidate();
  return true;
}

void CListElementUI::DoEvent(TEventUI& event) {
  // List handling goes first and keeps m_bHot up to date; the base class gets what it leaves
  // unhandled.
  if (ItemEvent(this, this, &m_bHot, event)) return;
  CControlUI::DoEvent(event);
}

void CListElementUI::PaintBkColor(HDC hDC) {
  // The base background goes first, so the item's state colours and images end up on top of it.
  CControlUI::PaintBkColor(hDC);
  DrawItemBk(hDC, m_rcItem);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) { DrawItemBkImages(hDC, rcItem, true); }

void CListElementUI::DrawItemBkImages(HDC hDC, const RECT& rcItem, bool bSelectedImage) {
  // Colours fill the control's own rectangle, whereas the images are placed against rcItem, which
  // the caller may choose differently.
  PaintItemBk(hDC, this, this, m_bHot, m_rcPaint);
  PaintItemImages(hDC, this, this, m_bHot, rcItem, m_rcPaint, bSelectedImage);
}

const wchar_t* CListLabelElementUI::GetClass() const { return L"ListLabelElementUI"; }

LPVOID CListLabelElementUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"ListLabelElement") == 0) return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(pstrName);
}

// Without a fixed height a row is as tall as the list's item font plus 8, so a font height of 16
// gives 24. A row with no owner yet asks for font -1. A width of 0 lets the body stretch the row
// across.
SIZE CListLabelElementUI::EstimateSize(SIZE) {
  SIZE sz = m_cxyFixed;
  if (sz.cy == 0 && m_pManager) {
    int font = m_pOwner ? m_pOwner->GetListInfo()->nFont : -1;
    sz.cy = m_pManager->GetFontInfo(font)->tm.tmHeight + 8;
  }
  return sz;
}

void CListLabelElementUI::PaintText(HDC hDC) {
  if (!m_pOwner || !m_pManager) return;
  TListInfoUI* info = m_pOwner->GetListInfo();
  DWORD color = info->dwTextColor ? info->dwTextColor : m_pManager->GetDefaultFontColor();
  // Later tests override earlier ones, so disabled beats selected and selected beats hot. A zero
  // colour is unset and leaves the choice made so far.
  if (m_bHot && info->dwHotTextColor) color = info->dwHotTextColor;
  if (m_bSelected && info->dwSelectedTextColor) color = info->dwSelectedTextColor;
  if (!IsEnabled() && info->dwDisabledTextColor) color = info->dwDisabledTextColor;
  RECT rc = m_rcItem;
  rc.left += info->rcTextPadding.left;
  rc.right -= info->rcTextPadding.right;
  rc.top += info->rcTextPadding.top;
  rc.bottom -= info->rcTextPadding.bottom;
  CDuiString text = GetText();
  if (info->bShowHtml) {
    // Rows do not track links: no link buffers are passed, and the count is dropped.
    int links = 0;
    CRenderEngine::DrawHtmlText(hDC, m_pManager, rc, text, color, nullptr, nullptr, links, info->uTextStyle);
  } else {
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, info->nFont, info->uTextStyle);
  }
}

const wchar_t* CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(const wchar_t* pstrName) {
  // Tested ahead of the layout names, so a container row can serve both as a list item and as an
  // ordinary container.
  if (wcscmp(pstrName, L"ListItem") == 0) return static_cast<IListItemUI*>(this);
  if (wcscmp(pstrName, L"ListContainerElement") == 0) return static_cast<CListContainerElementUI*>(this);
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
  m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

// As with label rows, only the flag and the repaint happen here; the owner has to record the index
// itself.
bool CListContainerElementUI::Select(bool bSelect) {
  if (m_bSelected == bSelect) return true;
  m_bSelected = bSelect;
  Invalidate();
  return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
  // Children's presses bubble here, so a click anywhere in the row selects it.
  if (ItemEvent(this, this, &m_bHot, event)) return;
  CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(HDC hDC) {
  // The layout's own background is painted first, beneath the item colours and images.
  CHorizontalLayoutUI::PaintBkColor(hDC);
  DrawItemBk(hDC, m_rcItem);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) { DrawItemBkImages(hDC, rcItem, true); }

void CListContainerElementUI::DrawItemBkImages(HDC hDC, const RECT& rcItem, bool bSelectedImage) {
  // Colours before images, or a solid state colour would cover the pictures.
  PaintItemBk(hDC, this, this, m_bHot, m_rcPaint);
  PaintItemImages(hDC, this, this, m_bHot, rcItem, m_rcPaint, bSelectedImage);
}

}  // namespace DuiLib
