#pragma once
// The simulated time of day of the trade date. It starts where a user expects (by default the
// machine's time of day in UTC+8, clamped into the session, or the close when the trade date
// is already over) and runs `speed` simulated seconds per real second up to the close.
//
// Thread safety: none; the owner serialises its calls.

#include <cstdint>
#include <string>

namespace qrvl_testing::market {

struct ClockOptions {
  int32_t start_seconds = -1;  // seconds since midnight; -1: from the machine's clock
  double speed = 1.0;
};

// Clamped into 09:30:00 to 15:00:00.
int32_t ClampIntoSession(int32_t seconds);
// The default start on `trade_date`: the close when the machine's UTC+8 date is past it,
// else the machine's UTC+8 time of day clamped into the session.
int32_t DefaultStartSeconds(int32_t trade_date);
// "HH:MM", "HH:MM:SS" or "HHMMSS" to seconds since midnight; -1 for anything else.
int32_t ParseTimeOfDay(const std::string& text);
std::string FormatTimeOfDay(int32_t seconds);  // "HH:MM:SS"

class SimClock {
 public:
  SimClock(int32_t trade_date, const ClockOptions& options);
  int32_t seconds() const { return seconds_; }
  double speed() const { return speed_; }
  bool Closed() const;
  // Moves the clock on by `real_ms` of real time; returns whether the time of day changed.
  bool Advance(int64_t real_ms);

 private:
  int32_t seconds_;
  double speed_;
  double carry_ = 0;
};

}  // namespace qrvl_testing::market
