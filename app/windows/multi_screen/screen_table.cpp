/*
 * Enumerates the monitors once into a numbered map, then answers window and point lookups by
 * asking the system for the current monitor and finding its device name in that map.
 */
#include "app/windows/multi_screen/screen_table.h"

namespace multi_screen {
namespace {

BOOL CALLBACK AddScreenToTable(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* screens = reinterpret_cast<std::map<int32_t, ScreenInfo>*>(data);
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  // Returning TRUE keeps the enumeration going, so an unreadable monitor is skipped and takes no
  // number.
  if (!GetMonitorInfoW(monitor, reinterpret_cast<LPMONITORINFO>(&info))) return TRUE;
  ScreenInfo screen;
  screen.monitor = info.rcMonitor;
  screen.work = info.rcWork;
  screen.device = info.szDevice;
  // Counted before the insert: with two screens stored, the next becomes 3, leaving no gaps.
  const int32_t number = static_cast<int32_t>(screens->size()) + 1;
  screens->emplace(number, std::move(screen));
  return TRUE;
}

}  // namespace

ScreenTable ScreenTable::Snapshot() {
  ScreenTable table;
  // The enumeration finishes before this call returns, so the callback may write into the local
  // table.
  EnumDisplayMonitors(nullptr, nullptr, &AddScreenToTable, reinterpret_cast<LPARAM>(&table.screens_));
  return table;
}

int32_t ScreenTable::ScreenOfMonitor(HMONITOR monitor) const {
  MONITORINFOEXW info{};
  // The extended size makes the system fill in szDevice, which the match below needs.
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoW(monitor, reinterpret_cast<LPMONITORINFO>(&info))) return 0;
  for (const auto& [number, screen] : screens_) {
    if (screen.device == info.szDevice) return number;
  }
  return 0;
}

int32_t ScreenTable::ScreenOfWindow(HWND window) const {
  return ScreenOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int32_t ScreenTable::ScreenOfPoint(POINT point) const {
  return ScreenOfMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST));
}

RECT ScreenTable::MonitorRect(int32_t number) const {
  auto it = screens_.find(number);
  return it == screens_.end() ? RECT{0, 0, 0, 0} : it->second.monitor;
}

}  // namespace multi_screen
