// The cache-file writer killed at random points across its whole write: the file is always one
// whole version that loads, and orphaned temporary files do not pile up. The full count of
// rounds runs in bench/store_kill.
#include <gtest/gtest.h>

#include "data_center/store/tests/cache_kill_scenario.h"

namespace {

TEST(CacheKillTest, KilledWritersLeaveAWholeFileThatLoads) {
  constexpr int kRounds = 30;
  const qrvl_testing::KillLoopResult result = RunCacheFileKillLoop(CACHE_FILE_WRITER, kRounds, 17);
  EXPECT_EQ(result.rounds, kRounds);
  for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
  // The kills must land inside writes, or the loop proves nothing.
  EXPECT_GE(result.killed_inside_save, kRounds / 2);
}

}  // namespace
