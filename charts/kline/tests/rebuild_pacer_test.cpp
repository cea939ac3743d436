// The pacing of the K-line chart's rebuilds for pushed ticks: the first tick and one after a
// quiet gap rebuild at once, ticks within the gap are held for one rebuild when it has passed,
// and a clock that goes back does not hold the chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/kline/rebuild_pacer.h"

namespace kline {
namespace {

using Action = RebuildPacer::Action;

struct Event {
  bool timer;      // the armed timer fires, rather than a tick arriving
  int64_t atMs;
  Action action;   // for a tick
  int64_t waitMs;  // for kArmTimer
  bool rebuilds;   // for the timer
};

Event Tick(int64_t at, Action action, int64_t wait = 0) { return Event{false, at, action, wait, false}; }
Event Timer(int64_t at, bool rebuilds) { return Event{true, at, Action::kNothing, 0, rebuilds}; }

TEST(RebuildPacerTest, TicksWithinTheGapShareOneRebuildWhenItHasPassed) {
  struct Case {
    const char* name;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"the first tick rebuilds at once, even at time 0", {Tick(0, Action::kRebuildNow)}},
      {"ticks a gap apart each rebuild at once",
       {Tick(1000, Action::kRebuildNow), Tick(1250, Action::kRebuildNow), Tick(1600, Action::kRebuildNow)}},
      {"a burst is held for the rest of the gap and rebuilt once",
       {Tick(1000, Action::kRebuildNow), Tick(1010, Action::kArmTimer, 240), Tick(1100, Action::kNothing),
        Tick(1249, Action::kNothing), Timer(1250, true), Tick(1300, Action::kArmTimer, 200)}},
      {"a timer with nothing held rebuilds nothing",
       {Tick(1000, Action::kRebuildNow), Timer(1100, false), Tick(1400, Action::kRebuildNow)}},
      {"the held rebuild starts the next gap",
       {Tick(1000, Action::kRebuildNow), Tick(1200, Action::kArmTimer, 50), Timer(1260, true),
        Tick(1300, Action::kArmTimer, 210), Timer(1510, true), Tick(1800, Action::kRebuildNow)}},
      {"a clock that went back rebuilds at once",
       {Tick(5000, Action::kRebuildNow), Tick(4000, Action::kRebuildNow), Tick(4100, Action::kArmTimer, 150)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RebuildPacer pacer(250);
    for (size_t i = 0; i < c.events.size(); ++i) {
      const Event& e = c.events[i];
      SCOPED_TRACE("event " + std::to_string(i) + " at " + std::to_string(e.atMs));
      if (e.timer) {
        EXPECT_EQ(e.rebuilds, pacer.OnTimer(e.atMs));
        EXPECT_FALSE(pacer.holding());
        continue;
      }
      int64_t wait = -1;
      EXPECT_EQ(e.action, pacer.OnTick(e.atMs, &wait));
      if (e.action == Action::kArmTimer) {
        EXPECT_EQ(e.waitMs, wait);
      }
      EXPECT_EQ(e.action != Action::kRebuildNow, pacer.holding());
    }
  }
}

}  // namespace
}  // namespace kline
