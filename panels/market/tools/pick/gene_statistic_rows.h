// The three statistics rows of a history reply: average highest gain, average gain and success
// rate, each after 3, 5, 10 and 20 days, as the page's statistics items show them ("%.2f").
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>
#include <vector>

#include "webapi/web_records.h"

namespace gene_analysis {

struct GeneStatisticRow {
  std::wstring title;
  std::wstring day3;
  std::wstring day5;
  std::wstring day10;
  std::wstring day20;
};

// In the order shown: "平均最高收益%", "平均收益%", "成功%".
std::vector<GeneStatisticRow> GeneStatisticRows(const data_web_signal::GeneExtractSummary& summary);

}  // namespace gene_analysis
