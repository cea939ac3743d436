// CCustomMenuWnd: the program's general pop-up menu. It loads a menu layout, drops the items
// its creator listed, gives others new texts, and sends each item click as "itemclick" under
// the creator's virtual-window name, so that the click reaches the message map of the panel
// that opened the menu (through the opening window's notify pump).
//
// The creator sets the name, removals and texts between construction and Init and keeps no
// pointer afterwards:
// the menu deletes itself when it closes (a choice, Esc or focus loss).
//
// Thread safety: UI thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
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
  void SetName(std::wstring name) { name_ = std::move(name); }
  // Items (by control name) that Init drops from the layout.
  void RemoveItems(std::vector<std::wstring> items) { itemsToRemove_ = std::move(items); }
  void RemoveItem(std::wstring item) { itemsToRemove_.push_back(std::move(item)); }
  void SetItemText(const std::wstring& item, std::wstring text) { newTexts_[item] = std::move(text); }

 private:
  std::wstring name_;
  std::vector<std::wstring> itemsToRemove_;
  std::map<std::wstring, std::wstring> newTexts_;
};
