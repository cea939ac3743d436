// The kit's follow-the-selection helper: a chart (or any view of one security) that shows the
// row the user selects in a quote grid of the page. Each selection in |grid| (a click, the
// arrow keys, SelectRow) hands the row's security to |show|, typically a chart's SetStock; the
// chart's own visibility keeps its feed. Rows without a security are not handed on.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>

#include "ui/grid/grid_data_model.h"

class CGridCtrlUI;

namespace page_kit {

class KitPage;

// REQUIRES: |grid| is bound (not null) and belongs to |page|.
void FollowSelectedRow(KitPage& page, CGridCtrlUI* grid, std::function<void(const HQRowIndex& row)> show);

}  // namespace page_kit
