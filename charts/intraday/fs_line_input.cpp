// CFSLineChartPanelUI: input and the interval of minutes. The owner forwards its host window's
// messages; a right drag selects an interval, the left button drags its handles or the whole
// band, a right click opens the menu, a double click switches the cross cursor and the arrow
// keys step the cursor and the day count. The selected interval's statistics go to the
// process's interval window, whose step buttons come back through NudgeInterval.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/common/chart_draw.h"
#include "charts/common/interval_statistics.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_jhjj_tip.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"
#include "gdiplus.h"
#include "ui/grid/mf_button.h"
#include "win32/cursor.h"

using namespace fsline;  // NOLINT: the panel files' shared helpers

namespace {

// With a null module the system's shared cursor is loaded, which must not be destroyed, so no
// handle is kept.
void SetCursorShape(const wchar_t* id) { ::SetCursor(::LoadCursorW(nullptr, id)); }

// Only month and day are taken from the date, and the minute counts from midnight: the fifth of
// March and 575 give "03-05 09:35". The precision in %.2d pads with zeros.
std::wstring StatLabel(int date, int minute) {
  wchar_t buf[32];
  swprintf(buf, 32, L"%.2d-%.2d %.2d:%.2d", date / 100 % 100, date % 100, minute / 60, minute % 60);
  return buf;
}

}  // namespace

// ---- Message dispatch -----------------------------------------------------------------------

int CFSLineChartPanelUI::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The host sends its own client coordinates; taking off left and top makes them relative to the
  // panel, as the handlers below expect.
  const int x = static_cast<int>(static_cast<uint16_t>(lParam & 0xFFFF)) - left;
  const int y = static_cast<int>(static_cast<uint16_t>((lParam >> 16) & 0xFFFF)) - top;
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSELEAVE) {
    // The buttons want host coordinates, so the offset is added back. They see the message before
    // the panel's own handler does.
    const LPARAM host = MAKELPARAM(x + left, y + top);
    for (auto& button : m_btnHeader) {
      if (button) button->ProcessMsg(message, wParam, host);
    }
    if (m_pZBRegionList) m_pZBRegionList->ForwardMsgToButtons(message, wParam, host);
    if (m_btnZB) m_btnZB->ProcessMsg(message, wParam, host);
  }
  switch (message) {
    case WM_PAINT: Invalidate(); break;
    case WM_SETCURSOR: SetCursorShape(IDC_ARROW); break;
    case WM_KEYDOWN: OnKeyDown(wParam); break;
    case WM_MOUSEMOVE: OnMouseMove(x, y); break;
    case WM_LBUTTONDOWN: OnLButtonDown(x, y); break;
    case WM_LBUTTONUP: OnLButtonUp(x, y); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(x, y); break;
    case WM_RBUTTONDOWN: OnRButtonDown(x, y); break;
    case WM_RBUTTONUP: OnRButtonUp(x, y); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    default: break;
  }
  return 1;
}

// ---- Mouse ----------------------------------------------------------------------------------

int CFSLineChartPanelUI::OnLButtonDown(int x, int y) {
  m_ptMouse = POINT{x, y};
  if (Inside(m_rcSelHandleL, x, y)) m_bDragLeft = true;
  else if (Inside(m_rcSelHandleR, x, y)) m_bDragRight = true;
  // The band is what lies between the two handles. Their rectangles are set when the interval is
  // painted, so there is nothing to grab before that.
  const RECT band{m_rcSelHandleL.right + 1, m_rcSelHandleL.top, m_rcSelHandleR.left - 1, m_rcSelHandleL.bottom};
  if (Inside(band, x, y)) {
    m_bDragWhole = true;
    // The moves that follow are measured from the slot under the pointer.
    m_nDragAnchor = SlotAtX(x);
  }
  m_drawObjMgr.OnLButtonDown(x, y);
  return 0;
}

