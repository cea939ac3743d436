// multi_screen::MultiScreenLayoutBase: the layout store the multi-screen manager owns. It lists
// the layouts there are (the built-in system layouts and the user's own), reads one layout's
// records and writes them back. The records, both name lists and the path last used are read
// directly by the manager, the main panel's layout menu and the layout manager window.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/layouts/wnd_info.h"

namespace multi_screen {

constexpr int32_t kSystemLayouts = 0;
constexpr int32_t kUserLayouts = 1;

struct LayoutNameList {
  int32_t type = kUserLayouts;
  std::vector<std::wstring> names;
};

class MultiScreenLayoutBase {
 public:
  virtual ~MultiScreenLayoutBase() = default;

  // Lists the built-in layouts, on the first call only.
  virtual void LoadSystemLayouts() = 0;
  // Replaces the records with the layout at |path|; false (and no records) when there is no
  // readable layout there.
  virtual bool Load(const std::wstring& path) = 0;
  // Writes the records as the layout |name| to |path|; false when the file could not be
  // written, and the file that was there stays as it was.
  virtual bool Save(const std::wstring& name, const std::wstring& path) = 0;
  // Replaces the user-layout list with the layouts found in |folder|.
  virtual void LoadUserLayouts(const std::wstring& folder) = 0;

  std::vector<WndInfo> records;
  LayoutNameList system_layouts{kSystemLayouts, {}};
  LayoutNameList user_layouts{kUserLayouts, {}};
  bool system_layouts_listed = false;
  std::wstring path;
};

}  // namespace multi_screen
