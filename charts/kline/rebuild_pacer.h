// When a pushed tick rebuilds the K-line chart: at once when the last rebuild is at least one
// gap old, otherwise once, when the gap has passed, for every tick that came within it. A quiet
// display's quote arrives several times a second and each rebuild re-evaluates every indicator
// and repaints the chart's cached layer; the price labels beside the chart show every tick
// without waiting. Pure: the chart gives it the time and arms its own timer.
//
// Thread safety: one owner; the chart calls it on the UI thread.
#pragma once

#include <cstdint>

namespace kline {

class RebuildPacer {
 public:
  enum class Action { kRebuildNow, kArmTimer, kNothing };

  explicit RebuildPacer(int64_t gapMs) : gapMs_(gapMs) {}

  // A tick at `nowMs`. kArmTimer sets `*waitMs` to the time until the held rebuild is due;
  // kNothing means a held rebuild is already armed and will include this tick.
  Action OnTick(int64_t nowMs, int64_t* waitMs);
  // The armed timer fired at `nowMs`: true when the held rebuild runs now.
  bool OnTimer(int64_t nowMs);
  bool holding() const { return holding_; }

 private:
  const int64_t gapMs_;
  bool ran_ = false;
  int64_t lastMs_ = 0;
  bool holding_ = false;
};

}  // namespace kline