int CFSLineChartPanelUI::OnMouseMove(int x, int y) {
  // Windows also sends mouse moves when the pointer has not moved; those are dropped before any
  // work is done.
  if (m_ptMouse.x == x && m_ptMouse.y == y) return 0;
  if (m_nSimpleMode == 0) {
    const RECT band{m_rcSelHandleL.right + 1, m_rcSelHandleL.top, m_rcSelHandleR.left - 1, m_rcSelHandleL.bottom};
    if (Inside(m_rcSelHandleL, x, y) || Inside(m_rcSelHandleR, x, y)) SetCursorShape(IDC_SIZEWE);
    else if (Inside(band, x, y)) SetCursorShape(IDC_SIZEALL);
    const int c = GetShownDataCount();
    if (m_bDragLeft || m_bDragRight) {
      SetCursorShape(IDC_SIZEWE);
      if (x < m_rcPrice.left || x > m_rcPrice.right) return 0;
      int d = SlotAtX(x);
      // Slot 1 is not offered as an edge and becomes 2, the same lower bound NudgeInterval keeps.
      // INT_MAX means no slot at this x and leads to the last record shown.
      if (d == 1) d = 2;
      if (d == INT_MAX) d = c;
      (m_bDragLeft ? m_nSelX1 : m_nSelX2) = XOfSlot(std::min(c, d));
      Invalidate();
      return 0;
    }
    if (m_bDragWhole) {
      const int raw = SlotAtX(x);
      // XOfSlot counts one higher than SlotAtX, which is why OnLButtonUp adds 1 as well. The same
      // 1 is in d here, so k below turns an edge from SlotAtX directly into a slot for XOfSlot:
      // anchor 10 and pointer 12 give k = 3, and a right edge read as 20 goes to slot 23, two
      // further than its 21.
      int d = raw != INT_MAX ? std::min(c, raw + 1) : x < m_rcPrice.left ? 1 : c;
      const int w = m_nSelX2 - m_nSelX1;
      const int s1 = SlotAtX(m_nSelX1), s2 = SlotAtX(m_nSelX2);
      // One slot left of the anchor gives a d equal to it, and nothing moves yet. The anchor
      // stays, so the step is not lost: going on to 8 from an anchor of 10 gives k = -1, which is
      // two slots to the left.
      if (d == m_nDragAnchor) return 0;
      const int a0 = m_nDragAnchor;
      m_nDragAnchor = raw != INT_MAX ? raw : x < m_rcPrice.left ? 0 : c;
      // Past the right end the band is pinned to the last record. Here and below one edge is
      // snapped to a slot and the other set from the old pixel width, so the band keeps its size.
      if (x > m_rcPrice.right || m_nDragAnchor >= c) {
        m_nSelX2 = XOfSlot(c);
        m_nSelX1 = m_nSelX2 - w;
      } else {
        const int k = d - a0;
        if (k <= 0) {
          const int o = std::min(std::max(s1 + k, 2), c);
          m_nSelX1 = XOfSlot(o);
          m_nSelX2 = m_nSelX1 + w;
        } else {
          int o = s2 + k;
          if (o < 2) ++o;
          o = std::min(o, c);
          m_nSelX2 = XOfSlot(o);
          m_nSelX1 = m_nSelX2 - w;
        }
      }
      Invalidate();
      return 0;
    }
  }
  UpdateCursor(x, y);
  return 0;
}

void CFSLineChartPanelUI::OnMouseLeave() {
  HideInfo();
  HideOpenPriceTip();
  // If the last known position lies inside the price area, a running selection is kept. Otherwise
  // the cursor is released and the selection given up.
  if (Inside(m_rcPrice, m_ptMouse.x, m_ptMouse.y)) return;
  ::ClipCursor(nullptr);
  m_ptMouse = m_ptSelStart = m_ptSelEnd = POINT{INT_MAX, INT_MAX};
  m_bSelecting = false;
  m_bDragWhole = false;
  Invalidate();
}

int CFSLineChartPanelUI::OnLButtonUp(int x, int y) {
  m_drawObjMgr.OnLButtonUp(x, y);
  ::ClipCursor(nullptr);
  if (m_bDragLeft || m_bDragRight || m_bDragWhole) {
    // One handle may have been dragged past the other. The edges are exchanged, with their
    // heights, so that the begin is never after the end in the statistics.
    if (m_nSelX2 < m_nSelX1) {
      std::swap(m_nSelX1, m_nSelX2);
      std::swap(m_nSelY1, m_nSelY2);
    }
    m_nSelBegin = SlotAtX(m_nSelX1) + 1;
    m_nSelEnd = SlotAtX(m_nSelX2) + 1;
    UpdateIntervalStats(false);
  }
  m_bDragLeft = m_bDragRight = m_bDragWhole = false;
  m_nDragAnchor = 0;
  // The rectangles are set again at the next paint, from the new edges.
  m_rcSelHandleL = m_rcSelHandleR = RECT{};
  Invalidate();
  return 0;
}

