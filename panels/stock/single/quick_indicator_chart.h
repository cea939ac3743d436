// What the single-stock panel's two quick indicator buttons need of its K-line chart beyond the
// region list every detail panel's chart offers: the main region's indicator and the chart's
// three display switches. The chart's indicator regions come with its painting; until then the
// panel holds no such chart and the buttons only select the day period.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "panels/stock/detail_host/detail_panel_faces.h"

class ISingleStockIndicatorChart : public IDetailKLineChart {
 public:
  // The number of indicator regions (sub-charts), or a negative value while the chart has no
  // region list yet.
  virtual int32_t GetRegionCount() = 0;
  virtual void ChangeRegionZB(int32_t region, const std::wstring& name) = 0;
  // The three display switches the panel's overlay slot also sets; false when |index| is out
  // of range.
  virtual bool GetDisplaySwitch(int32_t index) = 0;
  virtual void SetDisplaySwitch(int32_t index, bool on) = 0;

 protected:
  ~ISingleStockIndicatorChart() = default;
};
