// The usage report of a web page's visible period (the behaviour telemetry's timed event), with
// the clock and sender a test may replace.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace webpages {

using UsageSender = std::function<void(const std::string& module, const std::string& event, int64_t start_s,
                                       int64_t end_s)>;

// Sends one period through ReportTimedEvent, or through the test's sender.
void SendUsage(const std::string& module, const std::string& event, int64_t start_s, int64_t end_s);
// Whole seconds since 1970, or the test's clock.
int64_t UsageNow();
// Empty restores the defaults.
void SetUsageSeamsForTesting(UsageSender sender, std::function<int64_t()> now);

}  // namespace webpages
