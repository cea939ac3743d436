/*
 * Holds a list of child controls and passes layout, painting, hit testing, visibility and manager
 * changes on to them. Children are placed inside ContentRect, which takes off the inset and the
 * scroll bars now shown. A layout reports the size it needs to ProcessScrollBar, which sets the
 * scroll range and lays out again when a bar appears or goes. SetScrollPos clamps the position and
 * then runs SetPos again to move the content. The two scroll bars are not in the child list, so
 * the destructor, SetManager, FindControl and DoPaint handle them separately.
 */
#include "ui_container.h"

#include <algorithm>
#include <cwchar>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui_manager.h"
#include "ui_paint_marker.h"
#include "ui_scrollbar.h"

namespace DuiLib {

using namespace std::string_view_literals;

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Children go first: their destructors may still reach the manager through us. Without
  // auto-destroy they belong to someone else and only leave the tree.
  std::vector<CControlUI*> items;
  // The list is emptied before the first delete, so a destructor that looks back at this container
  // finds no half-deleted siblings.
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_bAutoDestroy) delete c;
    else Detach(c);
  }
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

const wchar_t* CContainerUI::GetClass() const { return L"ContainerUI"; }

// The casts matter because the class has two bases: the IContainerUI part can lie at another
// address than the control itself. Callers must cast the returned pointer back to exactly the type
// they asked for by name.
LPVOID CContainerUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
  if (wcscmp(pstrName, L"Container") == 0) return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int i) const {
  if (i < 0 || i >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<size_t>(i)];
}

