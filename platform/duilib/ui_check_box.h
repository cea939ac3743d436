// CCheckBoxUI: an option that is checked and cleared on its own.
// Not thread safe: UI thread only.
#pragma once

#include "ui_option.h"

namespace DuiLib {

class CCheckBoxUI : public COptionUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetCheck(bool bCheck) { Selected(bCheck); }
  bool GetCheck() const { return IsSelected(); }
};

}  // namespace DuiLib
