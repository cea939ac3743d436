/*
 * Binds each class name to its creator in the toolkit's factory. Layout elements are resolved
 * through these strings, so renaming one breaks the layouts using it.
 */
#include "ui/grid/controls/grid_registration.h"

#include "UIlib.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/mini_grid_ctrl_ui.h"

void RegisterGridControls() {
  auto* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::CreateControl);
  factory->RegistControl(L"CCommonGridUI", &CCommonGridUI::CreateControl);
  factory->RegistControl(L"CMiniGridCtrlUI", &CMiniGridCtrlUI::CreateControl);
}