int CContainerUI::GetItemIndex(CControlUI* p) const {
  // Works on this container's own items: derived classes (lists) redirect the virtuals.
  auto it = std::find(m_items.begin(), m_items.end(), p);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

// iIndex is the position the child has after the move, because it is taken out before it is put
// back. With A B C D, moving A to 2 leaves B C D and then gives B C A D. The count itself is
// refused as an index; the last valid one is count - 1.
bool CContainerUI::SetItemIndex(CControlUI* p, int iIndex) {
  int cur = CContainerUI::GetItemIndex(p);
  if (cur < 0 || iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return false;
  m_items.erase(m_items.begin() + cur);
  m_items.insert(m_items.begin() + iIndex, p);
  NeedUpdate();
  return true;
}

bool CContainerUI::SetItemOrder(const std::vector<CControlUI*>& order) {
  if (order.size() != m_items.size()) return false;
  // Sorted copies compare equal only if both hold the same pointers the same number of times, so a
  // missing, foreign or repeated control is refused before m_items is touched.
  std::vector<CControlUI*> have(m_items), want(order);
  std::sort(have.begin(), have.end());
  std::sort(want.begin(), want.end());
  if (have != want) return false;
  m_items = order;
  NeedUpdate();
  return true;
}

// Entry k of the order names the present position of the child that goes to place k: {2, 0, 1}
// turns A B C into C A B. With the sizes equal, indexes that are in range and not repeated must
// cover every child. The new list is built aside, so a refusal halfway leaves the old order
// intact.
bool CContainerUI::SetItemOrderByIndex(const std::vector<int>& order) {
  if (order.size() != m_items.size()) return false;
  std::vector<bool> seen(order.size());
  std::vector<CControlUI*> items;
  items.reserve(order.size());
  for (int i : order) {
    if (i < 0 || static_cast<size_t>(i) >= seen.size() || seen[static_cast<size_t>(i)]) return false;
    seen[static_cast<size_t>(i)] = true;
    items.push_back(m_items[static_cast<size_t>(i)]);
  }
  m_items = std::move(items);
  NeedUpdate();
  return true;
}

// The qualified call stays in this class even when a derived class overrides AddAt, so a derived
// override can call the base version without being entered again. Remove and RemoveAt do the same.
bool CContainerUI::Add(CControlUI* p) { return CContainerUI::AddAt(p, static_cast<int>(m_items.size())); }

// An index equal to the count appends. The child gets its manager and parent before it enters the
// list. On false nothing has changed and the control still belongs to the caller.
bool CContainerUI::AddAt(CControlUI* p, int iIndex) {
  if (!p || iIndex < 0 || iIndex > static_cast<int>(m_items.size())) return false;
  if (m_pManager) m_pManager->InitControls(p, this);
  else p->SetManager(nullptr, this, false);
  m_items.insert(m_items.begin() + iIndex, p);
  // A hidden container asks for no layout; it marks the new child as hidden through its parent
  // instead, and SetVisible or SetInternVisible passes on the change later.
  if (IsVisible()) NeedUpdate();
  else p->SetInternVisible(false);
  return true;
}

bool CContainerUI::Remove(CControlUI* p, bool bDoNotDestroy) {
  int i = CContainerUI::GetItemIndex(p);
  if (i < 0) return false;
  return CContainerUI::RemoveAt(i, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* p = CContainerUI::GetItemAt(iIndex);
  if (!p) return false;
  // The child leaves the list before it is detached or destroyed, so layout, painting and searches
  // can no longer reach it, even while its deletion is still waiting in the manager.
  m_items.erase(m_items.begin() + iIndex);
  NeedUpdate();
  if (!m_bAutoDestroy || bDoNotDestroy) {
    Detach(p);
    return true;
  }
  if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(p);
  else delete p;
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* p : items) {
    if (!m_bAutoDestroy) {
      Detach(p);
    } else if (m_bDelayedDestroy && m_pManager) {
      m_pManager->AddDelayedCleanup(p);
    } else {
      delete p;
    }
  }
  // The position is reset directly and not through SetScrollPos, so emptying the container sends
  // no "scroll".
  m_szScrollPos = {0, 0};
  NeedUpdate();
}

void CContainerUI::Detach(CControlUI* p) {
  // The control outlives this container, and maybe the manager: it must point at neither.
  if (m_pManager) m_pManager->ReapObjects(p);
  p->SetManager(nullptr, nullptr, false);
}

void CContainerUI::SetInset(RECT rc) { m_rcInset = rc; NeedUpdate(); }
void CContainerUI::SetChildPadding(int n) { m_iChildPadding = n; NeedUpdate(); }

void CContainerUI::EnableScrollBar(bool v, bool h) {
  m_bVScroll = v;
  m_bHScroll = h;
  // Brings one bar in line with its setting: creates it if wanted and absent, deletes it if
  // present and unwanted, and otherwise leaves it alone, so repeating a setting keeps the existing
  // bar. Clearing the shown flag makes ContentRect stop reserving room for the deleted bar.
  auto sync = [this](bool want, bool horizontal, CScrollBarUI*& bar, bool& shown) {
    if (want && !bar) {
      bar = new CScrollBarUI;
      if (horizontal) bar->SetAttribute(L"hor", L"true");
      bar->SetOwner(this);
      bar->SetManager(m_pManager, this, false);
    } else if (!want && bar) {
      if (m_pManager) m_pManager->ReapObjects(bar);
      delete bar;
      bar = nullptr;
      shown = false;
    }
  };
  sync(v, false, m_pVerticalScrollBar, m_bVBarShown);
  sync(h, true, m_pHorizontalScrollBar, m_bHBarShown);
  NeedUpdate();
}

// Returns early when the clamped position is the current one, so pushing against an end costs no
// layout and sends nothing. With a range of 300 and a step of 8, moving down from 298 gives 306,
// which is clamped to 300; the next step down changes nothing.
void CContainerUI::SetScrollPos(SIZE sz, bool bNotify) {
  sz.cx = std::max<LONG>(0, std::min(sz.cx, m_szScrollRange.cx));
  sz.cy = std::max<LONG>(0, std::min(sz.cy, m_szScrollRange.cy));
  if (sz.cx == m_szScrollPos.cx && sz.cy == m_szScrollPos.cy) return;
  m_szScrollPos = sz;
  SetPos(m_rcItem, true);
  // The bars read m_szScrollPos and not sz, because the layout just run may have reduced the
  // position further in ProcessScrollBar.
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(m_szScrollPos.cy, false);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollPos(m_szScrollPos.cx, false);
  if (m_pManager && bNotify) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, 0, 0);
}

// A step size of 0, the default, means 8 pixels. Neither this nor the other step and page methods
// check the ends, since SetScrollPos clamps the result.
void CContainerUI::LineUp() {
  int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 8;
  SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - step});
}

