// CCustomMenuWnd: the program's general pop-up menu. It loads a menu layout, drops the items
// its creator listed, gives others new texts, and sends each item click as "itemclick" under
// the creator's virtual-window name, so that the click reaches the message map of the panel
// that opened the menu (through the opening window's notify pump).
//
// The creator fills the fields between construction and Init and keeps no pointer afterwards:
// the menu deletes itself when it closes (a choice, Esc or focus loss).
//
// Thread safety: UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UIlib.h"

class CCustomMenuWnd : public DuiLib::CMenuWnd {
 public:
  CCustomMenuWnd() = default;

  // Shows the menu from |layout| at |point| (screen) and applies the removals and new texts.
  // Nothing is resized here: a creator that changes the items fits the menu itself.
  void Init(DuiLib::CMenuElementUI* owner, const wchar_t* layout, POINT point, DuiLib::CPaintManagerUI* manager,
            DuiLib::CStdStringPtrMap_MenuCheck* checks = nullptr, DWORD alignment = 6);

  // The virtual-window name stamped on clicked items.
  std::wstring name;
  std::vector<std::wstring> itemsToRemove;
  std::map<std::wstring, std::wstring> newTexts;
};
