/*
 * Fits a row of tabs into the available width and keeps the ones that do not fit in a hidden list
 * behind a drawn button. DoPaint drives the layout: NeedOverflow decides whether positions must be
 * worked out again, ResizeItems sets widths and moves tabs in and out of m_hidden, and the base
 * class then paints the result. The methods that reorder tabs change only the child order and
 * leave visibility to the next paint. Only ResizeItems puts tabs into m_hidden, and the removal
 * methods take them out before the base class may delete them.
 */
#include "ui/controls/tag_tab_layout_ui.h"

#include <algorithm>
#include <cwchar>

#include "ui/controls/close_tab_ui.h"

using namespace DuiLib;

CTagTabLayoutUI::~CTagTabLayoutUI() = default;

const wchar_t* CTagTabLayoutUI::GetClass() const { return L"CTagTabLayoutUI"; }

LPVOID CTagTabLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"TagTabLayout") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CTagTabLayoutUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscasecmp(pstrName, L"itemMinWidth") == 0) {
    int width = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    if (width > 0) m_nMinWidth = width;  // 0 would divide by zero in the layout
  } else if (wcscasecmp(pstrName, L"showbtnnormalimage") == 0) m_sShowBtnNormalImage = pstrValue;
  else if (wcscasecmp(pstrName, L"showbtnhotimage") == 0) m_sShowBtnHotImage = pstrValue;
  else if (wcscasecmp(pstrName, L"showbtnpushedimage") == 0) m_sShowBtnPushedImage = pstrValue;
  else CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

// Only a strip whose layout still holds is refitted here. Either way ShrinkToItems clears
// m_bLaidOut, so the next paint looks at the layout again.
void CTagTabLayoutUI::SetAvailableWidth(int width) {
  if (width <= 0) return;
  m_nAvailWidth = width;
  if (m_bLaidOut) {
    ExpandToAvailWidth();
    ResizeItems();
  }
  ShrinkToItems();
}

// True means that ResizeItems has to run, not that tabs will be hidden; that is decided there. A
// non-empty hidden list is reason enough, since its tabs may fit by now. The call also fills in a
// missing available width and refreshes m_nTabWidth from the first tab.
bool CTagTabLayoutUI::NeedOverflow() {
  int n = GetCount();
  if (n == 0) return false;
  if (m_nAvailWidth < 1) m_nAvailWidth = GetWidth();
  // Keeps the count within 1..n, so that the lookup of the last visible tab below finds one even
  // after tabs were removed.
  if (m_nVisibleCount < 1 || m_nVisibleCount > n) m_nVisibleCount = n;
  m_nTabWidth = GetItemAt(0)->GetWidth();
  if (m_nAvailWidth >= n * m_nTabWidth && m_hidden.empty()) {
    return m_bLaidOut && m_rcItem.right < GetItemAt(m_nVisibleCount - 1)->GetPos().right;
  }
  return true;
}

void CTagTabLayoutUI::ResizeItems() {
  int n = GetCount();
  if (n == 0) return;
  // The button's 28 px are set aside only while the strip already overflows, so leaving that state
  // takes more room than staying out of it: 7 tabs of at least 60 px fit in 420 px, but once some
  // are hidden all return only from 448 px.
  int avail = m_nAvailWidth - (m_bOverflow ? kShowBtnWidth : 0);
  int w = avail / n;
  int k = n;
  if (w >= m_nMinWidth) {
    m_bOverflow = false;
  } else {
    m_bOverflow = true;
    k = std::max(avail / m_nMinWidth, 0);
    // A remainder larger than the number of tabs is spread over them: 330 px hold 5 tabs of 60
    // with 30 left, giving 66 each, while 302 px leave only 2 and the tabs stay at 60. Testing k
    // first avoids a division by zero when not even one tab fits.
    w = (k > 0 && avail % m_nMinWidth > k) ? avail / k : m_nMinWidth;
  }
  m_nTabWidth = w;
  m_nVisibleCount = k;
  for (int j = 0; j < k; ++j) {
    CControlUI* tab = GetItemAt(j);
    auto hidden = std::find(m_hidden.begin(), m_hidden.end(), tab);
    if (hidden != m_hidden.end()) {
      m_hidden.erase(hidden);
      tab->SetVisible(true);
    }
    if (j == 0) m_nFirstLeft = tab->GetPos().left;
    RECT rc = tab->GetPos();
    rc.left = m_nFirstLeft + j * w;
    rc.right = rc.left + w;
    rc.bottom = rc.top + GetHeight();
    tab->SetPos(rc, false);
  }
  for (int j = k; j < n; ++j) {
    CControlUI* tab = GetItemAt(j);
    // A tab that is already invisible is either listed or was hidden by someone else; the latter
    // must not enter m_hidden, or the loop above would show it again.
    if (!tab->IsVisible()) continue;
    tab->SetVisible(false);
    if (std::find(m_hidden.begin(), m_hidden.end(), tab) == m_hidden.end()) m_hidden.push_back(tab);
  }
  m_bLaidOut = true;
}

