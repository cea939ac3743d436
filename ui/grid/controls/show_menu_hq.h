// ShowMenuHQ: the quote right-click menu (CMenuHQ over "menu_layout/menu_hq.xml") for one
// security at a point of a page, with the selected securities for its add and delete items.
// The menu asks the installed watch-list whether the security is in a plate (and lists the
// plates when it is in none); its commands come back synchronously to |owner|'s window as the
// notification "gridlist_menu" sent by |owner| (first parameter: the selected rows, second: the
// GridMenuCommand, both valid during the call).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/grid/grid_data_model.h"

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

// How a grid's owner shows the quote menu: ShowMenuHQ, unless a test records the call.
using QuoteMenuShower = std::function<void(DuiLib::CControlUI* owner, int16_t market, const std::string& code,
                                           const std::string& name, int x, int y, int reserved,
                                           const std::vector<HQRowIndex>& selected)>;

// (x, y): client coordinates of |owner|'s window; |reserved| is ignored. Code and name are
// narrow (GBK). Nothing for a null owner or an owner not in a window.
void ShowMenuHQ(DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name, int x,
                int y, int reserved, const std::vector<HQRowIndex>& selected);

struct GridMenuPlate;
// The same with |groups| as the add item's sub-items (when the security is in no plate) in
// place of every plate the watch-list lists, built from |layout| (null: "menu_layout/menu_hq.xml"),
// which holds the three items and may add more that answer the same way.
void ShowMenuHQWithGroups(DuiLib::CControlUI* owner, int16_t market, const std::string& code, const std::string& name,
                          int x, int y, const std::vector<HQRowIndex>& selected, std::vector<GridMenuPlate> groups,
                          const wchar_t* layout = nullptr);
