/*
 * Makes the program's general controls known to the toolkit's control factory, then does the same
 * for the charts, so one call covers both sets. It has to run before the first layout that names
 * one of these controls is built, because the factory can create only what has been registered by
 * then.
 */
#include "ui/controls/control_registration.h"

#include "ui/controls/block_switch_ui.h"
#include "ui/controls/chart_registration.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/container_option_ui.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/controls/menu_element_ex_ui.h"
#include "ui/controls/option_select_no_event_ui.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "ui/controls/text_ex.h"
#include "ui/controls/tick_list_ui.h"

// A new control needs its header above and an entry here. List and row classes have separate
// entries, since each is created under its own name.
void RegisterCommonControls() {
  auto* factory = DuiLib::CControlFactory::GetInstance();
  // The key is the bare class name even where the class lives in the DuiLib namespace.
  factory->RegistControl(L"CTextExUI", [] { return new DuiLib::CTextExUI(); });
  factory->RegistControl(L"CHorizontalLayoutExUI", [] { return new CHorizontalLayoutExUI(); });
  // The key need not equal what GetClass returns: this class is registered as "CCloseTabUI",
  // reports "CloseTabUI" and answers GetInterface for "CloseTab". Changing one of the three does
  // not change the others.
  factory->RegistControl(L"CCloseTabUI", [] { return new CCloseTabUI(); });
  factory->RegistControl(L"CTagTabLayoutUI", [] { return new CTagTabLayoutUI(); });
  factory->RegistControl(L"CContainerOptionUI", [] { return new CContainerOptionUI(); });
  factory->RegistControl(L"COptionSelectNoEventUI", [] { return new COptionSelectNoEventUI(); });
  factory->RegistControl(L"CMenuElementExUI", [] { return new CMenuElementExUI(); });
  factory->RegistControl(L"CHScrollLayoutUI", [] { return new CHScrollLayoutUI(); });
  factory->RegistControl(L"CAutoHeightLabelUI", [] { return new CAutoHeightLabelUI(); });
  factory->RegistControl(L"CButtonExUI", [] { return new CButtonExUI(); });
  factory->RegistControl(L"CListContainerElementExUI", [] { return new CListContainerElementExUI(); });
  factory->RegistControl(L"CTickListUI", [] { return new CTickListUI(); });
  factory->RegistControl(L"CTickListContainerElementUI", [] { return new CTickListContainerElementUI(); });
  factory->RegistControl(L"CDateTimeExUI", [] { return new DuiLib::CDateTimeExUI(); });
  factory->RegistControl(L"CBlockSwitchOptionUI", [] { return new CBlockSwitchOptionUI(); });
  factory->RegistControl(L"CBlockSwitchListUI", [] { return new CBlockSwitchListUI(); });
  factory->RegistControl(L"CBlockSwitchButtonUI", [] { return new CBlockSwitchButtonUI(); });
  // Chart controls are added in that function, not in the list above.
  RegisterChartControls();
}
