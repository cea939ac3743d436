// The registry and INI writers killed at random points across their whole write: the file is
// always one whole version, and orphaned temporary files do not pile up. The full count of
// rounds runs in bench/store_kill.
#include <gtest/gtest.h>

#include "platform/win32/kernel/tests/store_kill_scenario.h"

namespace {

TEST(StoreKillTest, KilledWritersLeaveAWholeVersionAndNoTemporaryFiles) {
  constexpr int kRounds = 30;
  struct Case {
    const char* store;
    qrvl_testing::KillLoopResult (*run)(const std::string&, int, unsigned);
  } cases[] = {{"registry", RunRegistryKillLoop}, {"ini", RunIniKillLoop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    const qrvl_testing::KillLoopResult result = c.run(KERNEL_STORE_WRITER, kRounds, 11);
    EXPECT_EQ(result.rounds, kRounds);
    for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
    // The kills must land inside writes, or the loop proves nothing.
    EXPECT_GE(result.killed_inside_save, kRounds / 2);
  }
}

}  // namespace
