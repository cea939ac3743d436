// CKLineChartPanelUI: the mouse and keyboard. The cross cursor and the cursor keys, the zoom
// keys (the viewport moves the window), the drags (date axis, interval handles and body, the zoom and interval rubber bands),
// the double click, the right-button release that opens the menu, the mouse leave, and the
// drawing store's share of the input.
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

bool KlPointIn(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void KlSetCursorShape(const wchar_t* id) { ::SetCursor(::LoadCursorW(nullptr, id)); }

}  // namespace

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
  if (!m_bClipped) return;
  ::ClipCursor(nullptr);
  m_bClipped = false;
}

bool CKLineChartPanelUI::IsLeftDragging() const {
  return m_nShowMode != 1 && m_ptPress.x != INT_MAX && m_ptMouse.x != INT_MAX &&
         (m_ptPress.x != m_ptMouse.x || m_ptPress.y != m_ptMouse.y) && m_bLButtonDown;
}

const wchar_t* CKLineChartPanelUI::CursorShapeAt(POINT pt) const {
  if (m_nShowMode == 0) {
    if (m_bDragStartHandle || m_bDragEndHandle) return IDC_SIZEWE;
    if (m_nIntervalX1 != INT_MAX && m_nIntervalX2 != INT_MAX) {
      const RECT band{std::min(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.top,
                      std::max(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.bottom};
      if (KlPointIn(m_rcIntervalGrab1, pt) || KlPointIn(m_rcIntervalGrab2, pt)) return IDC_SIZEWE;
      if (KlPointIn(band, pt)) return IDC_SIZEALL;
    }
  }
  if (kline::IsKLinePeriod(m_bars.Period()) && KlPointIn(m_rcDateInner, pt)) return IDC_SIZEWE;
  return IDC_ARROW;
}

void CKLineChartPanelUI::OnMouseMove(POINT pt) {
  if (pt.x == m_ptMouse.x && pt.y == m_ptMouse.y) return;
  const int dx = m_ptMouse.x == INT_MAX ? 0 : m_ptMouse.x - pt.x;
  m_ptMouse = pt;
  m_bOnPeriodButton = KlPointIn(m_rcPeriodBtn, pt);
  m_nCursorBar = s_bCrossCursorOn ? XToIndex(pt.x) : INT_MAX;
  m_bKeyCursor = false;
  const bool full = m_nShowMode == 0;
  const bool haveInterval = m_nIntervalX1 != INT_MAX && m_nIntervalX2 != INT_MAX;
  if (full && haveInterval) {
    const RECT band{std::min(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.top,
                    std::max(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.bottom};
    if (KlPointIn(m_rcIntervalGrab1, pt) || KlPointIn(m_rcIntervalGrab2, pt)) {
      KlSetCursorShape(IDC_SIZEWE);
    } else if (KlPointIn(band, pt)) {
      KlSetCursorShape(IDC_SIZEALL);
    }
  }
  if (full && (m_bDragStartHandle || m_bDragEndHandle)) {
    KlSetCursorShape(IDC_SIZEWE);
    if (pt.x >= m_rcPrice.left && pt.x <= m_rcPrice.right) {
      const int bar = XToIndex(pt.x);
      if (bar != INT_MAX) {
        const int x = IndexToCenterX(bar);
        if (m_bDragStartHandle) {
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
  if (full && m_bDragBody) {
    int g = XToIndex(pt.x);
    if (pt.x < m_rcPrice.left) g = m_view.First();
    if (pt.x > m_rcPrice.right) g = m_view.Last();
    if (g != INT_MAX && m_nBodyDragBar != INT_MAX && g != m_nBodyDragBar && m_nIntervalStart != INT_MAX &&
        m_nIntervalEnd != INT_MAX) {
      const int s = g - m_nBodyDragBar;
      const int width = m_nIntervalEnd - m_nIntervalStart;
      // The ends move together: the one in the direction of travel stops at the window's edge.
      int start = m_nIntervalStart + s, end = m_nIntervalEnd + s;
      if (s < 0 && start < m_view.First()) start = m_view.First(), end = start + width;
      if (s > 0 && end > m_view.Last()) end = m_view.Last(), start = end - width;
      const bool moved = start != m_nIntervalStart;
      if (moved) SetIntervalEnds(start, end);
      m_nBodyDragBar = g;
      if (moved) Invalidate();
    }
    return;
  }
  if (m_bRBDragging) m_ptRBEnd = POINT{SnapToBarCentre(pt.x), pt.y};
  if (kline::IsKLinePeriod(m_bars.Period()) && KlPointIn(m_rcDateInner, pt)) KlSetCursorShape(IDC_SIZEWE);
  if (m_bLButtonDown && KlPointIn(m_rcDateStrip, pt)) {
    ResetIntervalSelect();
    m_nDragAccum += dx;
    if (std::abs(m_nDragAccum) > m_view.SlotWidth()) {
      ScrollByPixels(m_nDragAccum);
      m_nDragAccum = 0;
    }
    Invalidate();
    return;
  }
  std::wstring tips;
  const QXEventMark* last = nullptr;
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
    m_drawObjMgr.OnLButtonDown(pt.x, pt.y);
    if (m_drawObjMgr.shown && m_drawObjMgr.mode() != CDrawObjMgr::kModeInert && m_drawObjMgr.consumed()) return;
  }
  m_bLButtonDown = true;
  m_nDragAccum = 0;
  m_ptPress = pt;
  if (KlPointIn(m_rcDateInner, pt)) {
    RECT clip = m_rcDateInner;
    ::OffsetRect(&clip, left, top);
    POINT a{clip.left, clip.top}, b{clip.right, clip.bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    clip = RECT{a.x, a.y, b.x, b.y};
    ::ClipCursor(&clip);
    m_bClipped = true;
  }
  const POINT mouse = m_ptMouse;
  m_ptMouse = pt;
  UpdateHoverRegion();
  m_ptMouse = mouse;
  m_nClickedRegion = m_nHoverRegion;
  const bool haveInterval = m_nIntervalX1 != INT_MAX && m_nIntervalX2 != INT_MAX;
  if (haveInterval) {
    const RECT band{std::min(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.top,
                    std::max(m_nIntervalX1, m_nIntervalX2), m_rcIntervalGrab1.bottom};
    if (KlPointIn(m_rcIntervalGrab1, pt)) {
      m_bDragStartHandle = true;
    } else if (KlPointIn(m_rcIntervalGrab2, pt)) {
      m_bDragEndHandle = true;
    } else if (KlPointIn(band, pt)) {
      m_bDragBody = true;
      m_nBodyDragBar = XToIndex(pt.x);
    }
  }
  if (m_bOverlayEnable && full && m_bars.Period() == kline::kPeriodDay && UserDataMgr::GetInstance().kline_setting_kxdq &&
      m_nClickedRegion != INT_MAX && YToValue(pt.y, m_nClickedRegion) != DBL_MAX) {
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
  const bool dragged = IsLeftDragging();
  if (dragged) {
    const int l = std::min(m_ptPress.x, m_ptMouse.x), r = std::max(m_ptPress.x, m_ptMouse.x);
    const int h = std::abs(m_ptPress.y - m_ptMouse.y);
    if (r - l > static_cast<int>(m_view.SlotWidth()) + 1 && h > 15) zoomed = ZoomToRange(XToIndex(l), XToIndex(r));
  }
  if (!dragged && m_bars.Period() == kline::kPeriodDay && !OpenEventMarkAt(pt) && m_pPeers) {
    m_pPeers->OpenEventMark(*this, pt.x, pt.y);
  }
  if (!zoomed && m_nShowMode == 1 && m_bPeriodButtonWanted && KlPointIn(m_rcPeriodBtn, pt)) {
    ShowPeriodMenu();
    handled = true;
  }
  ReleaseClip();
  m_bLButtonDown = false;
  m_nDragAccum = 0;
  m_ptPress = POINT{INT_MAX, INT_MAX};
  if (m_bDragStartHandle || m_bDragEndHandle || m_bDragBody) {
    int x1 = m_nIntervalX1, x2 = m_nIntervalX2;
    if (x1 > x2) std::swap(x1, x2);
    const int a = StripXToIndex(x1), b = StripXToIndex(x2);
    if (a != INT_MAX && b != INT_MAX) SetIntervalEnds(a, b);
    if (full) ShowIntervalStatistics(false);
  }
  m_bDragStartHandle = m_bDragEndHandle = m_bDragBody = false;
  m_nBodyDragBar = INT_MAX;
  Invalidate();
  return handled;
}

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
  m_ptRBStart = m_ptRBEnd = POINT{SnapToBarCentre(pt.x), pt.y};
  m_bRBDragging = true;
}

void CKLineChartPanelUI::OnRButtonUp(POINT pt) {
  const bool full = m_nShowMode == 0;
  if (m_bRBDragging) {
    m_bRBDragging = false;
    m_ptRBEnd = POINT{SnapToBarCentre(pt.x), pt.y};
    bool made = false;
    if (m_ptRBStart.x != INT_MAX && m_ptRBStart.x != m_ptRBEnd.x) {
      const bool ordered = m_ptRBStart.x < m_ptRBEnd.x;
      m_ptIntervalStart = ordered ? m_ptRBStart : m_ptRBEnd;
      m_ptIntervalEnd = ordered ? m_ptRBEnd : m_ptRBStart;
      const int a = XToIndex(m_ptIntervalStart.x), b = XToIndex(m_ptIntervalEnd.x);
      if (a != INT_MAX && b != INT_MAX) {
        SetIntervalEnds(a, b);
        made = true;
        if (full) ShowIntervalStatistics(true);
      }
    }
    m_ptRBStart = m_ptRBEnd = POINT{INT_MAX, INT_MAX};
    m_bIntervalHeld = m_nIntervalBeginKey != 0 || m_nIntervalEndKey != 0;
    Invalidate();
    if (made) return;
  }
  if (full && m_drawObjMgr.mode() == CDrawObjMgr::kModeEditing) {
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
    if (m_nShowMode == 0) m_drawObjMgr.OnRButtonDown(pt.x, pt.y);
    return false;
  }
  int sub = 0;
  if (HitTestSubRegion(&sub, pt)) {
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
  if (frame && ::IsWindow(frame->GetHWND()) && frame->IsMouseOver()) return;
  if (m_nShowMode == 0) HideFxtInfoFrame();
  if (CKToolTip* tip = GetKToolTip(nullptr); tip && ::IsWindow(tip->GetHWND())) ::ShowWindow(tip->GetHWND(), SW_HIDE);
  ReleaseClip();
  m_nHoverRegion = INT_MAX;
  m_nDragAccum = 0;
  m_bLButtonDown = false;
  m_ptMouse = m_ptPress = m_ptCross = m_ptRBStart = m_ptRBEnd = POINT{INT_MAX, INT_MAX};
  m_bRBDragging = false;
  m_bDragBody = false;
  Invalidate();
}

void CKLineChartPanelUI::OnKeyDown(UINT vk) {
  switch (vk) {
    case VK_LEFT: MoveCursor(true); break;
    case VK_RIGHT: MoveCursor(false); break;
    case VK_UP: ZoomIn(); break;
    case VK_DOWN: ZoomOut(); break;
    default: break;
  }
}

void CKLineChartPanelUI::OnKeyUp(UINT vk) {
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
  if (leftward && k <= 25) KLineDataReq(KLStruct::eShiftLeft, false);
  UpdateBarInfo();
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
  s_bCrossCursorOn = false;
  m_nCursorBar = INT_MAX;
  if (m_nShowMode == 0) {
    m_nInfoIndex = INT_MAX;
    FxtInfoFrame* frame = GetFxtInfoFrame(nullptr);
    if (frame && ::IsWindow(frame->GetHWND())) {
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
  if (!m_view.ZoomOut(ShowBarCount(), m_nCursorBar, [this] { KLineDataReq(KLStruct::eZoomIn, false); })) return;
  ResetCurShowData(false);
  Invalidate();
}
