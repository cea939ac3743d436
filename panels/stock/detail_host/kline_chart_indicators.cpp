/*
 * Forwards the page controller's indicator calls to the chart, which holds all the state.
 */
#include "panels/stock/detail_host/kline_chart_indicators.h"

#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"

void KLineChartIndicators::AddZB(const std::wstring& name) { chart_->AddZB(name); }

int32_t KLineChartIndicators::FindRegionOfZB(const std::wstring& name) {
  ZBRegionList* regions = chart_->RegionList();
  // The region list takes ANSI names; without a list the answer is -1, as for nothing found.
  return regions ? regions->FindRegionOfZB(WideToAnsi(name)) : -1;
}

bool KLineChartIndicators::DelRegion(int32_t region) { return chart_->DelZBRegion(region); }

void KLineChartIndicators::OnZBChanged(int32_t regions) { chart_->OnZBChanged(regions); }

std::vector<std::wstring> KLineChartIndicators::GetZBNames() const {
  std::vector<std::wstring> names;
  // Without a region list the result is simply empty.
  if (ZBRegionList* regions = chart_->RegionList()) regions->GetAllZBNames(names);
  return names;
}
