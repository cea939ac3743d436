// The rows of the panels' grids as tests compare them.
#pragma once

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "ui/grid/grid_data_model.h"

namespace stock_panel_test {

// The rows of a grid model as "market:code".
inline std::vector<std::string> ModelRows(GridListDataModel* model) {
  std::vector<std::string> out;
  if (!model) return out;
  std::vector<StockCodeItem> codes;
  model->GetRowCodes(codes, 0);
  for (const StockCodeItem& c : codes) out.push_back(std::to_string(c.market) + ":" + WideToAnsi(c.code));
  return out;
}

}  // namespace stock_panel_test