void CContainerUI::LineDown() {
  int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 8;
  SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + step});
}

// A page is the visible content height, without the inset and a shown horizontal bar: an item 200
// high with 5 of inset above and below and a bar 16 high moves by 174.
void CContainerUI::PageUp() {
  RECT rc = ContentRect(m_rcItem);
  SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy - (rc.bottom - rc.top)});
}

void CContainerUI::PageDown() {
  RECT rc = ContentRect(m_rcItem);
  SetScrollPos(SIZE{m_szScrollPos.cx, m_szScrollPos.cy + (rc.bottom - rc.top)});
}

void CContainerUI::LineLeft() {
  int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 8;
  SetScrollPos(SIZE{m_szScrollPos.cx - step, m_szScrollPos.cy});
}

void CContainerUI::LineRight() {
  int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 8;
  SetScrollPos(SIZE{m_szScrollPos.cx + step, m_szScrollPos.cy});
}

void CContainerUI::PageLeft() {
  RECT rc = ContentRect(m_rcItem);
  SetScrollPos(SIZE{m_szScrollPos.cx - (rc.right - rc.left), m_szScrollPos.cy});
}

void CContainerUI::PageRight() {
  RECT rc = ContentRect(m_rcItem);
  SetScrollPos(SIZE{m_szScrollPos.cx + (rc.right - rc.left), m_szScrollPos.cy});
}

// The range is what does not fit: content 250 high in a space of 100 gives 150. A bar is wanted
// when its range is above zero. While the wanted bars match the shown ones, rc is final and the
// bars can be placed; otherwise the layout has to run again, since ContentRect depends on the
// shown flags.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
  SIZE range{0, 0};
  if (m_bHScroll) range.cx = std::max<LONG>(0, cxRequired - (rc.right - rc.left));
  if (m_bVScroll) range.cy = std::max<LONG>(0, cyRequired - (rc.bottom - rc.top));
  m_szScrollRange = range;
  bool showV = m_pVerticalScrollBar && range.cy > 0;
  bool showH = m_pHorizontalScrollBar && range.cx > 0;
  if (showV != m_bVBarShown || showH != m_bHBarShown) {
    // A bar takes room from the content: lay out once more with the new size. Showing the
    // horizontal bar can make the vertical one needed and the other way round, but hiding a
    // bar could undo that forever, so after a few rounds bars may only appear.
    bool settle = m_nBarRelayouts >= 2;
    if (!settle || showV) m_bVBarShown = showV || (settle && m_bVBarShown);
    if (!settle || showH) m_bHBarShown = showH || (settle && m_bHBarShown);
    if (!settle || showV || showH) {
      // Counts how deeply the layouts are nested, not how many there were in total: it goes back
      // down after SetPos. This round then stops, because its rc was measured before the bars
      // changed.
      ++m_nBarRelayouts;
      SetPos(m_rcItem, true);
      --m_nBarRelayouts;
      return;
    }
  }
  if (m_bVBarShown && m_pVerticalScrollBar) {
    SIZE est = m_pVerticalScrollBar->EstimateSize(SIZE{0, 0});
    // rc already excludes the bars, so the bar goes just outside its right edge, in the strip
    // ContentRect kept free. With no inset, an item from 0 to 200 and a bar 16 wide, rc ends at
    // 184 and the bar takes 184 to 200.
    RECT bar{rc.right, rc.top, rc.right + est.cx, rc.bottom};
    m_pVerticalScrollBar->SetScrollRange(range.cy);
    m_pVerticalScrollBar->SetScrollPos(std::min(m_szScrollPos.cy, range.cy), false);
    m_pVerticalScrollBar->SetPos(bar, false);
  }
  if (m_bHBarShown && m_pHorizontalScrollBar) {
    SIZE est = m_pHorizontalScrollBar->EstimateSize(SIZE{0, 0});
    RECT bar{rc.left, rc.bottom, rc.right, rc.bottom + est.cy};
    m_pHorizontalScrollBar->SetScrollRange(range.cx);
    m_pHorizontalScrollBar->SetScrollPos(std::min(m_szScrollPos.cx, range.cx), false);
    m_pHorizontalScrollBar->SetPos(bar, false);
  }
  // Content that shrank, or a container that grew, can leave the position past the new end. A
  // position of 300 with a range now 120 becomes 120, and the children, placed for the old
  // position, are laid out again. No "scroll" is sent for this.
  if (m_szScrollPos.cx > range.cx || m_szScrollPos.cy > range.cy) {
    m_szScrollPos.cx = std::min(m_szScrollPos.cx, range.cx);
    m_szScrollPos.cy = std::min(m_szScrollPos.cy, range.cy);
    SetPos(m_rcItem, true);
  }
}

void CContainerUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);  // reports this control before its children
  // The children get the container's resulting IsVisible() and not the bVisible argument, because
  // the two can differ.
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnabled) {
  CControlUI::SetEnabled(bEnabled);
}

void CContainerUI::SetMouseEnabled(bool bEnable) { CControlUI::SetMouseEnabled(bEnable); }

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  for (CControlUI* c : m_items) c->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

// Room left for laid-out children. For 0,0,100,50 with an inset of 5 on each side and a vertical
// bar 16 wide it is 5,5,79,45. When the inset and bars need more than there is, the result
// collapses to zero width or height at its left or top edge and never turns inside out.
RECT CContainerUI::ContentRect(RECT rc) const {
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  if (m_bVBarShown && m_pVerticalScrollBar) rc.right -= m_pVerticalScrollBar->EstimateSize(SIZE{0, 0}).cx;
  if (m_bHBarShown && m_pHorizontalScrollBar) rc.bottom -= m_pHorizontalScrollBar->EstimateSize(SIZE{0, 0}).cy;
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

// Asks the shown bars first, then this control if UIFIND_ME_FIRST is set, then the children, and
// otherwise this control last; the first non-null answer ends the search. With UIFIND_HITTEST
// pData must point to a POINT, and a point outside this control skips the whole subtree, floating
// children included.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
  if ((uFlags & UIFIND_HITTEST) != 0) {
    if (!PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
    if (!m_bMouseChildEnabled) {
      return m_bMouseEnabled ? Proc(this, pData) : nullptr;
    }
  }
  CControlUI* result = nullptr;
  if (m_bVBarShown && m_pVerticalScrollBar) {
    result = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (result) return result;
  }
  if (m_bHBarShown && m_pHorizontalScrollBar) {
    result = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    if (result) return result;
  }
  if ((uFlags & UIFIND_ME_FIRST) != 0) {
    if ((uFlags & UIFIND_HITTEST) == 0 || m_bMouseEnabled) result = Proc(this, pData);
    if (result) return result;
  }
  RECT content = ContentRect(m_rcItem);
  bool hit = (uFlags & UIFIND_HITTEST) != 0;
  auto visit = [&](CControlUI* c) -> CControlUI* {
    // A laid-out child can reach past the content area, for instance when scrolled. DoPaint clips
    // it there, so it must not be hit there either; floating children are exempt in both places.
    if (hit && !c->IsFloat() && !PtInRect(&content, *static_cast<LPPOINT>(pData))) return nullptr;
    return c->FindControl(Proc, pData, uFlags);
  };
  // Children are painted in list order, so the last one lies on top and a reverse walk meets the
  // topmost first.
  if ((uFlags & UIFIND_TOP_FIRST) != 0) {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
      if ((result = visit(*it)) != nullptr) return result;
  } else {
    for (CControlUI* c : m_items)
      if ((result = visit(c)) != nullptr) return result;
  }
  if ((uFlags & UIFIND_ME_FIRST) == 0 && (!hit || m_bMouseEnabled)) result = Proc(this, pData);
  return result;
}

CControlUI* CContainerUI::FindSubControl(const wchar_t* name) {
  return m_pManager ? m_pManager->FindSubControlByName(this, name) : nullptr;
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    bool up = GET_WHEEL_DELTA_WPARAM(event.wParam) > 0;
    // Shift turns the wheel sideways, as in most Windows programs.
    if ((event.wKeyState & MK_SHIFT) != 0 && m_bHScroll && m_szScrollRange.cx > 0) {
      if (up) LineLeft();
      else LineRight();
      return;
    }
    // The wheel is used up whenever there is a range to scroll, even at its end. A Shift turn
    // without a horizontal range also scrolls vertically; what is left goes to CControlUI.
    if (m_bVScroll && m_szScrollRange.cy > 0) {
      if (up) LineUp();
      else LineDown();
      return;
    }
  }
  CControlUI::DoEvent(event);
}

