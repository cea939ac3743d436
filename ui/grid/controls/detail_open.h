// OpenDetailOverRows: opens a security of a grid in its detail view with the grid's rows, in
// the order shown, as the view's paging list. The key picks the entry: F1 the trade details
// (single stocks only), F10 the information page (by category), else a block, an index or a
// single stock by the security's kind. A security that is not among the rows still opens; its
// paging list starts past the last row, so the first Page Down shows the first row.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "ui/grid/controls/grid_services.h"

class GridListDataModel;

// Codes and names are narrow (GBK). Nothing without a model, paging service or handler, or for
// an empty code.
void OpenDetailOverRows(GridListDataModel* model, global::IPageTagHandler* handler, int16_t market,
                        const std::string& code, const std::string& name, DetailKey key);
