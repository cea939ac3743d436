/*
 * Small stateless steps on a panel's K-line chart, each of which does nothing when the chart is
 * null.
 */
#include "panels/stock/detail_host/detail_chart_view.h"

#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/detail_host/detail_period_options.h"

namespace detail_chart {

void SetPeriodOfCode(CKLineChartPanelUI* chart, uint16_t code) {
  // Code 2 gives chart period 0, a valid period, so only a negative value means there is none.
  const int chartPeriod = detail_period::ChartPeriodOfCode(code);
  if (chart && chartPeriod >= 0) chart->SetPeriod(chartPeriod);
}

void HideForPage(CKLineChartPanelUI* chart) {
  if (!chart) return;
  chart->HideFxtInfoFrame();
  chart->ShowDrawToolBar(false);
  // The qualified call runs the base layout's SetVisible directly, bypassing any override in the
  // chart class.
  chart->DuiLib::CVerticalLayoutUI::SetVisible(false);
}

void FollowVisibility(CKLineChartPanelUI* chart, bool visible, bool chartShown) {
  if (!chart) return;
  chart->OnVisible(visible);
  chart->HideFxtInfoFrame();
  if (visible && !chartShown) chart->ShowDrawToolBar(false);
}

void TakeUserEventMarks(CKLineChartPanelUI* chart) {
  if (!chart) return;
  chart->SetEventMarks(UserDataMgr::GetInstance().kline_marks);
}

}  // namespace detail_chart
