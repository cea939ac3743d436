// The dialog-builder callback the detail panels share for the classes their layouts name that
// the toolkit's own builder does not know: "ListScrollFocus" (any case) makes a list whose arrow
// keys move its selection one row. Null for every other class, so the builder's own apply.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"

DuiLib::CControlUI* CreateDetailPanelControl(const wchar_t* className);
