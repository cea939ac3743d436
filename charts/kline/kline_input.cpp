// CKLineChartPanelUI: the mouse and keyboard. kline::Input keeps the gestures and decides what
// the keys, the drags (date axis, interval handles and body, the zoom and interval rubber bands)
// ask for; the chart carries it out on the viewport, the cursor and the interval, and handles
// the cross cursor, the double click, the right-button release that opens the menu, the mouse
// leave and the drawing store's share of the input.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "base/userdata/user_data_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/khis_tline_dlg.h"
#include "charts/kline/kline_chart_panel.h"
#include "ui/controls/tool_tips.h"

namespace {

// The right and bottom edges are outside, so an empty rectangle holds no point. The INT_MAX point
// that stands for "no mouse" fails as well, since no edge can be greater than INT_MAX.
bool KlPointIn(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void KlSetCursorShape(const wchar_t* id) { ::SetCursor(::LoadCursorW(nullptr, id)); }

}  // namespace

// `pt` is relative to the chart's own corner, as HandleChartMessage passes it. The results of
// OnLButtonUp and OnLButtonDblClk are dropped here.
void CKLineChartPanelUI::OnChartMouse(UINT message, WPARAM wParam, POINT pt) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  ++m_nInputCount;
  switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(pt); break;
    case WM_LBUTTONDOWN: OnLButtonDown(pt); break;
    case WM_LBUTTONUP: OnLButtonUp(pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(pt); break;
    case WM_RBUTTONUP: OnRButtonUp(pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(pt); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); break;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam)); break;
    default: break;
  }
}

// Clamps x to the price area first, so a drag that runs past an edge sticks to the bar there. With
// no bar under x it returns the clamped x, so callers get a usable coordinate and never INT_MAX.
int CKLineChartPanelUI::SnapToBarCentre(int x) const {
  x = std::max(static_cast<int>(m_rcPrice.left), std::min(x, static_cast<int>(m_rcPrice.right)));
  const int index = XToIndex(x);
  const int centre = index == INT_MAX ? INT_MAX : IndexToCenterX(index);
  return centre == INT_MAX ? x : centre;
}

int CKLineChartPanelUI::StripXToIndex(int x) const {
  return m_view.StripXToIndex(m_rcDateInner.left, m_rcDateInner.right, x);
}

void CKLineChartPanelUI::ReleaseClip() {
  // The cursor clip is one setting for the whole desktop, so it is lifted only when this chart set
  // it.
  if (!m_bClipped) return;
  ::ClipCursor(nullptr);
  m_bClipped = false;
}

bool CKLineChartPanelUI::IsLeftDragging() const { return m_input.IsLeftDragging(m_ptMouse, m_nShowMode); }

kline::Input::IntervalPart CKLineChartPanelUI::IntervalPartAt(POINT pt) const {
  return kline::Input::IntervalPartAt(pt, m_nIntervalX1, m_nIntervalX2, m_rcIntervalGrab1, m_rcIntervalGrab2);
}

const wchar_t* CKLineChartPanelUI::CursorShapeAt(POINT pt) const {
  using Part = kline::Input::IntervalPart;
  if (m_nShowMode == 0) {
    // A handle being dragged keeps its shape even when the pointer has run ahead of the handle,
    // which is why the drag is tested before the position.
    if (m_input.Dragging() == Part::kStartHandle || m_input.Dragging() == Part::kEndHandle) return IDC_SIZEWE;
    const Part part = IntervalPartAt(pt);
    if (part == Part::kStartHandle || part == Part::kEndHandle) return IDC_SIZEWE;
    if (part == Part::kBody) return IDC_SIZEALL;
  }
  if (kline::IsKLinePeriod(m_bars.Period()) && KlPointIn(m_rcDateInner, pt)) return IDC_SIZEWE;
  return IDC_ARROW;
}