void CTagTabLayoutUI::ExpandToAvailWidth() {
  if (GetCount() == 0) return;
  m_rcItem.right = m_rcItem.left + m_nAvailWidth;
  m_bExpanded = true;
}

void CTagTabLayoutUI::ShrinkToItems() {
  m_bLaidOut = false;
  int n = GetCount();
  if (n == 0) return;
  int t = GetItemAt(0)->GetWidth();
  if (n * t < m_nAvailWidth) {
    // Leaves one spare pixel per tab: 3 tabs of 100 px in a wider space make a strip of 303 px.
    m_rcItem.right = m_rcItem.left + n * t + n;
    m_bExpanded = false;
  }
}

void CTagTabLayoutUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (NeedOverflow()) {
    if (!m_bExpanded) ExpandToAvailWidth();
    ResizeItems();
  } else {
    m_bOverflow = false;
  }
  if (!m_bLaidOut) ShrinkToItems();
  CHorizontalLayoutUI::DoPaint(hDC, rcPaint);
  // Drawn after the children and background so that neither covers it.
  if (m_bOverflow) {
    // Follows the last visible tab: 5 tabs of 60 px starting at x 10 put the button at 310..338.
    int left = m_nVisibleCount * m_nTabWidth + m_nFirstLeft;
    m_rcShowBtn = RECT{left, m_rcItem.top, left + kShowBtnWidth, m_rcItem.bottom};
    const CDuiString& image = m_nShowBtnState == 1   ? m_sShowBtnHotImage
                              : m_nShowBtnState == 2 ? m_sShowBtnPushedImage
                                                     : m_sShowBtnNormalImage;
    if (!image.IsEmpty() && m_pManager) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcShowBtn, m_rcItem, image);
  } else {
    m_rcShowBtn = RECT{};
  }
}

void CTagTabLayoutUI::DoEvent(TEventUI& event) {
  if (m_bOverflow) {
    bool pointer = event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_BUTTONUP;
    if (pointer && PtInRect(&m_rcShowBtn, event.ptMouse)) {
      if (event.Type == UIEVENT_BUTTONDOWN) {
        m_nShowBtnState = 2;
        m_bShowBtnPressed = true;
      } else if (event.Type == UIEVENT_MOUSEMOVE && !m_bShowBtnPressed) {
        m_nShowBtnState = 1;
      }
      Invalidate();
      if (event.Type == UIEVENT_BUTTONUP) {
        m_bShowBtnPressed = false;
        m_nShowBtnState = 1;
        OnShowBtnClick(this);
      }
      // Presses and releases on the button stop here so that no tab beneath reacts; moves still go
      // on to the base class.
      if (event.Type != UIEVENT_MOUSEMOVE) return;
    } else if (pointer || event.Type == UIEVENT_MOUSELEAVE) {
      m_nShowBtnState = 0;
      m_bShowBtnPressed = false;
      Invalidate();
    }
  }
  CHorizontalLayoutUI::DoEvent(event);
}

