/*
 * Positions the children of stacking, tabbed and XML-filled containers. Both box layouts go
 * through one shared routine by way of an axis adapter, so sharing, limits and alignment follow
 * the same rules in either direction, and the extents it measures are then handed to the scroll
 * bar code. The tab container keeps its current index in step as pages come and go. Its layout
 * pass places visible pages only, so page visibility has to be settled before it runs. The child
 * layout fills itself from its XML file during Init.
 */
#include <algorithm>
#include <cwchar>

#include "ui_builder.h"
#include "ui_container.h"
#include "ui_manager.h"

namespace DuiLib {

namespace {

// The lower bound wins when the limits cross: Clamp(50, 80, 60) gives 80.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// One axis of a box layout. "Main" is the stacking axis (y for vertical), "cross" the other.
struct Axis {
  // When true, Main reads heights and top or bottom paddings while Cross reads widths and left or
  // right paddings; false swaps them.
  bool vertical;
  LONG Main(const SIZE& s) const { return vertical ? s.cy : s.cx; }
  LONG Cross(const SIZE& s) const { return vertical ? s.cx : s.cy; }
  LONG MainLen(const RECT& r) const { return vertical ? r.bottom - r.top : r.right - r.left; }
  LONG CrossLen(const RECT& r) const { return vertical ? r.right - r.left : r.bottom - r.top; }
  LONG PadMainBefore(const RECT& p) const { return vertical ? p.top : p.left; }
  LONG PadMainAfter(const RECT& p) const { return vertical ? p.bottom : p.right; }
  LONG PadCrossBefore(const RECT& p) const { return vertical ? p.left : p.top; }
  LONG PadCrossAfter(const RECT& p) const { return vertical ? p.right : p.bottom; }
  int MinMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
  int MaxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
  int MinCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
  int MaxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
};

// Lays the children of a vertical or horizontal box out inside `content`. Fixed children keep
// their size (within min/max); the rest share what is left equally, the last one taking the
// rounding remainder. Returns the main-axis size the children need. With `crossScroll` the
// container scrolls across the stacking axis too: fixed cross sizes are kept even when wider
// than the room, and `crossNeeded` gets the widest child's extent.
int BoxLayout(const Axis& ax, const std::vector<CControlUI*>& items, RECT content, int childPadding,
              UINT crossAlign, UINT mainAlign, SIZE scroll, void (*floatPos)(void*, int), void* self,
              bool crossScroll, int* crossNeeded) {
  // Each child estimates against the whole content size, not against what its earlier siblings
  // leave.
  SIZE avail{content.right - content.left, content.bottom - content.top};
  int adjustables = 0, fixedTotal = 0, counted = 0;
  std::vector<SIZE> est(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    CControlUI* c = items[i];
    // Hidden and floating children take neither room nor a gap. The sharing and placement passes
    // skip them too; if the tests differed, the totals would no longer match what gets placed.
    if (!c->IsVisible() || c->IsFloat()) continue;
    est[i] = c->EstimateSize(avail);
    RECT pad = c->GetPadding();
    int m = ax.Main(est[i]);
    // A main size of zero marks a stretched child. Only its padding is counted here, as its length
    // comes from the sharing below.
    if (m == 0) {
      ++adjustables;
    } else {
      fixedTotal += Clamp(m, ax.MinMain(c), ax.MaxMain(c));
    }
    fixedTotal += ax.PadMainBefore(pad) + ax.PadMainAfter(pad);
    ++counted;
  }
  // Gaps lie between neighbours only: three children with a childPadding of 5 add 10.
  if (counted > 1) fixedTotal += (counted - 1) * childPadding;
  int availMain = ax.MainLen(content);
  // Stretched children whose min or max the equal share would break keep that limit instead,
  // and the others share again what is left.
  std::vector<bool> pinned(items.size(), false);
  int share = 0, remainder = 0;
  // Each repeat has pinned at least one more child, so the loop ends. Take a length of 100 and
  // three stretched children, the first with a minimum of 50: the first pass finds a share of 33
  // and pins that child at 50, the second splits the other 50 into 25 each.
  for (bool again = true; again && adjustables > 0;) {
    again = false;
    // When the fixed sizes already exceed the room this is 0, and stretched children fall back to
    // their minimum.
    int left = std::max(0, availMain - fixedTotal);
    share = left / adjustables;
    remainder = left - share * adjustables;
    for (size_t i = 0; i < items.size(); ++i) {
      CControlUI* c = items[i];
      if (!c->IsVisible() || c->IsFloat() || ax.Main(est[i]) != 0 || pinned[i]) continue;
      int limited = Clamp(share, ax.MinMain(c), ax.MaxMain(c));
      if (limited == share) continue;
      pinned[i] = true;
      // A nonzero limit stored in est makes the child count as fixed from here on, so the
      // placement pass gives it no share.
      if (ax.vertical) est[i].cy = limited;
      else est[i].cx = limited;
      fixedTotal += limited;
      --adjustables;
      again = true;
    }
  }
  int pos = (ax.vertical ? content.top - scroll.cy : content.left - scroll.cx);
  // Main alignment applies only when no child stretches, because stretching uses up the spare
  // length. With 60 of 100 taken, centring moves the start by 20 and far alignment by 40.
  if (adjustables == 0 && fixedTotal < availMain) {
    if (mainAlign == (ax.vertical ? static_cast<UINT>(DT_VCENTER) : static_cast<UINT>(DT_CENTER)))
      pos += (availMain - fixedTotal) / 2;
    else if (mainAlign == (ax.vertical ? static_cast<UINT>(DT_BOTTOM) : static_cast<UINT>(DT_RIGHT)))
      pos += availMain - fixedTotal;
  }
  int seenAdjustables = 0, needed = 0;
  *crossNeeded = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    CControlUI* c = items[i];
    if (!c->IsVisible()) continue;
    if (c->IsFloat()) {
      // The container places its own floats; pos and needed stay as they are.
      floatPos(self, static_cast<int>(i));
      continue;
    }
    RECT pad = c->GetPadding();
    int m = ax.Main(est[i]);
    if (m == 0) {
      ++seenAdjustables;
      // Dividing 100 among three children gives 33, 33 and 34, so no gap is left at the far edge.
      m = share + (seenAdjustables == adjustables ? remainder : 0);
    }
    m = Clamp(m, ax.MinMain(c), ax.MaxMain(c));
    int crossAvail = ax.CrossLen(content) - ax.PadCrossBefore(pad) - ax.PadCrossAfter(pad);
    int x = ax.Cross(est[i]);
    // A child without a cross size fills the room between its paddings, subject to its limits.
    if (x == 0) x = crossAvail;
    x = Clamp(x, ax.MinCross(c), ax.MaxCross(c));
    // Without cross scrolling the available room overrides even the child's minimum.
    if (x > crossAvail && !crossScroll) x = std::max(0, crossAvail);
    *crossNeeded = std::max(*crossNeeded, static_cast<int>(ax.PadCrossBefore(pad) + x + ax.PadCrossAfter(pad)));
    int crossStart = (ax.vertical ? content.left - scroll.cx : content.top - scroll.cy) +
                     ax.PadCrossBefore(pad);
    UINT center = ax.vertical ? DT_CENTER : DT_VCENTER;
    UINT far = ax.vertical ? DT_RIGHT : DT_BOTTOM;
    // The max keeps a child wider than the room at the near edge instead of shifting it before the
    // content.
    if (crossAlign == center) crossStart += std::max(0, crossAvail - x) / 2;
    else if (crossAlign == far) crossStart += std::max(0, crossAvail - x);
    int mainStart = pos + ax.PadMainBefore(pad);
    RECT r = ax.vertical ? RECT{crossStart, mainStart, crossStart + x, mainStart + m}
                         : RECT{mainStart, crossStart, mainStart + m, crossStart + x};
    c->SetPos(r, false);
    pos += ax.PadMainBefore(pad) + m + ax.PadMainAfter(pad) + childPadding;
    needed += ax.PadMainBefore(pad) + m + ax.PadMainAfter(pad) + childPadding;
  }
  // The loop added a gap after every child; the one after the last must not lengthen the scroll
  // range.
  if (needed > 0) needed -= childPadding;
  return needed;
}

}  // namespace

