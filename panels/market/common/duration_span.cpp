/*
 * Times one visible period at a time: Start stamps it with a clock reading and an event id, and
 * every report until Stop carries both.
 */
#include "panels/market/common/duration_span.h"

namespace market_common {

bool DurationSpan::Start() {
  if (timing_) return false;
  start_time_ = seams_.now();
  event_id_ = NewDurationEventId();
  timing_ = true;
  return true;
}

bool DurationSpan::Stop() {
  if (!timing_) return false;
  const int64_t end_time = seams_.now();
  // The limit itself is too short: a period of 10 seconds sends nothing, one of 11 seconds sends
  // 11000 ms.
  if (end_time - start_time_ > kMinReportSeconds) Send(end_time);
  timing_ = false;
  return true;
}

void DurationSpan::Progress() {
  if (timing_) Send(seams_.now());
}

void DurationSpan::Send(int64_t now) {
  DurationReport report;
  report.start_time = start_time_;
  report.end_time = now;
  report.module_code = module_code_;
  report.page_code = page_code_;
  report.time_cost_ms = (now - start_time_) * 1000;
  report.event_id = event_id_;
  if (seams_.send) seams_.send(report);
}

}  // namespace market_common
