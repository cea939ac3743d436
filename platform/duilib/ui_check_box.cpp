/*
 * Answers type queries for L"CheckBox" itself and hands other interface names on to COptionUI.
 */
#include "ui_check_box.h"

#include <cwchar>

namespace DuiLib {

const wchar_t* CCheckBoxUI::GetClass() const { return L"CheckBoxUI"; }

LPVOID CCheckBoxUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"CheckBox") == 0) return static_cast<CCheckBoxUI*>(this);
  return COptionUI::GetInterface(pstrName);
}

}  // namespace DuiLib
