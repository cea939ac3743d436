// ApplyMenuZxgChange: the watch-list change of the quote menu's "menu_add" and "menu_delete"
// over the rows the menu was shown with, for the grids and pages that answer "gridlist_menu"
// themselves.
//
// Thread safety: UI thread only, as the watch-list.
#pragma once

#include <vector>

#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/grid_data_model.h"

// Adds |rows| to the command's plate ("menu_add") or removes them ("menu_delete"). The
// manager's result: 0 once the change is on its way, else its refusal code (7: more than 50 to
// remove); -1 without a watch-list or for another command.
int ApplyMenuZxgChange(const GridMenuCommand& command, const std::vector<HQRowIndex>& rows);
