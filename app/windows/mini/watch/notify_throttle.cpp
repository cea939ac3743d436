/*
 * Notify either runs a callback at once and stamps the shared time, or keeps it per owner and sets
 * the single timer. OnTimer then delivers what has come due and arms the timer again for the rest.
 * An owner must call Forget before it is destroyed, because a kept callback would still run later.
 */
#include "app/windows/mini/watch/notify_throttle.h"

#include <algorithm>
#include <vector>

#include <windows.h>

namespace {
void CALLBACK MiniThrottleTimerProc(HWND, UINT, UINT_PTR, DWORD) { MiniNotifyThrottle::Get().OnTimer(); }
}  // namespace

MiniNotifyThrottle& MiniNotifyThrottle::Get() {
  static MiniNotifyThrottle throttle;
  return throttle;
}

MiniNotifyThrottle::MiniNotifyThrottle() {
  // Made on first use; it belongs to the first thread that notifies.
  QRVL_DETACH_FROM_THREAD(thread_checker_);
}

uint32_t MiniNotifyThrottle::IntervalFor(int rows) {
  if (rows <= 100) return 1000;
  if (rows <= 200) return 2000;
  return 3000;
}

void MiniNotifyThrottle::Notify(const void* owner, uint32_t interval_ms, Deliver deliver) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const uint32_t now = ::GetTickCount();
  // Unsigned difference: correct across the counter's wrap.
  if (has_last_ && now - last_ < interval_ms) {
    pending_[owner] = {interval_ms, std::move(deliver)};
    Arm(now);
    return;
  }
  has_last_ = true;
  // Stamped before the callback runs, so a Notify made from inside it is measured against this
  // delivery.
  last_ = now;
  // An older kept change is covered by this delivery and must not go out a second time.
  pending_.erase(owner);
  if (deliver) deliver();
}

void MiniNotifyThrottle::Forget(const void* owner) {
  pending_.erase(owner);
  if (pending_.empty() && timer_) {
    ::KillTimer(nullptr, timer_);
    timer_ = 0;
  }
}

void MiniNotifyThrottle::Reset() {
  // Tests start afresh on their own UI thread.
  QRVL_DETACH_FROM_THREAD(thread_checker_);
  has_last_ = false;
  last_ = 0;
  pending_.clear();
  if (timer_) ::KillTimer(nullptr, timer_);
  timer_ = 0;
}

void MiniNotifyThrottle::Arm(uint32_t now) {
  if (pending_.empty()) return;
  uint32_t wait = UINT32_MAX;
  for (const auto& [owner, item] : pending_) {
    const uint32_t elapsed = now - last_;
    // With last_ at 5000, now at 5400 and an interval of 1000, 600 ms remain; the shortest wait
    // among the owners sets the timer.
    wait = std::min(wait, item.interval > elapsed ? item.interval - elapsed : 0u);
  }
  // SetTimer without a window makes a new timer on each call, so the old one has to be killed or
  // it would go on firing.
  if (timer_) ::KillTimer(nullptr, timer_);
  timer_ = ::SetTimer(nullptr, 0, std::max<uint32_t>(wait, 1), MiniThrottleTimerProc);
}

void MiniNotifyThrottle::OnTimer() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (timer_) ::KillTimer(nullptr, timer_);
  timer_ = 0;
  const uint32_t now = ::GetTickCount();
  std::vector<Deliver> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (now - last_ >= it->second.interval) {
      // Callbacks are moved out and run after the loop, since one that calls Notify or Forget
      // changes the map being walked.
      due.push_back(std::move(it->second.deliver));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // The kept changes of one interval go out together: one repaint round per interval.
  if (!due.empty()) last_ = now;
  for (Deliver& deliver : due)
    if (deliver) deliver();
  Arm(now);
}
