// The machine's local date and time as the calendar functions read it, behind a seam that
// tests replace with a fixed instant.
#pragma once

#include <cstdint>

namespace calcplug {

struct WallClockTime {
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

using WallClockFn = WallClockTime (*)();

// The local time now, through the installed clock.
WallClockTime WallClockNow();

// Installs `clock` in place of the machine's local time; null restores the machine's.
void SetWallClockForTesting(WallClockFn clock);

}  // namespace calcplug
