#include "panels/stock/detail_host/kline_chart_settings.h"

#include "charts/kline/kline_chart_panel.h"

// A panel without a chart may call this; otherwise the values pass through unchanged.
void ApplyKLineChartSettings(CKLineChartPanelUI* chart, int32_t first, int32_t second, bool flag) {
  if (!chart) return;
  chart->ApplyUserSettings(first, second, flag);
}
