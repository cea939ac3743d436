// Opening a security's detail page from a row of a list page, with the list's visible rows as
// the detail page's paging list, so that Page Up and Page Down step through the list as the
// user sees it. Rows carry their security in their user data (the 32-bit security id as
// decimal text).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/grid/grid_data_model.h"

namespace market_common {

// The visible rows' securities in list order, each once; rows without one are left out.
std::vector<StockCodeItem> VisibleRowStocks(DuiLib::CListUI* list);

// Opens the detail page of (market, code) named |name| through the process-wide page handler:
// the sector page for a sector, the index page for an index, the stock page otherwise, with a
// paging command over the list's visible rows starting at the security. Nothing without a
// list, a code, a name or a page handler. Code and name are the code table's texts (GBK).
void OpenStockDetailFromList(DuiLib::CListUI* list, int16_t market, const std::string& code,
                             const std::string& name);

}  // namespace market_common
