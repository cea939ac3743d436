/*
 * Extends the 32-bit millisecond tick to a 64-bit count: under one lock, a reading below the
 * previous one adds 2^32 ms to a running offset.
 */
#include "base/task/task_clock.h"

#include <mutex>

#include <windows.h>

namespace async_task {

namespace {
std::mutex g_tick_lock;
bool g_have_last = false;
uint32_t g_last_tick = 0;
int64_t g_rollover_ms = 0;
}  // namespace

int64_t TickMicros() {
  std::lock_guard<std::mutex> lock(g_tick_lock);
  uint32_t now = static_cast<uint32_t>(timeGetTime());
  // A last tick of 4294967290 followed by 4 counts as a wrap, so the result is 4294967300 ms, ten
  // later.
  if (g_have_last && now < g_last_tick) g_rollover_ms += int64_t{1} << 32;
  g_last_tick = now;
  g_have_last = true;
  return (static_cast<int64_t>(now) + g_rollover_ms) * 1000;
}

int64_t NowMicros() { return TickMicros(); }

}  // namespace async_task
