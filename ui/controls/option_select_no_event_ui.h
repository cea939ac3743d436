// COptionSelectNoEventUI: an option the program can select or clear without announcing it
// (a page rebuilding a row of options clears them with notify false); a user's click still
// reports "selectchanged" as an ordinary option does.
// UI thread only.
#pragma once

#include "UIlib.h"

class COptionSelectNoEventUI : public DuiLib::COptionUI {
 public:
  ~COptionSelectNoEventUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  // Selecting a grouped option clears the rest of its group, which report nothing; this option
  // reports "selectchanged" only with `notify` (an ungrouped one also when cleared).
  void Selected(bool bSelected, bool notify = true) override;
};
