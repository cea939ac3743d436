#include "charts/kline/rebuild_pacer.h"

namespace kline {

RebuildPacer::Action RebuildPacer::OnTick(int64_t nowMs, int64_t* waitMs) {
  if (holding_) return Action::kNothing;
  const int64_t since = nowMs - lastMs_;
  // A clock that went back (or the first tick) is no reason to wait.
  if (!ran_ || since >= gapMs_ || since < 0) {
    ran_ = true;
    lastMs_ = nowMs;
    return Action::kRebuildNow;
  }
  holding_ = true;
  *waitMs = gapMs_ - since;
  return Action::kArmTimer;
}

bool RebuildPacer::OnTimer(int64_t nowMs) {
  if (!holding_) return false;
  holding_ = false;
  ran_ = true;
  lastMs_ = nowMs;
  return true;
}

}  // namespace kline
