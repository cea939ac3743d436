/*
 * Small helpers with which pages test, show and climb from controls that may be null, and register
 * the header items their layouts need.
 */
#include "panels/market/private_equity/common/page_controls.h"

#include <wchar.h>

#include "panels/market/common/sort_header_item.h"
#include "ui/controls/list_controls_ui.h"

namespace private_equity {

const PageCreateContext& WithHeaderItems(const PageCreateContext& context) {
  RegisterSortHeaderItem();
  return context;
}

bool Named(DuiLib::CControlUI* control, const wchar_t* name) {
  return control && wcscasecmp(control->GetName().GetData(), name) == 0;
}

void Show(DuiLib::CControlUI* control, bool shown) {
  if (control) control->SetVisible(shown);
}

CListContainerElementExUI* RowOf(DuiLib::CControlUI* control) {
  // Starts at the control itself, so a row and a button inside it give the same result.
  for (DuiLib::CControlUI* c = control; c; c = c->GetParent()) {
    if (auto* row = dynamic_cast<CListContainerElementExUI*>(c)) return row;
  }
  return nullptr;
}

}  // namespace private_equity
