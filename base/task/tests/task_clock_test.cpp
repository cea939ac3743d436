// The task clock over the 32-bit millisecond tick counter.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/task/task_clock.h"

namespace async_task {
namespace {

TEST(TaskClockTest, TickCounterWrapMovesTheClockForward) {
  // Just below the counter's next wrap.
  uint64_t start = (platform::clock::NowMs() | 0xFFFFFFFFull) - 15;
  platform::clock::UseManual(start);
  int64_t before = NowMicros();
  EXPECT_GT(timeGetTime(), 0xFFFFFF00u);
  platform::clock::Advance(40);
  EXPECT_LT(timeGetTime(), 100u);  // the counter wrapped
  int64_t after = NowMicros();
  platform::clock::UseReal();
  EXPECT_EQ(after - before, 40 * 1000);
}

}  // namespace
}  // namespace async_task
