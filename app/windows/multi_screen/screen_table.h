// multi_screen::ScreenTable: the monitors numbered 1, 2, 3 ... in the order the display lists
// them, each with its rectangle, work area and device name. A window or a point belongs to the
// screen of the nearest monitor, matched by device name, so a table taken earlier still answers
// for the monitors it knew (0 for one it did not).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <windows.h>

namespace multi_screen {

struct ScreenInfo {
  RECT monitor{};
  RECT work{};
  std::wstring device;
};

class ScreenTable {
 public:
  // The monitors there are now.
  static ScreenTable Snapshot();

  int32_t ScreenOfWindow(HWND window) const;
  int32_t ScreenOfPoint(POINT point) const;
  // The monitor rectangle of screen |number|; all zero for a number not in the table.
  RECT MonitorRect(int32_t number) const;
  size_t size() const { return screens_.size(); }
  const std::map<int32_t, ScreenInfo>& screens() const { return screens_; }

 private:
  int32_t ScreenOfMonitor(HMONITOR monitor) const;

  std::map<int32_t, ScreenInfo> screens_;
};

}  // namespace multi_screen
