// The rules of the watch-list board's group tabs that need no window: how many groups a user
// may have, how a long group name is cut for its tab, and which tabs one layout pass of the tab
// row shows for a given width.
//
// Thread safety: the pure functions are thread-safe; CanAddGroup() reads the watch-list manager
// and runs on the UI thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Groups a user may hold, the default group included.
constexpr size_t kMaxZxgGroups = 10;
// The tab row's geometry: room kept for the buttons at its ends, and one user tab's width.
constexpr int kGroupRowReserved = 136;
constexpr int kGroupTabWidth = 146;
// A name longer than this many GBK bytes is cut on its tab and shown whole as its tooltip.
constexpr size_t kGroupNameBytes = 8;

bool CanAddGroup(size_t plate_count);
bool CanAddGroup();  // with the watch-list manager's plates

// GBK byte length, the length that decides whether a name fits its tab (a character GBK lacks
// counts one byte, as it goes out as '?').
size_t GroupNameBytes(const std::wstring& name);
// |name| when it fits; else its longest prefix of at most 8 characters that fits, and never
// fewer than 4 characters.
std::wstring ShortenGroupName(const std::wstring& name);

// One layout pass of the tab row.
struct GroupTabPlan {
  bool handled = false;      // what the size event answers
  bool apply = false;        // false: the tabs stay as they are
  std::vector<bool> visible;  // per tab, when applied
  int selected = -1;         // the tab to select, -1 none
  bool hidden_button = false;  // the hidden-group button's visibility, when applied
};
// |width| of the row, whether the add button is visible (hidden for the guest: then the tabs are
// not thinned), the number of tabs and the index of the current group's tab (-1 none).
GroupTabPlan PlanGroupTabs(int width, bool add_visible, int tab_count, int current_index);
