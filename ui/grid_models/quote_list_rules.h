// What the lists of securities over the whole-market quotes (the quote list, the sector list)
// do the same way: their columns from a table of (column id, width, key), the identity columns
// left-aligned and the figures right-aligned; and how they take a whole-market answer they
// accept.
//
// Thread safety: UI thread only, as the models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/grid_models/grid_model_hq_base.h"

namespace grid_models {

struct ListColumn {
  int32_t id;
  int32_t width;
  const wchar_t* key;  // empty: the column does not sort
};

// The columns of |table|, copied from the shared column table with their widths and keys.
std::vector<GridColumnDef> ListColumns(const ListColumn* table, size_t count);

// A failed answer only logs its size; one that names the changed securities redraws their
// rows; an empty one (the whole market merged) redraws every row.
void TakeFullMarketAnswer(GridModelHQBase& model, const data_center::structs::RegType2StockSimple_ans& ans,
                          const data_center::structs::ResultMsg& result);

}  // namespace grid_models
