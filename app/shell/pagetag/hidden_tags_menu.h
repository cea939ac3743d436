// The menu of a tag strip's hidden tabs, opened from the strip's show button: one item per
// hidden tab; choosing one sends "tagtabshowitem" (lParam = the tab's index among the hidden
// tabs) under the owning panel's virtual-window name through the strip's paint manager, so that
// it reaches that panel's message map, which brings the tab back. Shared by the main window's
// panel and the secondary windows' panels.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

class CTagTabLayoutUI;
class CCControlMenu;

// Opens the menu under the show button; null (nothing opened) without hidden tabs.
CCControlMenu* ShowHiddenTagsMenu(CTagTabLayoutUI* bar, const std::wstring& panelBaseName);
