/*
 * Holds the events in a map by key, with two lists of pointers into it: every event in key order,
 * and those the filter accepted among the first judged_ of them. Put judges at once only an event
 * that lands in that judged part; the rest wait for Kept, which goes on from judged_. Refilter
 * drops the verdicts but not the events, so the next Kept starts from the first event again.
 */
#include "panels/market/overview/watching/watching_events.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace market_overview {

namespace {

using Event = WatchingEvents::Event;

bool KeyBelow(const Event* event, int64_t key) { return WatchingEvents::KeyOf(*event) < key; }

// The place of the event of |key| in |list|, or where it would go.
std::vector<const Event*>::iterator Find(std::vector<const Event*>* list, int64_t key) {
  return std::lower_bound(list->begin(), list->end(), key, KeyBelow);
}

}  // namespace

int64_t WatchingEvents::KeyOf(const Event& event) {
  // The inner casts to uint32_t keep a negative serial from spreading its sign: iSerial2 1 with
  // iSerial -1 gives 0x1FFFFFFFF.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(event.iSerial2)) << 32) |
                              static_cast<uint32_t>(event.iSerial));
}

int WatchingEvents::WindowStart(int start, int size, int capacity) {
  // With size 100 and capacity 30, start 80 becomes 70 and start 70 stays; with size 10 the -20 is
  // raised to 0.
  if (start < 0 || size < start + capacity) start = size - capacity;
  return std::max(start, 0);
}

void WatchingEvents::Place(std::vector<const Event*>* list, const Event* event) {
  // The feed sends its events oldest first: most come after every stored one.
  if (list->empty() || Before(list->back(), event)) {
    list->push_back(event);
    return;
  }
  list->insert(Find(list, KeyOf(*event)), event);
}

void WatchingEvents::Put(const Event& event) {
  const int64_t key = KeyOf(event);
  auto [it, added] = events_.insert_or_assign(key, event);
  // Map nodes do not move and a replacement is assigned in place, so the pointers in order_ and
  // kept_ stay valid.
  const Event* stored = &it->second;
  const auto place = Find(&order_, key);
  const bool judged = static_cast<size_t>(std::distance(order_.begin(), place)) < judged_;
  if (added) {
    order_.insert(place, stored);
    if (!judged) return;
    ++judged_;
  } else if (!judged) {
    return;
  }
  // Among the events already judged: judged now, in place of what its key held.
  const auto kept = Find(&kept_, key);
  if (kept != kept_.end() && *kept == stored) kept_.erase(kept);
  if (keep_ && keep_(*stored)) Place(&kept_, stored);
}

void WatchingEvents::Clear() {
  events_.clear();
  order_.clear();
  kept_.clear();
  judged_ = 0;
}

void WatchingEvents::SetFilter(Keep keep) {
  keep_ = std::move(keep);
  Refilter();
}

void WatchingEvents::Refilter() {
  kept_.clear();
  judged_ = 0;
}

const std::vector<const Event*>& WatchingEvents::Kept() {
  if (!keep_) {
    kept_.clear();
    judged_ = order_.size();
    return kept_;
  }
  for (; judged_ < order_.size(); ++judged_) {
    if (keep_(*order_[judged_])) kept_.push_back(order_[judged_]);
  }
  return kept_;
}

}  // namespace market_overview
