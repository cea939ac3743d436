// Small helpers of the private-fund pages over their layout's controls.
//
// Thread safety: UI thread only (they read and change the control tree).
#pragma once

#include "UIlib.h"
#include "shell/market_page.h"

class CListContainerElementExUI;

namespace private_equity {

// The sortable header items register before a page's layout is built: the page passes its
// context through this in its constructor's initialiser list.
const PageCreateContext& WithHeaderItems(const PageCreateContext& context);

// Whether |control| is there and named |name|, whatever the letter case.
bool Named(DuiLib::CControlUI* control, const wchar_t* name);

void Show(DuiLib::CControlUI* control, bool shown);

// The list row |control| sits in (itself when it is one), or null.
CListContainerElementExUI* RowOf(DuiLib::CControlUI* control);

}  // namespace private_equity
