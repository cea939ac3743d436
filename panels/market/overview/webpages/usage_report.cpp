/*
 * Sends a visible period to the telemetry and tells the time, each through a replaceable function.
 * The replacements sit in function-local statics that start empty, and an empty one selects the
 * default.
 */
#include "panels/market/overview/webpages/usage_report.h"

#include <ctime>

#include "shell/behavior_telemetry.h"

namespace webpages {

namespace {
UsageSender& Sender() {
  static UsageSender sender;
  return sender;
}
std::function<int64_t()>& Clock() {
  static std::function<int64_t()> clock;
  return clock;
}
}  // namespace

void SendUsage(const std::string& module, const std::string& event, int64_t start_s, int64_t end_s) {
  if (Sender()) Sender()(module, event, start_s, end_s);
  else ReportTimedEvent(module, event, start_s, end_s);
}

int64_t UsageNow() { return Clock() ? Clock()() : static_cast<int64_t>(std::time(nullptr)); }

// Both seams are set at each call, so passing only a sender brings the system clock back. They
// outlast the test that set them, until the next call.
void SetUsageSeamsForTesting(UsageSender sender, std::function<int64_t()> now) {
  Sender() = std::move(sender);
  Clock() = std::move(now);
}

}  // namespace webpages
