/*
 * Supports the index ticker by hiding the rows that take no part in a slide and by turning no-data
 * marks into zero texts.
 */
#include "app/windows/multi_screen/index_roll_switcher.h"

namespace IndexRollSwitcher {

void HideOthers(DuiLib::CContainerUI* container, DuiLib::CControlUI* current, DuiLib::CControlUI* next) {
  if (!container) return;
  for (int i = 0; i < container->GetCount(); ++i) {
    DuiLib::CControlUI* item = container->GetItemAt(i);
    if (item && item != current && item != next) item->SetVisible(false);
  }
}

}  // namespace IndexRollSwitcher

int ReplaceNoDataMarks(std::wstring& text) {
  static const std::wstring kMark = L"--  --";
  static const std::wstring kZero = L"0.00  0.00%";
  int replaced = 0;
  // The search resumes behind the inserted text, so each mark is replaced once.
  for (size_t at = text.find(kMark); at != std::wstring::npos; at = text.find(kMark, at + kZero.size())) {
    text.replace(at, kMark.size(), kZero);
    ++replaced;
  }
  return replaced;
}
