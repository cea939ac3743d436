// The three labels under a gene chart for the selected match: "name code", its date range and
// its similarity (a fraction, shown as a percentage).
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>

#include "ui/grid_models/tool_pages/gene_position_models.h"

namespace gene_analysis {

struct GeneMatchLabels {
  std::wstring name_code;
  std::wstring interval;
  std::wstring similarity;
};

GeneMatchLabels MatchLabels(const HQGeneStockRowIndex& match);

}  // namespace gene_analysis
