// MultiScreenMgr: the face of the multi-screen manager that the main panel calls for its window
// layouts and groups. The manager itself (the layout files, the secondary windows, the group
// links) is not built yet: until one is installed, GetInstance gives null and the callers'
// buttons stay hidden or do nothing. Tests install a fake.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/multi_screen/group_handler.h"

namespace multi_screen {

// One entry of the layout store: kind 0 a built-in system layout, 1 a user layout.
struct LayoutEntry {
  int32_t kind = 1;
  std::wstring name;
  bool operator==(const LayoutEntry& o) const { return kind == o.kind && name == o.name; }
};

}  // namespace multi_screen

class MultiScreenMgr {
 public:
  virtual ~MultiScreenMgr() = default;

  // The installed manager; null while none is installed.
  static MultiScreenMgr* GetInstance();
  // Installs |manager| (not owned; null uninstalls).
  static void SetInstance(MultiScreenMgr* manager);

  virtual bool SetWindowGroup(int32_t group, multi_screen::IGroupHanlder* window) = 0;
  virtual void SaveLayout(const std::wstring& name) = 0;
  virtual bool HasLayoutName(const std::wstring& name) const = 0;
  virtual void SwitchLayout(int32_t kind, const std::wstring& name) = 0;
  // The layout store's entries in its order, and the layout reported as current.
  virtual std::vector<multi_screen::LayoutEntry> Layouts() const = 0;
  virtual multi_screen::LayoutEntry SelectedLayout() const = 0;
};
