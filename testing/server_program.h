// What the fake server programs share: running until SIGINT or SIGTERM, and the trade date they
// serve when none is given.
#pragma once

#include <time.h>

#include <csignal>
#include <cstdint>
#include <ctime>

namespace qrvl_testing {

inline volatile std::sig_atomic_t g_stop_requested = 0;

inline void OnStopSignal(int) { g_stop_requested = 1; }

// Makes SIGINT and SIGTERM ask for a stop (see StopRequested), and lets a write to a peer that
// has gone fail instead of ending the program.
inline void HandleStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGPIPE, SIG_IGN);
}

inline bool StopRequested() { return g_stop_requested != 0; }

// Today's local date as YYYYMMDD.
inline int32_t TodayYyyymmdd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace qrvl_testing
