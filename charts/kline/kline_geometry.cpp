// CKLineChartPanelUI: values to y, the scroll by pixels and the zoom to a range of bars on the
// viewport, and the coordinate service the drawing objects place themselves through.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "src/logmgr/fw_log.h"

// Converts values to y, times to x and back, and moves or zooms the viewport. Passing INT_MAX as
// the region means the hovered one; when nothing is hovered, the conversions answer INT_MAX or
// DBL_MAX. The drawing objects' functions further down build on these and on XToIndex, and turn
// such sentinels into -1, or into 0 for a bar span. Scrolling and zooming change `m_view` first
// and refresh the shown data only if it accepted the change.
int CKLineChartPanelUI::ValueToY(double value, int region) const {
  if (region == INT_MAX) region = m_nHoverRegion;
  if (region == INT_MAX) return INT_MAX;
  return RegionValueToY(value, region);
}

double CKLineChartPanelUI::YToValue(int y, int region) const {
  if (region == INT_MAX) region = m_nHoverRegion;
  if (region == INT_MAX) return DBL_MAX;
  return RegionYToValue(region, y);
}

void CKLineChartPanelUI::ScrollByPixels(int pixels) {
  if (!m_view.ScrollByPixels(pixels, ShowBarCount(), [this] { KLineDataReq(KLStruct::eDragLeft, false); })) return;
  m_bLayerDirty = true;
  ResetCurShowData(false);
}

void CKLineChartPanelUI::ResetIntervalSelect() {
  m_nIntervalBeginKey = m_nIntervalEndKey = 0;
  m_nIntervalX1 = m_nIntervalX2 = INT_MAX;
  m_rcIntervalGrab1 = m_rcIntervalGrab2 = RECT{};
  m_nIntervalStart = m_nIntervalEnd = INT_MAX;
  m_ptIntervalStart = m_ptIntervalEnd = POINT{INT_MAX, INT_MAX};
  m_bIntervalHeld = false;
  m_input.EndIntervalDrag();
  // The interval's window goes with the interval (only this chart's host owns it).
  CIntervalStatisticsDlg* dlg = m_nShowMode == 0 ? GetIntervalStatisticsDlg(nullptr) : nullptr;
  if (dlg && m_hWnd && dlg->owner() == m_hWnd && ::IsWindow(dlg->GetHWND())) ::ShowWindow(dlg->GetHWND(), SW_HIDE);
}

// The interval selection is dropped first, so it is gone even when the viewport refuses the range
// and false comes back.
bool CKLineChartPanelUI::ZoomToRange(int a, int b) {
  ResetIntervalSelect();
  if (!m_view.ZoomToRange(a, b, ShowBarCount())) return false;
  ResetCurShowData(false);
  return true;
}

// ---- the drawing objects' coordinate service --------------------------------------------------

int CKLineChartPanelUI::TimeToX(int64_t time) {
  if (!m_bars.Shown()) return -1;
  const int index = m_bars.ShownPosition(time);
  return index < 0 ? -1 : m_view.SlotMiddle(index);
}

int64_t CKLineChartPanelUI::XToTime(int x) {
  const int index = XToIndex(x);
  if (index == INT_MAX) return -1;
  const int64_t key = GetShowBarKey(index);
  return key > 0 ? key : -1;
}

int CKLineChartPanelUI::BarsBetween(int x1, int x2) {
  const int a = XToIndex(x1), b = XToIndex(x2);
  // Outside the price region there is no bar: count nothing rather than a huge span.
  if (a == INT_MAX || b == INT_MAX) return 0;
  // Signed: bars 12 and 9 give 3, the same points swapped give -3.
  return a - b;
}

int CKLineChartPanelUI::PriceToY(double price) {
  const int y = ValueToY(price, 0);
  return y == INT_MAX ? -1 : y;
}

int CKLineChartPanelUI::PriceToYLinear(double price) {
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!r) return 0;
  const int t = r->plot.top, b = r->plot.bottom;
  const double M = r->max_value, m = r->min_value;
  // A flat range would divide by zero below, so the price goes to the middle of the plot.
  if (M == m) return t + std::abs(b - t) / 2;
  // With the plot from 100 to 300 and values from 10 to 20, price 15 is 100 pixels above the
  // bottom, y 200. The 0.5 rounds to the nearest pixel, since the cast truncates.
  return b - static_cast<int>(std::abs(b - t) * (price - m) / (M - m) + 0.5);
}

double CKLineChartPanelUI::YToPrice(int y) {
  const double v = YToValue(y, 0);
  // Catches the DBL_MAX that YToValue gives for no region.
  return v > 1e10 ? -1.0 : v;
}

void CKLineChartPanelUI::Invalidate(const RECT* rect) {
  if (!::IsWindow(m_hWnd)) return;
  if (rect) {
    ::InvalidateRect(m_hWnd, rect, FALSE);
  } else {
    Invalidate();
  }
}

HWND CKLineChartPanelUI::GetHWND() { return GetManager() ? GetManager()->GetPaintWindow() : m_hWnd; }

void CKLineChartPanelUI::OnDrawToolBarClosed(int) { m_bDrawToolBarWanted = false; }
