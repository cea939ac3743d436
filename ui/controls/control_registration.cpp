#include "ui/controls/control_registration.h"

#include "ui/controls/chart_registration.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/menu_element_ex_ui.h"
#include "ui/controls/option_select_no_event_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/text_ex.h"

void RegisterCommonControls() {
  auto* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl(L"CTextExUI", [] { return new DuiLib::CTextExUI(); });
  factory->RegistControl(L"CHorizontalLayoutExUI", [] { return new CHorizontalLayoutExUI(); });
  factory->RegistControl(L"CCloseTabUI", [] { return new CCloseTabUI(); });
  factory->RegistControl(L"CTagTabLayoutUI", [] { return new CTagTabLayoutUI(); });
  factory->RegistControl(L"CContainerOptionUI", [] { return new CContainerOptionUI(); });
  factory->RegistControl(L"COptionSelectNoEventUI", [] { return new COptionSelectNoEventUI(); });
  factory->RegistControl(L"CMenuElementExUI", [] { return new CMenuElementExUI(); });
  RegisterChartControls();
}
