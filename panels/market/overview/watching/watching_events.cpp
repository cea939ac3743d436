#include "panels/market/overview/watching/watching_events.h"

#include <algorithm>

namespace market_overview {

int64_t WatchingEvents::KeyOf(const Event& event) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(event.iSerial2)) << 32) |
                              static_cast<uint32_t>(event.iSerial));
}

int WatchingEvents::WindowStart(int start, int size, int capacity) {
  if (start < 0 || size < start + capacity) start = size - capacity;
  return std::max(start, 0);
}

std::vector<const WatchingEvents::Event*> WatchingEvents::Sequence(
    const std::function<bool(const Event&)>& keep) const {
  std::vector<const Event*> out;
  out.reserve(events_.size());
  for (const auto& entry : events_) {
    if (!keep || keep(entry.second)) out.push_back(&entry.second);
  }
  return out;
}

}  // namespace market_overview
