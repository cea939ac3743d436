// CKLineChartPanelUI: the chart's side of the user's drawings. The drawing store follows the
// chart's security and period (one file per pair), the main window's drawing toolbar is bound to
// the chart and shown by the chart's rule, the context menu's toolbar commands reach the toolbar
// window, and the store's objects are painted over the main price region.
#include <windows.h>

#include "charts/drawing/draw_tool_bar.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"

void CKLineChartPanelUI::BindDrawStore(bool clearSelection) {
  if (clearSelection) {
    // Re-picking the current tool drops an object still being placed and clears the selection,
    // so no half-placed object is written into the file the store leaves.
    m_drawObjMgr.SetTool(m_drawObjMgr.mode(), m_drawObjMgr.tool());
  }
  m_drawObjMgr.SetStockPeriod(m_nMarket, m_strCode, m_bars.Period());
}

void CKLineChartPanelUI::ShowDrawToolBar(bool show) {
  m_bDrawToolBarShown = m_nShowMode == 0 && show && kline::IsKLinePeriod(m_bars.Period()) && m_bDrawToolBarWanted;
  CDrawToolBar* toolbar = MainDrawToolBar();
  if (!toolbar || !toolbar->GetHWND()) return;
  if (m_bDrawToolBarShown) {
    AttachMainDrawToolBar(&m_drawObjMgr, true);
    return;
  }
  // One toolbar serves every chart of the program: a chart that does not show it (a compact
  // chart, a chart in an intraday period, one whose switch is off) hides it only while it is
  // bound to this chart, and never takes it from the chart that shows it.
  if (toolbar->store() == nullptr || toolbar->store() == &m_drawObjMgr) ::ShowWindow(toolbar->GetHWND(), SW_HIDE);
}

void CKLineChartPanelUI::AttachDrawToolBar() { ShowDrawToolBar(true); }

void CKLineChartPanelUI::OpenDrawToolBar() {
  m_bDrawToolBarWanted = true;
  ShowDrawToolBar(true);
}

bool CKLineChartPanelUI::PostDrawToolBar(UINT message) {
  CDrawToolBar* toolbar = MainDrawToolBar();
  if (!toolbar || !toolbar->GetHWND()) return false;
  // The command acts on the toolbar's bound store: make it this chart's, whichever chart laid
  // itself out last.
  if (toolbar->store() != &m_drawObjMgr) toolbar->Bind(&m_drawObjMgr);
  return ::PostMessageW(toolbar->GetHWND(), message, 0, 0) != FALSE;
}

void CKLineChartPanelUI::PaintDrawObjects(HDC hdc) {
  if (m_nShowMode != 0 || !kline::IsKLinePeriod(m_bars.Period())) return;
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!main) return;
  m_drawObjMgr.Draw(hdc, main->plot);
}
