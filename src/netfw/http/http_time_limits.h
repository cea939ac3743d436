#pragma once
// The time and speed limits of the framework's HTTP exchanges, in one place so that tests can
// shorten them instead of waiting out the real ones. Every exchange has a total limit and a
// low-speed limit, so a silent server, a header slowloris, a trickling body or headers followed
// by silence cannot hold a thread for longer than the total.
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
  // An HttpRequest whose caller set no time limit of its own.
  std::chrono::milliseconds default_request_total{30000};
  // An exchange (or download part) slower than low_speed_bytes per second for low_speed_time
  // is aborted. libcurl counts the window in whole seconds.
  long low_speed_bytes = 32;
  std::chrono::seconds low_speed_time{5};
};

HttpTimeLimits GetHttpTimeLimits();
void SetHttpTimeLimitsForTesting(const HttpTimeLimits& limits);

}  // namespace netfw::http
