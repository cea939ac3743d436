// How a security picked in a grid opens in its window's detail pages: a paging command over the
// grid's rows goes to the window's page-tag handler first, then the security opens under the
// command's id on the page its category calls for (a block's, an index's or a stock's), or on
// the trade details (F1) or the stock information (F10). Every grid that opens a row does it
// this way, so paging from the detail area walks the rows the user saw.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/grid/controls/grid_services.h"
#include "ui/grid/grid_data_model.h"

namespace global {
class IPageTagHandler;
}  // namespace global

class GridListDataModel;

// Opens (market, narrow code, narrow name) through |handler| with paging over |rows| (the
// grid's rows in the order shown). A security that is not among the rows still opens; its
// paging list starts past the last row, so the first Page Down shows the first row. False when
// nothing opened: no paging hook installed, or an empty code.
bool OpenStockDetail(global::IPageTagHandler& handler, int16_t market, const std::string& code,
                     const std::string& name, const std::vector<StockCodeItem>& rows, DetailKey key);

// The same over |model|'s rows in the order shown; nothing without a model or a handler.
bool OpenDetailOverRows(GridListDataModel* model, global::IPageTagHandler* handler, int16_t market,
                        const std::string& code, const std::string& name, DetailKey key);