// --- vertical ---------------------------------------------------------------------------------

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

// The pointer travels untyped, so the caller must cast it back to the class the name stands for.
// Names not matched here are passed on to the base class.
LPVOID CVerticalLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

// The base call comes first because the content rectangle is taken from m_rcItem afterwards.
// Stacking downwards makes m_iChildAlign the cross alignment and m_iChildVAlign the main one.
void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect(m_rcItem);
  // A lambda without captures converts to the plain function pointer BoxLayout takes; self carries
  // the object.
  auto floatPos = [](void* self, int i) { static_cast<CVerticalLayoutUI*>(self)->SetFloatPos(i); };
  int wide = 0;
  int needed = BoxLayout(Axis{true}, m_items, content, m_iChildPadding, m_iChildAlign,
                         m_iChildVAlign, m_szScrollPos, floatPos, this, m_bHScroll, &wide);
  // The extents go in as width, then height, so the cross extent comes first here.
  ProcessScrollBar(content, wide, needed);
}

// --- horizontal -------------------------------------------------------------------------------

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

// Mirrors the vertical case: the two alignments trade places, m_bVScroll decides whether cross
// sizes may exceed the room, and the main extent is passed as the width.
void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT content = ContentRect(m_rcItem);
  auto floatPos = [](void* self, int i) { static_cast<CHorizontalLayoutUI*>(self)->SetFloatPos(i); };
  int tall = 0;
  int needed = BoxLayout(Axis{false}, m_items, content, m_iChildPadding, m_iChildVAlign,
                         m_iChildAlign, m_szScrollPos, floatPos, this, m_bVScroll, &tall);
  ProcessScrollBar(content, needed, tall);
}

