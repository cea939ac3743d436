// What the organisation detail pane's two charts show: the profit distribution bars (four
// counts, the scale half again above the largest and at least 10) and the first two industries
// of the preference pie, in name order.
//
// Thread safety: pure functions.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/controls/chart_records.h"
#include "webapi/web_records.h"

namespace longhubang_foreign {

// The bars before any organisation: four empty ones on a scale of 100.
charts::BarChartData EmptyProfitBars();
// The bars of |info|'s profit counts.
charts::BarChartData ProfitBars(const data_web_signal::GetCirHolderBaseInfoRsp& info);

struct PieSlice {
  std::wstring industry;  // empty for the slice before any organisation
  double weight = 0;
  DWORD colour = 0;
};
// The two slices before any organisation, even.
std::vector<PieSlice> EmptyIndustryPie();
// At most the first two industries of |info| by name.
std::vector<PieSlice> IndustryPie(const data_web_signal::GetCirHolderBaseInfoRsp& info);

}  // namespace longhubang_foreign