bool CTagTabLayoutUI::Add(CControlUI* pControl) {
  if (!pControl) return false;
  int n = GetCount();
  // Before the owner gives a width (a layout building its tabs) nothing is known to be narrow:
  // inserting before the last tab would reverse the layout's order.
  if (m_nAvailWidth < 1) return CHorizontalLayoutUI::Add(pControl);
  if ((m_nAvailWidth - kShowBtnWidth) / (n + 1) >= m_nMinWidth) return CHorizontalLayoutUI::Add(pControl);
  // The new tab would make the tabs too narrow, so it goes where it stays visible instead of at
  // the end: with 500 px, an eighth tab would leave 472 / 8 = 59 px each, below the default 60.
  // While tabs are hidden it takes the last visible place.
  int index = 0;
  if (m_bOverflow) index = std::max(m_nVisibleCount - 1, 0);
  else if (n > 0) index = n - 1;
  return CHorizontalLayoutUI::AddAt(pControl, index);
}

bool CTagTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  // Taken off the hidden list first: the control may be deleted by the removal.
  auto hidden = std::find(m_hidden.begin(), m_hidden.end(), pControl);
  if (hidden != m_hidden.end()) m_hidden.erase(hidden);
  bool removed = CHorizontalLayoutUI::Remove(pControl, bDoNotDestroy);
  if (m_hidden.size() == 1) ExpandToAvailWidth();
  else ShrinkToItems();
  return removed;
}

bool CTagTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* tab = GetItemAt(iIndex);
  return tab && Remove(tab, bDoNotDestroy);
}

void CTagTabLayoutUI::RemoveAll() {
  m_hidden.clear();
  CHorizontalLayoutUI::RemoveAll();
  m_nVisibleCount = 0;
  m_bOverflow = false;
}

void CTagTabLayoutUI::ShowHiddenItemAt(int index) {
  if (index == -1 || m_nVisibleCount == 0) return;
  if (index < 0 || index >= static_cast<int>(m_hidden.size())) return;
  CControlUI* last = GetItemAt(m_nVisibleCount - 1);
  CControlUI* shown = m_hidden[static_cast<size_t>(index)];
  int p = GetItemIndex(shown);
  if (!last || p < 0) return;
  // Two moves make a swap that leaves the other tabs in place: with A B C visible and D E hidden,
  // showing E gives A B E C D, then A B E D C. p has to be read before the first move.
  SetItemIndex(shown, m_nVisibleCount - 1);
  SetItemIndex(last, p);
  if (auto* option = static_cast<COptionUI*>(GetItemAt(m_nVisibleCount - 1)->GetInterface(L"Option")))
    option->Selected(true);
  // m_hidden still lists the shown tab at this point. Because the list is not empty, the next
  // paint runs ResizeItems, which shows this tab and hides the one it replaced.
  Invalidate();
}

void CTagTabLayoutUI::ShowHiddenItem(const CDuiString& name, const CDuiString& userData) {
  if (!m_bOverflow) return;
  for (size_t i = 0; i < m_hidden.size(); ++i) {
    if (m_hidden[i]->GetName() == name && m_hidden[i]->GetUserData().CompareNoCase(userData) == 0) {
      ShowHiddenItemAt(static_cast<int>(i));
      return;
    }
  }
}

void CTagTabLayoutUI::DragItemTo(int x, int y) {
  int n = GetCount();
  if (n < 2) return;
  CControlUI* dragged = nullptr;
  for (int i = 1; i < n && !dragged; ++i) {
    auto* tab = static_cast<CCloseTabUI*>(GetItemAt(i)->GetInterface(L"CloseTab"));
    if (tab && tab->IsDragging()) dragged = GetItemAt(i);
  }
  POINT pt{x, y};
  if (!dragged || PtInRect(&dragged->GetPos(), pt)) return;
  CControlUI* target = nullptr;
  for (int i = 1; i < n && !target; ++i) {
    // Hidden tabs are passed over because ResizeItems does not move them, so their rectangles may
    // overlap those of visible tabs.
    if (GetItemAt(i)->IsVisible() && PtInRect(&GetItemAt(i)->GetPos(), pt)) target = GetItemAt(i);
  }
  if (!target || target == dragged) return;
  int from = GetItemIndex(dragged);
  int to = GetItemIndex(target);
  SetItemIndex(dragged, to);
  SetItemIndex(target, from);
  Invalidate();
}