int CFSLineChartPanelUI::OnLButtonDblClk(int x, int y) {
  // While a drawing tool is at work the double click belongs to it and must not switch the cursor.
  if (m_drawObjMgr.mode() != CDrawObjMgr::kModeInert && m_drawObjMgr.state() != CDrawObjMgr::kStateIdle) return 0;
  if (!Inside(m_rcChart, x, y)) return 0;
  if (GetOwnerFlag()) {
    s_bCrossCursorOn = !s_bCrossCursorOn;
    if (s_bCrossCursorOn) ShowPriceInfo();
    else HideInfo();
  } else {
    // Without the owner flag a double click can only switch the cross cursor off.
    s_bCrossCursorOn = false;
    HideInfo();
  }
  if (m_pZBRegionList) m_pZBRegionList->SetCursorMode(s_bCrossCursorOn);
  Invalidate();
  return 0;
}

int CFSLineChartPanelUI::OnRButtonDown(int x, int y) {
  m_bSelecting = true;
  // A click beside the plot counts as one at its edge. The clamp is left out while no minute has a
  // width.
  if (m_dPixelPerMin != 0) x = std::clamp<int>(x, m_rcPrice.left, m_rcPrice.right);
  int s = SlotAtX(x);
  if (s == 1) s = 2;
  const int shown = GetShownDataCount();
  const int sx = s != INT_MAX ? XOfSlot(std::min(shown, s)) : XOfSlot(shown);
  m_ptSelStart = m_ptSelEnd = POINT{sx, y};
  return 0;
}

int CFSLineChartPanelUI::OnRButtonUp(int x, int y) {
  if (m_drawObjMgr.mode() == CDrawObjMgr::kModeDrawing) {
    int anchor = 0;
    CDrawBase* hit = m_drawObjMgr.HitTestObjects(POINT{x, y}, &anchor);
    if (hit && hit != m_drawObjMgr.selected()) m_drawObjMgr.SetSelected(hit);
  }
  if (m_bSelecting && m_nSimpleMode == 0) {
    m_bSelecting = false;
    bool made = false;
    // Equal x positions mean a click and not a drag: no interval is made, and the code below can
    // open the menu. A drag returns 1 before it gets there.
    if (m_ptSelStart.x != m_ptSelEnd.x && m_ptSelStart.x != INT_MAX && m_ptSelEnd.x != INT_MAX) {
      const POINT a = m_ptSelStart.x < m_ptSelEnd.x ? m_ptSelStart : m_ptSelEnd;
      const POINT b = m_ptSelStart.x < m_ptSelEnd.x ? m_ptSelEnd : m_ptSelStart;
      m_nSelX1 = a.x;
      m_nSelY1 = a.y;
      m_nSelX2 = b.x;
      m_nSelY2 = b.y;
      m_nSelBegin = SlotAtX(m_nSelX1) + 1;
      m_nSelEnd = SlotAtX(m_nSelX2) + 1;
      UpdateIntervalStats(true);
      made = true;
    }
    m_ptSelStart = m_ptSelEnd = POINT{INT_MAX, INT_MAX};
    // ResetIntervalSel sets the edges to 0, so any other value means an interval exists. An
    // earlier one therefore survives a plain right click.
    m_bHasSelection = m_nSelX1 != 0 || m_nSelY1 != 0 || m_nSelX2 != 0 || m_nSelY2 != 0;
    Invalidate();
    if (made) return 1;
  }
  if (!Inside(m_rcPrice, x, y) || m_nSimpleMode != 0) return 0;
  ShowRightMenu(x, y);
  return 1;
}

// The codes are the arrow keys left, up, right and down: up shows fewer days and down shows more.
void CFSLineChartPanelUI::OnKeyDown(WPARAM key) {
  switch (key) {
    case 0x25: ShiftLeft(); break;
    case 0x26: DecDayNum(); break;
    case 0x27: ShiftRight(); break;
    case 0x28: AddDayNum(); break;
    default: break;
  }
}

