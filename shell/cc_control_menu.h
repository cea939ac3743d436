// CCControlMenu: a context menu whose items report to their owner through one event instead
// of through the opening window's notifiers: every notification an item added with AddItem
// receives (the "itemclick" above all) is raised on OnItemEvent with the TNotifyUI as the
// argument. Created with new for one right click; deletes itself when its window goes, so the
// owner keeps no pointer to it after the click.
// UI thread only.
#pragma once

#include <memory>

#include "UIlib.h"

class CCControlMenu : public DuiLib::CMenuWnd {
 public:
  ~CCControlMenu() override { *alive_ = false; }
  // False once the menu is gone; Init frees a menu whose window cannot be made.
  std::shared_ptr<const bool> AliveFlag() const { return alive_; }
  // Adds a leaf item of this size with `tag` as its tag, and resizes the menu to its items.
  DuiLib::CMenuElementUI* AddItem(const wchar_t* text, int width, int height, UINT_PTR tag);
  // Empties the menu's list (the layout's own items).
  void RemoveAllItems();

  DuiLib::CEventSource OnItemEvent;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
