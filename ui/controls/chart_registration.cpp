#include "ui/controls/chart_registration.h"

#include "UIlib.h"
#include "ui/controls/bar_chart_ui.h"

void RegisterChartControls() {
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl(L"CBarChartUI", [] { return new CBarChartUI(); });
}