bool CFSLineChartPanelUI::IsSelRectShown() const {
  return m_nSimpleMode != 1 && m_bSelecting && m_ptSelStart.x != INT_MAX && m_ptSelStart.y != INT_MAX &&
         m_ptSelEnd.x != INT_MAX && m_ptSelEnd.y != INT_MAX;
}

// ---- Interval -------------------------------------------------------------------------------

void CFSLineChartPanelUI::ResetIntervalSel() {
  m_bSelecting = m_bHasSelection = false;
  m_ptSelStart = m_ptSelEnd = POINT{INT_MAX, INT_MAX};
  m_nSelX1 = m_nSelY1 = m_nSelX2 = m_nSelY2 = 0;
  m_rcSelHandleL = m_rcSelHandleR = RECT{};
  m_bDragLeft = m_bDragRight = m_bDragWhole = false;
  m_nDragAnchor = 0;
  m_nSelBegin = m_nSelEnd = 0;
  // The statistics window is shared by the process, so it is hidden only if this panel's host owns
  // it; another chart may be using it.
  if (m_nSimpleMode != 0 || !::IsWindow(m_hWnd)) return;
  FSIntervalStatisticsDlg* dlg = GetFSIntervalStatisticsDlg(nullptr);
  if (dlg && dlg->owner() == m_hWnd && ::IsWindow(dlg->GetHWND())) ::ShowWindow(dlg->GetHWND(), SW_HIDE);
}

std::optional<IntervalStatData> CFSLineChartPanelUI::IntervalStats() {
  const int available = GetShownDataCount();
  // Both ends are cut to the records shown now, since the day may have become shorter since the
  // selection was made.
  const int start = std::min(available, m_nSelBegin), end = std::min(available, m_nSelEnd);
  int start_date = 0, end_date = 0;
  const std::optional<MinItem> first = GetTLineDataByOffset(start, &start_date);
  const std::optional<MinItem> last = GetTLineDataByOffset(end, &end_date);
  // A minute priced 0 has no price: the ratios would divide by it.
  if (!first || !last || first->dPrice <= 0 || last->dPrice <= 0) return std::nullopt;
  IntervalStatData data;
  data.name = m_strName;
  data.code = m_strCode;
  data.begin_time = StatLabel(start_date, first->shtMinute);
  data.end_time = StatLabel(end_date, last->shtMinute);
  // Both ends belong to the interval: slots 5 to 9 are 5 records.
  data.bar_count = end - start + 1;
  data.start_price = first->dPrice;
  data.end_price = last->dPrice;
  double high = first->dPrice, low = first->dPrice, lots = 0, amount = 0, prices = 0;
  for (int s = start; s <= end; ++s) {
    int date = 0;
    const std::optional<MinItem> m = GetTLineDataByOffset(s, &date);
    if (!m) continue;
    if (m->dPrice > 0) {
      high = std::max(high, m->dPrice);
      low = std::min(low, m->dPrice);
    }
    // Shares become lots of 100, and the fraction is dropped at each step: 250 shares give 2, and
    // another 180 give 2 + 1.8, cut to 3.
    lots = static_cast<double>(static_cast<int64_t>(lots + m->lVolume * 0.01));
    amount += m->dAmount;
    prices += m->dPrice;
  }
  data.high = high;
  data.low = low;
  data.volume = static_cast<int64_t>(lots);
  data.amount = amount;
  // An index has no price per share, so its prices are averaged over the records. For a share,
  // 430000 over 400 lots and then 100 gives 10.75, and no lots give 0.
  if (m_bIsIndex || m_bIsBlock) data.average = prices / data.bar_count;
  else data.average = lots > 0 ? amount / lots / 100 : 0;
  data.change = last->dPrice - first->dPrice;
  data.change_ratio = data.change / first->dPrice;
  // low cannot be 0 here: it starts from a positive price and takes only positive ones.
  data.amplitude = (high - low) / low;
  return data;
}

