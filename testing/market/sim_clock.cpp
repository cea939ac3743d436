/*
 * Turns real milliseconds into a time of day within the session. The start comes from the options
 * or the machine's clock and is clamped; Advance then moves it forward until the close, where it
 * stays. Parsing and formatting of times stand apart from the clock's state.
 */
#include "testing/market/sim_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "testing/market/market_model.h"

namespace qrvl_testing::market {

int32_t ClampIntoSession(int32_t seconds) { return std::max(kMorningOpen, std::min(kAfternoonClose, seconds)); }

int32_t DefaultStartSeconds(int32_t trade_date) {
  // Only a past trade date gives the close; a future one still takes the machine's time of day.
  if (MachineDateUtc8() > trade_date) return kAfternoonClose;
  return ClampIntoSession(MachineSecondsUtc8());
}

int32_t ParseTimeOfDay(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  if (text.size() == 6 && text.find_first_not_of("0123456789") == std::string::npos) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    h = static_cast<int>(v / 10000);
    m = static_cast<int>(v / 100 % 100);
    // The %c catches trailing text: "10:30:15x" fills four fields instead of three and is refused.
    s = static_cast<int>(v % 100);
  } else if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) == 3) {
  } else if (std::sscanf(text.c_str(), "%d:%d%c", &h, &m, &tail) == 2) {
    s = 0;
  } else {
    return -1;
  }
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return h * 3600 + m * 60 + s;
}

std::string FormatTimeOfDay(int32_t seconds) {
  char text[16];
  std::snprintf(text, sizeof(text), "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

SimClock::SimClock(int32_t trade_date, const ClockOptions& options)
    : seconds_(ClampIntoSession(options.start_seconds >= 0 ? options.start_seconds : DefaultStartSeconds(trade_date))),
      speed_(options.speed > 0 ? options.speed : 1.0) {}

bool SimClock::Closed() const { return seconds_ >= kAfternoonClose; }

bool SimClock::Advance(int64_t real_ms) {
  if (Closed() || real_ms <= 0) return false;
  carry_ += speed_ * static_cast<double>(real_ms) / 1000.0;
  // The fraction stays in carry_: at speed 10, 50 ms adds 0.5 and changes nothing, and the next 50
  // ms completes one second.
  const int32_t whole = static_cast<int32_t>(carry_);
  if (whole <= 0) return false;
  carry_ -= whole;
  seconds_ = std::min(kAfternoonClose, seconds_ + whole);
  return true;
}

}  // namespace qrvl_testing::market
