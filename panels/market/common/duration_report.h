// The usage report of one visible period of a page: what TimerPanelBase measures and hands to
// its sender, and the sender and clock the pages use when a test injects none.
//
// The default sender queues the report on the web client's worker pool, where
// DataWeb::DurationStatistic runs its exchange: the exchange waits on the network, and the page
// that hides or minimises must not wait with it.
//
// Thread safety: DefaultDurationSeams and NewDurationEventId may be called from any thread; the
// sender they give queues and returns at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace market_common {

struct DurationReport {
  int64_t start_time = 0;  // seconds since 1970-01-01 UTC
  int64_t end_time = 0;
  std::string module_code;
  std::string page_code;
  int64_t time_cost_ms = 0;  // whole seconds times 1000
  std::string event_id;
};

struct DurationSeams {
  std::function<int64_t()> now;                        // whole seconds since 1970-01-01 UTC
  std::function<void(const DurationReport&)> send;     // fire and forget
};

// The wall clock in whole seconds, and a sender that queues DataWeb::DurationStatistic on the
// web client's pool (nothing when the client is gone).
DurationSeams DefaultDurationSeams();

// A new GUID text, narrow, for the event id of a period.
std::string NewDurationEventId();

}  // namespace market_common