// --- tab --------------------------------------------------------------------------------------

const wchar_t* CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"TabLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* p) { return AddAt(p, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* p, int iIndex) {
  if (!CContainerUI::AddAt(p, iIndex)) return false;
  // The first visible page to arrive becomes the current one; pages added after it are hidden on
  // arrival.
  if (m_iCurSel == -1 && p->IsVisible()) {
    m_iCurSel = GetItemIndex(p);
  } else {
    // A page inserted at or before the current one pushes it along: with page 1 current, inserting
    // at 0 makes it page 2.
    if (iIndex <= m_iCurSel && m_iCurSel >= 0 && GetCount() > 1) ++m_iCurSel;
    p->SetVisible(false);
  }
  return true;
}

bool CTabLayoutUI::Remove(CControlUI* p, bool bDoNotDestroy) {
  // The index has to be read before the removal, while the page is still a child.
  int index = GetItemIndex(p);
  if (!CContainerUI::Remove(p, bDoNotDestroy)) return false;
  if (m_iCurSel == index) {
    // Without this reset SelectItem would return early when the next page slides into the same
    // index. Removing the last of three pages selects min(2, 1) = 1.
    m_iCurSel = -1;
    if (GetCount() > 0) SelectItem(std::min(index, GetCount() - 1));
  } else if (m_iCurSel > index) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

// Selecting the current page again succeeds without layout or notification; an index out of range
// changes nothing.
bool CTabLayoutUI::SelectItem(int iIndex) {
  if (iIndex < 0 || iIndex >= GetCount()) return false;
  if (iIndex == m_iCurSel) return true;
  int old = m_iCurSel;
  m_iCurSel = iIndex;
  // Hide the old page first so its "visibleseted" comes before the new page's.
  if (old >= 0 && old < GetCount()) GetItemAt(old)->SetVisible(false);
  for (int i = 0; i < GetCount(); ++i)
    if (i != iIndex && i != old) GetItemAt(i)->SetVisible(false);
  GetItemAt(iIndex)->SetVisible(true);
  NeedParentUpdate();
  // Runs after the visibility changes, since SetPos skips hidden pages and the new page needs its
  // rectangle now.
  SetPos(m_rcItem, true);
  if (m_pManager) {
    // Focus is dropped before the notification, which carries the new index and then the old one,
    // -1 if there was none.
    m_pManager->SetFocus(nullptr);
    m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(iIndex),
                           static_cast<LPARAM>(old));
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* p) {
  int i = GetItemIndex(p);
  return i >= 0 && SelectItem(i);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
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
    SIZE est = c->EstimateSize(SIZE{r.right - r.left, r.bottom - r.top});
    // A page's own size can only shrink it: in a room 300 wide, an estimate of 200 gives 200 and
    // one of 400 gives 300. Zero fills the room, and the page stays at the top left.
    if (est.cx > 0) r.right = r.left + std::min<LONG>(est.cx, r.right - r.left);
    if (est.cy > 0) r.bottom = r.top + std::min<LONG>(est.cy, r.bottom - r.top);
    c->SetPos(r, false);
  }
}

void CTabLayoutUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscmp(pstrName, L"selectedid") == 0) {
    // Takes effect only for a page that has already been added; otherwise SelectItem rejects the
    // index.
    SelectItem(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
    return;
  }
  CContainerUI::SetAttribute(pstrName, pstrValue);
}

// --- child layout -----------------------------------------------------------------------------

const wchar_t* CChildLayoutUI::GetClass() const { return L"ChildLayoutUI"; }

LPVOID CChildLayoutUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"ChildLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

void CChildLayoutUI::Init() {
  // Children already present suppress loading, so a second Init does not add the content twice.
  // The content is added before the base Init runs, and a failed build leaves the container empty.
  if (!m_pstrXMLFile.IsEmpty() && GetCount() == 0) {
    CDialogBuilder builder;
    CControlUI* content = builder.Create(m_pstrXMLFile.GetData(), nullptr, nullptr, m_pManager, nullptr);
    if (content) Add(content);
  }
  CContainerUI::Init();
}

void CChildLayoutUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscmp(pstrName, L"xmlfile") == 0) {
    SetChildLayoutXML(pstrValue);
    return;
  }
  CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
