// PagePanelMap: the main window's market pages by page type, and the second-level navigation
// items of the types that have them (3: the quote boards, 40: the block boards). The pages are
// not owned: they belong to the DuiLib tree of the market tab layout.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "shell/market_page.h"
#include "ui/controls/navigate_tab_ctrl_ui.h"

class PagePanelMap {
 public:
  // Fills the second-level items from the text bundle.
  PagePanelMap();

  // The control of |type|'s page, or null.
  DuiLib::CControlUI* Get(uint16_t type) const;
  // |type|'s page, through which its faces are asked, or null.
  IMarketPage* GetPage(uint16_t type) const;
  // Stores |page| for |type|, replacing an earlier entry; false (and nothing stored) when |page|
  // is null or has no control.
  bool Set(uint16_t type, IMarketPage* page);
  // Forgets every entry of |type|.
  void Remove(uint16_t type);
  // Copies the title of item |index| of |type| into |info|; false when the type has no items,
  // |info| is null or |index| is out of range.
  bool GetNavItemInfo(uint16_t type, int index, navigatetab::NavigateItemInfo* info) const;

 private:
  std::map<uint16_t, std::vector<navigatetab::NavigateItemInfo>> m_navItems;
  struct Entry {
    IMarketPage* page = nullptr;
    DuiLib::CControlUI* control = nullptr;
  };
  std::map<uint16_t, Entry> m_panels;
};
