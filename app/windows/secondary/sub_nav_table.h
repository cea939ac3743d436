// The second-level navigation items of a secondary window's page types: per type the text, the
// normal image and the hover image (which the navigation column shows as the selected image).
// Every secondary page type has at least one item; the watch-list has the watch-list item, the
// Shanghai-Shenzhen board the quotes, news and stock-picking items, every other type one item
// without text.
//
// Thread safety: UI thread only (the texts come from the bundle on construction).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/controls/navigate_tab_ctrl_ui.h"

class SubNavTable {
 public:
  // Fills the items from the text bundle.
  SubNavTable();

  // Copies item |index| of |type| into |info|; false when the type has no such item.
  bool GetItem(uint16_t type, int index, navigatetab::NavigateItemInfo& info) const;
  // The number of items of |type| (0 for a type without items).
  int Count(uint16_t type) const;

 private:
  std::map<uint16_t, std::vector<navigatetab::NavigateItemInfo>> items_;
};
