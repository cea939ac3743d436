// The grid rows of the foreign-capital stock pool: every stock of the quarter in security-id
// order, without its holders (the grid shows none; they stay in the quarter's map). Copying every
// holder's figures made a quarter switch half as slow again.
//
// Thread safety: pure function.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace longhubang_foreign {

std::vector<ForeignStockPoolItem> ForeignPoolRows(const std::map<int32_t, ForeignStockPoolItem>& stocks);

}  // namespace longhubang_foreign