void CKLineChartPanelUI::OnMouseMove(POINT pt) {
  // Windows also sends mouse moves when the pointer has not moved. Letting one through would clear
  // m_bKeyCursor and take the cursor bar back from the keyboard.
  if (pt.x == m_ptMouse.x && pt.y == m_ptMouse.y) return;
  // Old x minus new x, so a move to the left is positive: from 300 to 290 gives 10. After a mouse
  // leave the old x is INT_MAX and the step counts as 0 instead of a huge jump.
  const int dx = m_ptMouse.x == INT_MAX ? 0 : m_ptMouse.x - pt.x;
  m_ptMouse = pt;
  m_bOnPeriodButton = KlPointIn(m_rcPeriodBtn, pt);
  m_nCursorBar = s_bCrossCursorOn ? XToIndex(pt.x) : INT_MAX;
  m_bKeyCursor = false;
  using Part = kline::Input::IntervalPart;
  const bool full = m_nShowMode == 0;
  if (full) {
    const Part part = IntervalPartAt(pt);
    if (part == Part::kStartHandle || part == Part::kEndHandle) {
      KlSetCursorShape(IDC_SIZEWE);
    } else if (part == Part::kBody) {
      KlSetCursorShape(IDC_SIZEALL);
    }
  }
  const Part dragging = m_input.Dragging();
  if (full && (dragging == Part::kStartHandle || dragging == Part::kEndHandle)) {
    KlSetCursorShape(IDC_SIZEWE);
    // Outside the price area, or where there is no bar, the handle stays on its last bar. The
    // dragged end may cross the other one here; OnLButtonUp puts the two in order.
    if (pt.x >= m_rcPrice.left && pt.x <= m_rcPrice.right) {
      const int bar = XToIndex(pt.x);
      if (bar != INT_MAX) {
        const int x = IndexToCenterX(bar);
        if (dragging == Part::kStartHandle) {
          m_ptIntervalStart.x = m_nIntervalX1 = x;
          m_nIntervalStart = bar;
          m_nIntervalBeginKey = GetShowBarKey(bar);
        } else {
          m_ptIntervalEnd.x = m_nIntervalX2 = x;
          m_nIntervalEnd = bar;
          m_nIntervalEndKey = GetShowBarKey(bar);
        }
      }
    }
    Invalidate();
    return;
  }
  if (full && dragging == Part::kBody) {
    int g = XToIndex(pt.x);
    // Past either edge the body follows the first or last visible bar, so the drag goes on when
    // the pointer overshoots the price area.
    if (pt.x < m_rcPrice.left) g = m_view.First();
    if (pt.x > m_rcPrice.right) g = m_view.Last();
    int start = 0, end = 0;
    if (m_input.DragBody(g, m_nIntervalStart, m_nIntervalEnd, m_view.First(), m_view.Last(), &start, &end)) {
      SetIntervalEnds(start, end);
      Invalidate();
    }
    return;
  }
  if (m_input.RightDragging()) m_input.RightMove(POINT{SnapToBarCentre(pt.x), pt.y});
  if (kline::IsKLinePeriod(m_bars.Period()) && KlPointIn(m_rcDateInner, pt)) KlSetCursorShape(IDC_SIZEWE);
  // Scrolling moves the bars under a selected interval, so the interval is dropped first.
  // DragDateAxis turns the pointer step into a scroll distance using the slot width; 0 means
  // nothing to scroll yet. The return skips the tips, the cross and the drawing store during the
  // drag.
  if (m_input.LeftDown() && KlPointIn(m_rcDateStrip, pt)) {
    ResetIntervalSelect();
    if (const int pixels = m_input.DragDateAxis(dx, m_view.SlotWidth())) ScrollByPixels(pixels);
    Invalidate();
    return;
  }
  std::wstring tips;
  const QXEventMark* last = nullptr;
  // Marks can overlap: the texts of all that are hit are joined line by line, and the last one hit
  // gives the tip its place at its lower right corner.
  for (const QXEventMark& mark : m_vecQXEventMarks) {
    if (!KlPointIn(mark.rect, pt)) continue;
    if (!tips.empty()) tips += L"\r\n";
    tips += mark.text;
    last = &mark;
  }
  if (last) {
    ShowTipWindow(POINT{last->rect.right, last->rect.bottom}, tips);
  } else if (m_hWnd) {
    CKToolTip* tip = GetKToolTip(nullptr);
    if (tip && ::IsWindow(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_HIDE);
  }
  UpdateBarInfo();
  UpdateHoverRegion();
  // The chip cursor and the peers get the bar under the raw x, which may be INT_MAX, whereas the
  // cross below uses x clamped to the price area and so stays on an edge bar.
  UpdateChipCursor(XToIndex(pt.x), pt.y, false);
  if (m_pPeers) m_pPeers->OnChipCursor(*this, XToIndex(pt.x), pt.y, false);
  const int bar = XToIndex(std::max(static_cast<int>(m_rcPrice.left), std::min(pt.x, static_cast<int>(m_rcPrice.right))));
  m_ptCross = POINT{bar == INT_MAX ? INT_MAX : IndexToCenterX(bar), pt.y};
  Invalidate();
  if (full) {
    m_drawObjMgr.OnMouseMove(pt.x, pt.y);
    Invalidate();
  }
}

void CKLineChartPanelUI::OnLButtonDown(POINT pt) {
  if (!m_hWnd) return;
  const bool full = m_nShowMode == 0;
  if (full) {
    // The drawing store sees the press before the chart does. If it consumes the press, no chart
    // gesture starts, so placing or moving a figure does not also drag the chart.
    m_drawObjMgr.OnLButtonDown(pt.x, pt.y);
    if (m_drawObjMgr.shown() && m_drawObjMgr.mode() != CDrawObjMgr::kModeInert && m_drawObjMgr.consumed()) return;
  }
  m_input.LeftPress(pt);
  if (KlPointIn(m_rcDateInner, pt)) {
    // ClipCursor wants screen coordinates, so the rectangle goes from chart to window by the
    // chart's corner and then to the screen. Holding the pointer on the date axis keeps the drag
    // inside the strip that OnMouseMove tests; ReleaseClip undoes it on release or leave.
    RECT clip = m_rcDateInner;
    ::OffsetRect(&clip, left, top);
    POINT a{clip.left, clip.top}, b{clip.right, clip.bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    clip = RECT{a.x, a.y, b.x, b.y};
    ::ClipCursor(&clip);
    m_bClipped = true;
  }
  // UpdateHoverRegion takes no point, so m_ptMouse is lent the press position for the call. It is
  // put back because the next move measures its step from it.
  const POINT mouse = m_ptMouse;
  m_ptMouse = pt;
  UpdateHoverRegion();
  m_ptMouse = mouse;
  m_nClickedRegion = m_nHoverRegion;
  const kline::Input::IntervalPart part = IntervalPartAt(pt);
  // Only a grab of the body needs the bar it started on, from which DragBody shifts both ends; a
  // handle simply follows the pointer.
  m_input.GrabInterval(part, part == kline::Input::IntervalPart::kBody ? XToIndex(pt.x) : INT_MAX);
  if (m_bOverlayEnable && full && m_bars.Period() == kline::kPeriodDay && UserDataMgr::GetInstance().kline_setting_kxdq &&
      m_nClickedRegion != INT_MAX && YToValue(pt.y, m_nClickedRegion) != DBL_MAX) {
    // The cursor bar wins over the bar under the pointer. A key of 0 means no bar, and pressing
    // again on the remembered bar does not rebuild the shown data.
    const int bar = m_nCursorBar != INT_MAX ? m_nCursorBar : XToIndex(pt.x);
    const int64_t key = bar == INT_MAX ? 0 : GetShowBarKey(bar);
    if (key > 0 && key != m_view.RememberedFirstKey()) {
      m_view.RememberFirstKey(key);
      ResetCurShowData(true);
    }
  }
}

bool CKLineChartPanelUI::OnLButtonUp(POINT pt) {
  const bool full = m_nShowMode == 0;
  if (full) m_drawObjMgr.OnLButtonUp(pt.x, pt.y);
  bool handled = false;
  bool zoomed = false;
  // Must be read before LeftRelease ends the press, since the zoom and the click on an event mark
  // both depend on whether this was a drag.
  const bool dragged = IsLeftDragging();
  int l = 0, r = 0;
  if (dragged && m_input.ZoomBox(m_ptMouse, m_view.SlotWidth(), &l, &r)) zoomed = ZoomToRange(XToIndex(l), XToIndex(r));
  // A plain click on the day chart tries this chart's event marks first; the peers are asked only
  // when none was opened here.
  if (!dragged && m_bars.Period() == kline::kPeriodDay && !OpenEventMarkAt(pt) && m_pPeers) {
    m_pPeers->OpenEventMark(*this, pt.x, pt.y);
  }
  if (!zoomed && m_nShowMode == 1 && m_bPeriodButtonWanted && KlPointIn(m_rcPeriodBtn, pt)) {
    ShowPeriodMenu();
    handled = true;
  }
  ReleaseClip();
  m_input.LeftRelease();
  // LeftRelease leaves the grabbed part set, so it can still be read until EndIntervalDrag. A
  // start handle dragged past the end, say x1 = 400 and x2 = 250, is swapped to 250 and 400, so
  // the start is the left bar again. If either x finds no bar, the ends stay as they were.
  if (m_input.Dragging() != kline::Input::IntervalPart::kNone) {
    int x1 = m_nIntervalX1, x2 = m_nIntervalX2;
    if (x1 > x2) std::swap(x1, x2);
    const int a = StripXToIndex(x1), b = StripXToIndex(x2);
    if (a != INT_MAX && b != INT_MAX) SetIntervalEnds(a, b);
    if (full) ShowIntervalStatistics(false);
  }
  m_input.EndIntervalDrag();
  Invalidate();
  return handled;
}

// Writes bar, key and x of both ends together, because painting, hit testing and the drags each
// read a different one of them. The ends are taken as given, without sorting or a range check.
void CKLineChartPanelUI::SetIntervalEnds(int start, int end) {
  m_nIntervalStart = start;
  m_nIntervalEnd = end;
  m_nIntervalBeginKey = GetShowBarKey(start);
  m_nIntervalEndKey = GetShowBarKey(end);
  m_nIntervalX1 = IndexToCenterX(start);
  m_nIntervalX2 = IndexToCenterX(end);
  m_ptIntervalStart.x = m_nIntervalX1;
  m_ptIntervalEnd.x = m_nIntervalX2;
}

void CKLineChartPanelUI::OnRButtonDown(POINT pt) {
  if (m_nShowMode != 0) return;
  m_input.RightPress(POINT{SnapToBarCentre(pt.x), pt.y});
}

void CKLineChartPanelUI::OnRButtonUp(POINT pt) {
  const bool full = m_nShowMode == 0;
  if (m_input.RightDragging()) {
    bool made = false;
    // RightRelease writes the box's two corners straight into the interval points; their x values
    // are then turned into bars. Only when both are found is the interval made.
    if (m_input.RightRelease(POINT{SnapToBarCentre(pt.x), pt.y}, &m_ptIntervalStart, &m_ptIntervalEnd)) {
      const int a = XToIndex(m_ptIntervalStart.x), b = XToIndex(m_ptIntervalEnd.x);
      if (a != INT_MAX && b != INT_MAX) {
        SetIntervalEnds(a, b);
        made = true;
        if (full) ShowIntervalStatistics(true);
      }
    }
    m_bIntervalHeld = m_nIntervalBeginKey != 0 || m_nIntervalEndKey != 0;
    Invalidate();
    // A drag that made an interval ends here; a release that made none goes on to the menu like a
    // plain right click.
    if (made) return;
  }
  if (full && m_drawObjMgr.mode() == CDrawObjMgr::kModeEditing) {
    // The figure under the pointer becomes the selected one before the menu opens, and a click
    // beside all figures clears the selection.
    int anchor = -1;
    CDrawBase* hit = m_drawObjMgr.HitTestObjects(pt, &anchor);
    if (hit != m_drawObjMgr.selected()) {
      m_drawObjMgr.SetSelected(hit);
      if (m_drawObjMgr.toolbar()) m_drawObjMgr.toolbar()->UpdateColorWidthBtn();
    }
  }
  m_ptMouse = pt;
  if (KlPointIn(m_rcChartArea, pt) && full) ShowRightMenu(pt);
}

bool CKLineChartPanelUI::OnLButtonDblClk(POINT pt) {
  if (m_drawObjMgr.mode() == CDrawObjMgr::kModeDrawing && m_drawObjMgr.state() == CDrawObjMgr::kStatePlacing) {
    // While a figure is being placed, a double click counts as a right-button press for the
    // drawing store and leaves the cross and the regions alone.
    if (m_nShowMode == 0) m_drawObjMgr.OnRButtonDown(pt.x, pt.y);
    return false;
  }
  int sub = 0;
  if (HitTestSubRegion(&sub, pt)) {
    // When a region is already maximised, a double click on any sub region restores them all,
    // whichever was hit. The regions are then laid out before the indicators are recalculated for
    // the new sizes.
    if (m_pZBRegionList->MaximisedIndex() >= 0) {
      m_pZBRegionList->SetMaximised(-1);
    } else {
      m_pZBRegionList->SetMaximised(sub);
    }
    AdjustZB();
    CalcAllZB(true);
    m_bLayerDirty = true;
    Invalidate();
    return true;
  }
  if (!KlPointIn(m_rcChartArea, pt)) return true;
  ToggleCross();
  int bar = INT_MAX;
  if (CanShowHisTimeline(&bar, pt.x, pt.y)) ShowHisTimeline(bar, true, true);
  return true;
}

void CKLineChartPanelUI::OnMouseLeave() {
  FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
  // Moving onto the floating info frame also leaves the chart; returning here keeps the cross and
  // the frame as they are.
  if (frame && ::IsWindow(frame->GetHWND()) && frame->IsMouseOver()) return;
  if (m_nShowMode == 0) HideFxtInfoFrame();
  if (CKToolTip* tip = GetKToolTip(nullptr); tip && ::IsWindow(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_HIDE);
  ReleaseClip();
  m_nHoverRegion = INT_MAX;
  m_input.Leave();
  // INT_MAX marks "no mouse" for the hit tests and for the next move's step. m_nCursorBar is kept,
  // so the arrow keys can go on from it.
  m_ptMouse = m_ptCross = POINT{INT_MAX, INT_MAX};
  Invalidate();
}

void CKLineChartPanelUI::OnKeyDown(UINT vk) {
  using Action = kline::Input::KeyAction;
  switch (kline::Input::ForKey(vk)) {
    case Action::kCursorLeft: MoveCursor(true); break;
    case Action::kCursorRight: MoveCursor(false); break;
    case Action::kZoomIn: ZoomIn(); break;
    case Action::kZoomOut: ZoomOut(); break;
    case Action::kNone: break;
  }
}

void CKLineChartPanelUI::OnKeyUp(UINT vk) {
  // MoveCursor updates an open intraday window with a last argument of false on each key repeat;
  // the release repeats the call once with true for the bar finally reached.
  if ((vk != VK_LEFT && vk != VK_RIGHT) || m_nCursorBar == INT_MAX) return;
  CKHis_TLineDlg* dlg = HisTimelineDlg();
  if (dlg && ::IsWindow(dlg->GetHWND()) && ::IsWindowVisible(dlg->GetHWND())) {
    ShowHisTimeline(m_nCursorBar, false, true);
  }
}

void CKLineChartPanelUI::MoveCursor(bool leftward) {
  const int n = ShowBarCount();
  if (n == 0) return;
  int start = m_nCursorBar;
  bool fromMouse = false;
  if (start == INT_MAX) {
    if (s_bCrossCursorOn && KlPointIn(m_rcPrice, m_ptMouse)) {
      start = XToIndex(m_ptMouse.x);
      if (start == INT_MAX) return;
      fromMouse = true;
    } else {
      // With no cursor yet, it starts one bar outside the view, so that the first step enters at
      // the edge. If bars 100 to 219 are visible, a left key starts from 220 and a right key from
      // 99.
      start = leftward ? m_view.Last() + 1 : m_view.First() - 1;
    }
  }
  m_bKeyCursor = true;
  s_bCrossCursorOn = true;
  bool shifted = false;
  const int k = m_view.StepCursor(start, leftward, fromMouse, n, &shifted);
  m_nCursorBar = k;
  UpdateChipCursor(k, m_ptMouse.y, false);
  if (m_pPeers) m_pPeers->OnChipCursor(*this, k, m_ptMouse.y, false);
  CKHis_TLineDlg* dlg = HisTimelineDlg();
  if (dlg && ::IsWindow(dlg->GetHWND()) && ::IsWindowVisible(dlg->GetHWND())) {
    ShowHisTimeline(k, false, false);
  }
  // Asks for earlier bars while up to 25 are still left of the cursor, before it runs into bar 0.
  if (leftward && k <= 25) KLineDataReq(KLStruct::eShiftLeft, false);
  UpdateBarInfo();
  // The step scrolled the view, so the shown data must be rebuilt, and the interval's stored x
  // positions no longer match its bars.
  if (shifted) {
    ResetCurShowData(false);
    ResetIntervalSelect();
  }
  Invalidate();
}

void CKLineChartPanelUI::ToggleCross() {
  if (m_bCursorAllowed) {
    s_bCrossCursorOn = !s_bCrossCursorOn;
    if (s_bCrossCursorOn) {
      UpdateBarInfo();
      Invalidate();
      return;
    }
  }
  // Reached when the toggle switched the cross off, and also when the cursor is not allowed, where
  // a double click can only ever switch it off.
  s_bCrossCursorOn = false;
  m_nCursorBar = INT_MAX;
  if (m_nShowMode == 0) {
    m_nInfoIndex = INT_MAX;
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame && ::IsWindow(frame->GetHWND())) {
      // Without this the hidden frame could still report the mouse as over it, and OnMouseLeave
      // would return early.
      frame->ClearMouseOver();
      ::ShowWindow(frame->GetHWND(), SW_HIDE);
    }
  }
  Invalidate();
}

void CKLineChartPanelUI::ZoomIn() {
  ResetIntervalSelect();
  if (ShowBarCount() == 0 || !m_view.ZoomIn(m_nCursorBar)) return;
  ResetCurShowData(false);
  Invalidate();
}

void CKLineChartPanelUI::ZoomOut() {
  ResetIntervalSelect();
  // The viewport gets a callback through which it can request more bars itself; false means the
  // view did not change and nothing is rebuilt.
  if (!m_view.ZoomOut(ShowBarCount(), m_nCursorBar, [this] { KLineDataReq(KLStruct::eZoomIn, false); })) return;
  ResetCurShowData(false);
  Invalidate();
}
