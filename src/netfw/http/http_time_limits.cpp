/*
 * Keeps one process-wide set of limits, copied in and out under a mutex so readers never see half
 * an update.
 */
#include "src/netfw/http/http_time_limits.h"

#include <mutex>

namespace netfw::http {
namespace {
std::mutex g_mutex;
HttpTimeLimits g_limits;
}  // namespace

HttpTimeLimits GetHttpTimeLimits() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_limits;
}

void SetHttpTimeLimitsForTesting(const HttpTimeLimits& limits) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_limits = limits;
}

}  // namespace netfw::http
