// PagePanelMap: the main window's market pages by page type, and the second-level navigation
// items of the types that have them (3: the quote boards, 40: the block boards). The panels are
// not owned: they belong to the DuiLib tree of the market tab layout.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/controls/navigate_tab_ctrl_ui.h"

class PagePanelMap {
 public:
  // Fills the second-level items from the text bundle.
  PagePanelMap();

  // The stored panel of |type|, or null.
  DuiLib::CControlUI* Get(uint16_t type) const;
  // Stores |panel| for |type|, replacing an earlier entry; returns true.
  bool Set(uint16_t type, DuiLib::CControlUI* panel);
  // Forgets every entry of |type|.
  void Remove(uint16_t type);
  // Copies the title of item |index| of |type| into |info|; false when the type has no items,
  // |info| is null or |index| is out of range.
  bool GetNavItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo* info) const;

 private:
  std::map<uint16_t, std::vector<navigatetab::NavigateItemInfo>> m_navItems;
  std::map<uint16_t, DuiLib::CControlUI*> m_panels;
};
