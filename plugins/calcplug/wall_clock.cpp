/*
 * Reads the local time through a replaceable function held in one atomic pointer, falling back to
 * the system clock while that pointer is null.
 */
#include "plugins/calcplug/wall_clock.h"

#include <atomic>
#include <ctime>

namespace calcplug {

namespace {

WallClockTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  WallClockTime t;
  // If the conversion fails, the caller gets a time with all fields zero.
  if (!localtime_r(&now, &tm)) return t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  return t;
}

std::atomic<WallClockFn> g_clock{nullptr};

}  // namespace

WallClockTime WallClockNow() {
  const WallClockFn clock = g_clock.load(std::memory_order_acquire);
  return clock ? clock() : LocalNow();
}

void SetWallClockForTesting(WallClockFn clock) { g_clock.store(clock, std::memory_order_release); }

}  // namespace calcplug
