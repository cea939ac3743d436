/*
 * Parses the colour and compares it with the label's own; a control that is no label, or text that
 * does not parse, goes through the textcolor attribute instead.
 */
#include "panels/market/overview/dashboard/label_colour.h"

namespace dashboard {

void SetTextColour(DuiLib::CControlUI* control, const wchar_t* colour) {
  if (!control) return;
  auto* label = static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label"));
  DWORD value = 0;
  if (!label || !DuiLib::ParseColor(colour, &value)) {
    control->SetAttribute(L"textcolor", colour);
    return;
  }
  if (label->GetTextColor() != value) label->SetTextColor(value);
}

}  // namespace dashboard