// Gives each visible laid-out child the whole content area less its own padding, so several
// children lie on top of each other; derived layouts override this to arrange them. Hidden
// children keep their old rectangle.
void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (m_items.empty()) return;
  RECT content = ContentRect(m_rcItem);
  for (size_t i = 0; i < m_items.size(); ++i) {
    CControlUI* c = m_items[i];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      SetFloatPos(static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    RECT r{content.left + pad.left, content.top + pad.top, content.right - pad.right,
           content.bottom - pad.bottom};
    c->SetPos(r, false);
  }
}

// Each edge is the parent's left or top, plus an offset, plus a share of the parent's size. In a
// parent from 0 to 200, shares of 0.5 with offsets -50 and 50 give 50 to 150. The base is m_rcItem
// and not ContentRect, so inset and bars do not shift a floating child.
void CContainerUI::SetFloatPos(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c || !c->IsVisible() || !c->IsFloat()) return;
  RECT xy = c->GetRelativePos();
  TPercentInfo pi = c->GetFloatPercent();
  const RECT& p = m_rcItem;
  double w = p.right - p.left, h = p.bottom - p.top;
  SIZE fixed{c->GetFixedWidth(), c->GetFixedHeight()};
  RECT r;
  r.left = p.left + xy.left + static_cast<LONG>(w * pi.left);
  r.top = p.top + xy.top + static_cast<LONG>(h * pi.top);
  r.right = p.left + xy.right + static_cast<LONG>(w * pi.right);
  r.bottom = p.top + xy.bottom + static_cast<LONG>(h * pi.bottom);
  // A floating control without its own size in pos takes what width/height ask for.
  if (xy.right == xy.left && fixed.cx > 0 && pi.right == pi.left) r.right = r.left + fixed.cx;
  if (xy.bottom == xy.top && fixed.cy > 0 && pi.bottom == pi.top) r.bottom = r.top + fixed.cy;
  c->SetPos(r, false);
}

// Compares areas: the parts lie inside rect and do not overlap, so they cover it exactly when
// their areas add up to its own. For 100 x 50, children 60 and 40 wide give 3000 + 2000 = 5000,
// while a gap 2 wide leaves 4900. Overlaps are refused because area counted twice could hide a
// gap. A false answer only means that the background is painted as well.
bool CContainerUI::ChildrenCoverOpaque(const RECT& rect) const {
  if (IsRectEmpty(&rect) || m_items.empty()) return false;
  const RECT content = ContentRect(m_rcItem);
  RECT inside;
  if (!IntersectRect(&inside, &rect, &content) || !EqualRect(&inside, &rect)) return false;
  std::vector<RECT> parts;
  int64_t area = 0;
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    RECT part;
    const RECT pos = c->GetPos();
    if (!IntersectRect(&part, &rect, &pos)) continue;
    if (!c->PaintsOpaque(part)) return false;  // it lets through what lies under it
    RECT overlap;
    for (const RECT& other : parts) {
      if (IntersectRect(&overlap, &other, &part)) return false;
    }
    parts.push_back(part);
    area += static_cast<int64_t>(part.right - part.left) * (part.bottom - part.top);
  }
  return area == static_cast<int64_t>(rect.right - rect.left) * (rect.bottom - rect.top);
}

