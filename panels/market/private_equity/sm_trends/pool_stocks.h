// The stocks of a season that one pool of the trends page lists.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace private_equity {

// The grid's rows in key order: pool 1 the stocks funds added to, pool 2 those funds newly
// entered, any other pool every stock. The rows carry no funds (the grid shows none; they stay
// in |stocks|, which is as it was on return): copying every fund's figures made a pool switch
// several times slower.
std::vector<SmPoolStockItem> PoolStocks(std::map<int32_t, SmPoolStockItem>& stocks, int pool);

}  // namespace private_equity
