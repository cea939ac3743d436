#pragma once
// The time limits of the framework's HTTP exchanges, in one place so that tests can shorten
// them instead of waiting out the real ones.
//
// Thread safety: GetHttpTimeLimits and SetHttpTimeLimitsForTesting are safe from any thread.

#include <chrono>

namespace netfw::http {

struct HttpTimeLimits {
  // A whole request exchange made by the HTTP client, redirects included.
  std::chrono::milliseconds request_total{6000};
  // The header-only size probe of a download.
  std::chrono::milliseconds probe_total{5000};
  // Each part of a download made by the HTTP client.
  std::chrono::milliseconds part_total{6000};
  // A part slower than 1 byte per second for this long is aborted.
  std::chrono::seconds low_speed_time{5};
};

HttpTimeLimits GetHttpTimeLimits();
void SetHttpTimeLimitsForTesting(const HttpTimeLimits& limits);

}  // namespace netfw::http
