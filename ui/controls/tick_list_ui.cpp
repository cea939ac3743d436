/*
 * Runs a list in which a marked row travels with line scrolling, and paints its rows. The mark is
 * not stored in the list: it is the hot state kept in each row, which the list searches for, moves
 * and clears. Arrow keys and the wheel first notify the page, then scroll, then shift the mark.
 * Rows pass double clicks up to the list and choose their background from their own state and the
 * colours and images set on the list.
 */
#include "ui/controls/tick_list_ui.h"

#include <cwchar>

#include "ui/controls/chart_text.h"

using namespace DuiLib;

namespace {
// Gives null for a child of another type, so callers that walk the list must test the result.
CTickListContainerElementUI* Row(CControlUI* c) { return dynamic_cast<CTickListContainerElementUI*>(c); }
}  // namespace

CTickListUI::~CTickListUI() = default;

const wchar_t* CTickListUI::GetClass() const { return L"TickListUI"; }

LPVOID CTickListUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"TickList") == 0) return this;
  return CListUI::GetInterface(pstrName);
}

// Compares for equality, so a row that is hot and has another state bit set does not count as
// marked.
int CTickListUI::GetSelectedIndex() const {
  int found = -1;
  for (int i = 0; i < GetCount(); ++i) {
    CTickListContainerElementUI* row = Row(GetItemAt(i));
    if (row && row->GetState() == UISTATE_HOT) found = i;
  }
  return found;
}

int CTickListUI::HitIndex(POINT pt) const {
  for (int i = 0; i < GetCount(); ++i)
    if (PtInRect(&GetItemAt(i)->GetPos(), pt)) return i;
  return -1;
}

// The position is read before scrolling, and the mark moves only if a whole step fits. With range
// 100 and step 20, position 70 moves both, while position 90 scrolls the rest and leaves the mark
// where it is. At either end nothing happens.
void CTickListUI::ScrollAndMark(bool down) {
  CVerticalLayoutUI* body = GetList();
  int pos = body->GetScrollPos().cy;
  int range = body->GetScrollRange().cy;
  int step = body->GetScrollStepSize();
  // With no step set, a line counts as 8 plus the default font's height, so 20 for a 12 px font.
  if (step == 0) {
    step = 8;
    if (m_pManager) step += m_pManager->GetDefaultFontInfo()->tm.tmHeight;
  }
  int mark = GetSelectedIndex();
  int next = mark;
  if (down) {
    if (pos == range) return;
    if (range >= pos + step) next = mark + 1;
    body->LineDown();
  } else {
    if (pos == 0) return;
    if (pos >= step) next = mark - 1;
    body->LineUp();
  }
  // Without a mark the list just scrolls; scrolling does not create one.
  if (mark == -1) return;
  for (int i = 0; i < GetCount(); ++i) {
    CTickListContainerElementUI* row = Row(GetItemAt(i));
    if (!row) continue;
    // Clears each row but the new one. If `next` lies outside the list, no row matches and the
    // mark is gone.
    row->SetState(i == next ? row->GetState() | UISTATE_HOT : 0);
    row->Invalidate();
  }
}

void CTickListUI::Announce(bool up) {
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEWHEEL, up ? 1 : 0, 0);
}

void CTickListUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_KEYDOWN:
      // The list's own arrow handling would select a row and scroll it into view, undoing the
      // line scroll: the mark is this list's selection.
      if (event.chKey == VK_DOWN) {
        // Sent before scrolling, so the page's handler still sees the old position. It is also
        // sent at the end of the list, where ScrollAndMark does nothing.
        Announce(false);
        ScrollAndMark(true);
        return;
      }
      if (event.chKey == VK_UP) {
        Announce(true);
        ScrollAndMark(false);
        return;
      }
      break;
    case UIEVENT_SCROLLWHEEL: {
      // A positive delta means the wheel was turned away from the user, which scrolls up.
      bool up = GET_WHEEL_DELTA_WPARAM(event.wParam) > 0;
      Announce(up);
      ScrollAndMark(!up);
      // Takes the focus so that arrow keys pressed after the wheel reach this list.
      if (m_pManager && m_pManager->GetFocus() != this) SetFocus();
      return;
    }
    case UIEVENT_DBLCLICK:
      // A hidden or disabled list swallows the event; otherwise the page is told and the base
      // class handles it as well.
      if (!IsVisible() || !IsEnabled()) return;
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      break;
    case UIEVENT_MOUSEHOVER: {
      int mark = GetSelectedIndex();
      // The mark is dropped once the pointer rests on another row or on none, where HitIndex gives
      // -1. The row found is of the right type, because GetSelectedIndex skips the others.
      if (mark >= 0 && mark != HitIndex(event.ptMouse)) {
        CTickListContainerElementUI* row = Row(GetItemAt(mark));
        row->SetState(0);
        row->Invalidate();
      }
      break;
    }
    default:
      break;
  }
  CListUI::DoEvent(event);
}

