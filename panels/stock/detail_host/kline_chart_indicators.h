// KLineChartIndicators: a detail panel's K-line chart as the page controller's indicator lists
// use it (IDetailKLineChart): the user's saved list goes onto the chart when the panel is made,
// and the names the chart shows are what the panel saves back.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/stock/detail_host/detail_panel_faces.h"

class CKLineChartPanelUI;

class KLineChartIndicators : public IDetailKLineChart {
 public:
  // |chart| is not owned and outlives this object (both belong to one panel).
  explicit KLineChartIndicators(CKLineChartPanelUI* chart) : chart_(chart) {}
  virtual ~KLineChartIndicators() = default;

  void AddZB(const std::wstring& name) override;
  int32_t FindRegionOfZB(const std::wstring& name) override;
  bool DelRegion(int32_t region) override;
  void OnZBChanged(int32_t regions) override;
  std::vector<std::wstring> GetZBNames() const override;

 private:
  CKLineChartPanelUI* chart_;
};
