// MiniNotifyThrottle: the repaint pacing shared by every mini watch-list grid. A group's data
// change is passed on at most once per interval (1 s up to 100 rows, 2 s up to 200, else 3 s),
// and all groups share the last time, so a burst of quotes across groups costs one repaint
// per interval.
//
// A change that comes within the interval is not lost: it is kept and delivered once when the
// interval ends (a window timer on the process clock). Dropping it would leave a group whose
// last change fell inside another group's interval - the day's last tick, a quiet stock - with
// stale prices until something else changed.
//
// The clock is GetTickCount, compared in unsigned arithmetic, so its wrap after ~49.7 days is
// just another interval.
//
// Thread safety: UI thread only (the timer fires on the thread that set it).
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/threading/thread_checker.h"

class MiniNotifyThrottle {
 public:
  using Deliver = std::function<void()>;
  static MiniNotifyThrottle& Get();
  MiniNotifyThrottle();

  // The pacing interval of a grid of |rows| rows.
  static uint32_t IntervalFor(int rows);

  // A change of |owner|: delivered now when the shared interval has passed, else kept (one
  // per owner, the latest |deliver| wins) until it ends.
  void Notify(const void* owner, uint32_t interval_ms, Deliver deliver);
  // Drops |owner|'s kept change (the owner goes away).
  void Forget(const void* owner);
  bool HasPending(const void* owner) const { return pending_.count(owner) > 0; }
  // Back to no last time and nothing kept (tests).
  void Reset();

  // The timer's entry: delivers what is due and sets the timer for the rest.
  void OnTimer();

 private:
  struct Pending {
    uint32_t interval;
    Deliver deliver;
  };
  void Arm(uint32_t now);

  bool has_last_ = false;
  uint32_t last_ = 0;
  std::map<const void*, Pending> pending_;
  uintptr_t timer_ = 0;
  platform::ThreadChecker thread_checker_;
};
