/*
 * Maps a layout's class name to a newly allocated control, which the caller receives as a raw
 * pointer.
 */
#include "panels/stock/detail_host/detail_control_builder.h"

#include <cwchar>

#include "ui/controls/list_controls_ui.h"

DuiLib::CControlUI* CreateDetailPanelControl(const wchar_t* className) {
  if (className && wcscasecmp(className, L"ListScrollFocus") == 0) return new CListScrollFocusUI();
  return nullptr;
}
