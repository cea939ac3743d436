// WatchingEvents: the stock-watching page's store of market events, by event key (ascending,
// so the newest are last), and the window of them a screen of columns shows. A new event with
// a stored key replaces the stored one. The store has no size limit: the page empties it when
// it is hidden and when the trade date changes.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "data_center/structs/tick_records.h"

namespace market_overview {

class WatchingEvents {
 public:
  using Event = data_center::structs::TickItem;

  // The 64-bit key of an event: its second serial above its first.
  static int64_t KeyOf(const Event& event);
  // The first position a screen of |capacity| shows of |size| events when asked for |start|:
  // the end (the last full screen) for a negative start or one that would run past the end;
  // never below 0.
  static int WindowStart(int start, int size, int capacity);

  void Put(const Event& event) { events_[KeyOf(event)] = event; }
  void Clear() { events_.clear(); }
  int size() const { return static_cast<int>(events_.size()); }
  // The events in key order that |keep| accepts (all for an empty |keep|).
  std::vector<const Event*> Sequence(const std::function<bool(const Event&)>& keep) const;

 private:
  std::map<int64_t, Event> events_;
};

}  // namespace market_overview