void CFSLineChartPanelUI::UpdateIntervalStats(bool place) {
  FSIntervalStatisticsDlg* dlg = GetFSIntervalStatisticsDlg(m_hWnd);
  if (dlg == nullptr) return;
  // The chart is set before the data, so that the step buttons of the window come back to this
  // one.
  dlg->SetOwnerChart(this);
  const std::optional<IntervalStatData> data = IntervalStats();
  if (!data) return;
  dlg->SetData(*data);
  ::ShowWindow(dlg->GetHWND(), SW_SHOWNOACTIVATE);
  // Only a newly drawn interval places the window. Dragging and stepping leave it where the user
  // has put it.
  if (place) {
    const POINT p = ChartToScreen(70, 250);
    ::SetWindowPos(dlg->GetHWND(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

// Kinds 1 and 2 move the begin back and forward, 3 and 4 the end. The begin stays between 2 and
// the end, and the end between the begin and the last record: at 2, another step back gives max(1,
// 2) and stays. The pixel edge is derived from the slot, so band and figures agree.
void CFSLineChartPanelUI::NudgeInterval(int kind) {
  switch (kind) {
    case 1:
      m_nSelBegin = std::max(m_nSelBegin - 1, 2);
      m_nSelX1 = XOfSlot(m_nSelBegin);
      break;
    case 2:
      m_nSelBegin = std::min(m_nSelBegin + 1, m_nSelEnd);
      m_nSelX1 = XOfSlot(m_nSelBegin);
      break;
    case 3:
      m_nSelEnd = std::max(m_nSelEnd - 1, m_nSelBegin);
      m_nSelX2 = XOfSlot(m_nSelEnd);
      break;
    case 4:
      m_nSelEnd = std::min(m_nSelEnd + 1, GetShownDataCount());
      m_nSelX2 = XOfSlot(m_nSelEnd);
      break;
    default: return;
  }
  UpdateIntervalStats(false);
  Invalidate();
}

void CFSLineChartPanelUI::DrawIntervalBand(HDC hdc) {
  if (!m_bHasSelection) return;
  // During a drag the edges may have changed places, so they are put in order for drawing only.
  // The handle rectangles set here are the ones the mouse handlers test against.
  const int x1 = std::min(m_nSelX1, m_nSelX2), x2 = std::max(m_nSelX1, m_nSelX2);
  const int t = m_rcPrice.top, b = m_rcChart.bottom;
  const int mid = static_cast<int>((t + b) * 0.5);
  m_rcSelHandleL = RECT{x1 - 2, t, x1 + 2, b};
  m_rcSelHandleR = RECT{x2 - 2, t, x2 + 2, b};
  for (int x : {x1, x2}) {
    DrawStyleLine(hdc, x, t, x, mid - 4, Colour(m_clrSelHandle), PS_DOT);
    DrawStyleLine(hdc, x, mid + 4, x, b, Colour(m_clrSelHandle), PS_DOT);
    HBRUSH brush = CreateChartBrush(Colour(m_clrSelHandle));
    const RECT square{x - 5, mid - 5, x + 6, mid + 6};
    FillRect(hdc, &square, brush);
    DeleteObject(brush);
  }
  Gdiplus::Graphics g(hdc);
  // The opacity of 0x14 out of 0xFF is about 8 percent, so the price line under the band stays
  // visible.
  Gdiplus::SolidBrush band(Gdiplus::Color(0x14, (m_clrSelBand >> 16) & 0xFF, (m_clrSelBand >> 8) & 0xFF,
                                          m_clrSelBand & 0xFF));
  g.FillRectangle(&band, x1, t, x2 - x1, b - t);
}

void CFSLineChartPanelUI::DrawSelRect(HDC hdc) {
  if (!IsSelRectShown()) return;
  Gdiplus::Graphics g(hdc);
  Gdiplus::Pen pen(Gdiplus::Color(m_clrSelRect), 1);
  const Gdiplus::REAL pattern[] = {1, 1};
  pen.SetDashPattern(pattern, 2);
  // A drag may run in any direction; the corners are sorted because the rectangle needs a positive
  // width and height.
  const int l = std::min(m_ptSelStart.x, m_ptSelEnd.x), r = std::max(m_ptSelStart.x, m_ptSelEnd.x);
  const int t = std::min(m_ptSelStart.y, m_ptSelEnd.y), b = std::max(m_ptSelStart.y, m_ptSelEnd.y);
  g.DrawRectangle(&pen, l, t, r - l, b - t);
}
