// WatchingEvents: the stock-watching page's store of market events, by event key (ascending,
// so the newest are last), and the window of them a screen of columns shows. A new event with
// a stored key replaces the stored one. The store has no size limit: the page empties it when
// it is hidden and when the trade date changes.
//
// A screen is drawn on every answer of the feed, over a day that can hold tens of thousands of
// events: the store keeps its events in key order as they come, and the events its filter
// accepts too, so a screen reads its rows without going over the day again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "data_center/structs/tick_records.h"

namespace market_overview {

class WatchingEvents {
 public:
  using Event = data_center::structs::TickItem;
  using Keep = std::function<bool(const Event&)>;

  // The 64-bit key of an event: its second serial above its first.
  static int64_t KeyOf(const Event& event);
  // The first position a screen of |capacity| shows of |size| events when asked for |start|:
  // the end (the last full screen) for a negative start or one that would run past the end;
  // never below 0.
  static int WindowStart(int start, int size, int capacity);

  void Put(const Event& event);
  // Empties the store; the filter stays.
  void Clear();
  int size() const { return static_cast<int>(events_.size()); }

  // Every stored event in key order.
  const std::vector<const Event*>& All() const { return order_; }

  // The filter of Kept(). Its answer for an event must hold until Refilter().
  void SetFilter(Keep keep);
  // The filter's answers changed: Kept() asks it again of every event.
  void Refilter();
  // The stored events the filter accepts, in key order (none without a filter). Asks the
  // filter only of the events it has not judged yet.
  const std::vector<const Event*>& Kept();

 private:
  static bool Before(const Event* a, const Event* b) { return KeyOf(*a) < KeyOf(*b); }
  // Puts |event| into |list| at its key's place; its end when it is the newest.
  static void Place(std::vector<const Event*>* list, const Event* event);

  std::map<int64_t, Event> events_;
  std::vector<const Event*> order_;
  Keep keep_;
  // What the filter accepted of order_'s first |judged_| entries, in key order. An event put
  // among them is judged when it comes; the others wait for Kept().
  std::vector<const Event*> kept_;
  size_t judged_ = 0;
};

}  // namespace market_overview
