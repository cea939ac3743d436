#include "ui/controls/control_registration.h"

#include "ui/controls/chart_registration.h"
#include "ui/controls/text_ex.h"

void RegisterCommonControls() {
  auto* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl(L"CTextExUI", [] { return new DuiLib::CTextExUI(); });
  RegisterChartControls();
}