// ---- rows -------------------------------------------------------------------------------------

CTickListContainerElementUI::~CTickListContainerElementUI() = default;

const wchar_t* CTickListContainerElementUI::GetClass() const { return L"TickListContainerElementUI"; }

LPVOID CTickListContainerElementUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"TickListContainerElement") == 0) return this;
  return CListContainerElementUI::GetInterface(pstrName);
}

void CTickListContainerElementUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_DBLCLICK) {
    // The list reports it once, as "dbclick"; the row's own "itemactivate" is not wanted.
    if (IListOwnerUI* owner = GetOwner()) owner->DoEvent(event);
    return;
  }
  CListContainerElementUI::DoEvent(event);
}

void CTickListContainerElementUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  // The first three attributes are parsed as true or false, and a true "drawbkinalternatebk" turns
  // the normal colour off. The two border attributes test for any text at all, so even "false"
  // switches them on.
  if (wcscasecmp(pstrName, L"drawbkinalternatebk") == 0) m_bNoBk = charts::IsTrueText(pstrValue);
  else if (wcscasecmp(pstrName, L"drawhoverbk") == 0) m_bDrawHotBk = charts::IsTrueText(pstrValue);
  else if (wcscasecmp(pstrName, L"drawselectedbk") == 0) m_bDrawSelectedBk = charts::IsTrueText(pstrValue);
  else if (wcscasecmp(pstrName, L"showbuytopborder") == 0) m_bBuyTopBorder = *pstrValue != L'\0';
  else if (wcscasecmp(pstrName, L"showselltopborder") == 0) m_bSellTopBorder = *pstrValue != L'\0';
  else CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

// Paints the colour first, then an image over it, then the grid lines, so that neither of the
// first two can cover a line.
void CTickListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  IListOwnerUI* owner = GetOwner();
  if (!owner || !m_pManager) return;
  TListInfoUI* info = owner->GetListInfo();
  bool odd = GetIndex() % 2 == 1;
  bool hot = (m_uState & UISTATE_HOT) != 0;
  // Later choices override earlier ones: normal, hot, selected, disabled. Zero means no colour, so
  // a state without its own colour keeps the one chosen before it.
  DWORD color = 0;
  // When the list alternates, rows 1, 3, 5 and so on get the colour and the even ones are left
  // bare.
  if (!m_bNoBk && (!info->bAlternateBk || odd)) color = info->dwBkColor;
  if (hot && m_bDrawHotBk && info->dwHotBkColor) color = info->dwHotBkColor;
  if (IsSelected() && m_bDrawSelectedBk && info->dwSelectedBkColor) color = info->dwSelectedBkColor;
  if (!IsEnabled() && info->dwDisabledBkColor) color = info->dwDisabledBkColor;
  RECT fill;
  if (color && IntersectRect(&fill, &m_rcPaint, &m_rcItem)) CRenderEngine::DrawColor(hDC, fill, GetAdjustColor(color));

  // Reports whether an image was really drawn, so that an empty or failed state image falls back
  // to the normal one.
  auto draw = [&](const CDuiString& image) {
    return !image.IsEmpty() && CRenderEngine::DrawImageString(hDC, m_pManager, rcItem, m_rcPaint, image);
  };
  bool done = false;
  if (!IsEnabled()) done = draw(info->sDisabledImage);
  else if (IsSelected()) done = draw(info->sSelectedImage);
  else if (hot) done = draw(info->sHotImage);
  if (!done) {
    // The row's own image is used unless the list alternates and the row is odd; in that case, or
    // when the row has none, the list's image is used.
    if (!m_sBkImage.IsEmpty() && (!info->bAlternateBk || !odd)) draw(m_sBkImage);
    else draw(info->sBkImage);
  }

  if (info->dwLineColor) {
    if (info->bShowRowLine)
      CRenderEngine::DrawColor(hDC, RECT{m_rcItem.left, m_rcItem.bottom - 1, m_rcItem.right, m_rcItem.bottom},
                               GetAdjustColor(info->dwLineColor));
    if (info->bShowColumnLine) {
      for (int i = 0; i < info->nColumns; ++i) {
        // The line takes the last pixel inside the column: a right edge of 80 puts it at x 79.
        int x = info->rcColumn[i].right - 1;
        CRenderEngine::DrawColor(hDC, RECT{x, m_rcItem.top, x + 1, m_rcItem.bottom}, GetAdjustColor(info->dwLineColor));
      }
    }
  }
}