// Lets a parent container ask the same question of a nested one, down the tree. Only the children
// count here; a background of the container's own does not make it opaque.
bool CContainerUI::PaintsOpaque(const RECT& rect) const {
  RECT inside;
  return IsVisible() && IntersectRect(&inside, &rect, &m_rcItem) && EqualRect(&inside, &rect) &&
         ChildrenCoverOpaque(rect);
}

void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT rcTemp;
  if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rcTemp.left, rcTemp.top, rcTemp.right, rcTemp.bottom);
  // The ground, image and border would all be painted over by the children here.
  if (ChildrenCoverOpaque(rcTemp)) {
    // CControlUI::DoPaint is skipped on this path, so the painted area is recorded here.
    m_rcPaint = rcTemp;
  } else {
    CControlUI::DoPaint(hDC, rcPaint);
  }
  if (!m_items.empty()) {
    RECT content = ContentRect(m_rcItem);
    RECT clip;
    if (IntersectRect(&clip, &rcTemp, &content)) {
      for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        RECT cr = c->GetPos();
        RECT tmp;
        if (!IntersectRect(&tmp, &rcPaint, &cr)) continue;
        if (c->IsFloat()) {
          PaintChild(c, hDC, rcPaint);
        } else {
          // Laid-out children are also clipped to the content area, so one that is partly scrolled
          // out does not draw over the inset or the bars. Floating children above are limited only
          // by the container's own clip.
          if (!IntersectRect(&tmp, &clip, &cr)) continue;
          int s2 = SaveDC(hDC);
          IntersectClipRect(hDC, clip.left, clip.top, clip.right, clip.bottom);
          PaintChild(c, hDC, rcPaint);
          RestoreDC(hDC, s2);
        }
      }
    }
  }
  // The bars are painted last and so lie above the children, matching FindControl, which asks them
  // first.
  if (m_bVBarShown && m_pVerticalScrollBar) PaintChild(m_pVerticalScrollBar, hDC, rcPaint);
  if (m_bHBarShown && m_pHorizontalScrollBar) PaintChild(m_pHorizontalScrollBar, hDC, rcPaint);
  RestoreDC(hDC, saved);
}

// Names not handled here go on to CControlUI. Text that is not a number reads as 0, which sets
// childpadding to 0 but leaves scrollstepsize as it was, since its setter ignores values below 1.
// An unknown alignment falls back to left or top.
void CContainerUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  if (n == L"inset"sv) {
    SetInset(ParseRect(pstrValue));
  } else if (n == L"childpadding"sv) {
    SetChildPadding(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else if (n == L"childalign"sv) {
    const std::wstring_view v(pstrValue);
    SetChildAlign(v == L"center"sv ? DT_CENTER : v == L"right"sv ? DT_RIGHT : DT_LEFT);
  } else if (n == L"childvalign"sv) {
    const std::wstring_view v(pstrValue);
    SetChildVAlign(v == L"vcenter"sv || v == L"center"sv ? DT_VCENTER
                   : v == L"bottom"sv                  ? DT_BOTTOM
                                                     : DT_TOP);
  } else if (n == L"mousechild"sv) {
    SetMouseChildEnabled(ParseBool(pstrValue));
  } else if (n == L"vscrollbar"sv) {
    // EnableScrollBar sets both directions at once, so the other one's present setting is passed
    // along to keep it.
    EnableScrollBar(ParseBool(pstrValue), m_bHScroll);
  } else if (n == L"hscrollbar"sv) {
    EnableScrollBar(m_bVScroll, ParseBool(pstrValue));
  } else if (n == L"scrollstepsize"sv) {
    SetScrollStepSize(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace DuiLib
