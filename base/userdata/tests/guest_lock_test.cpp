/*
 * Runs GuestLock against real files in a temporary runtime folder, covering file names, sharing
 * between holders and the check of the folder's mode.
 */
#include "base/userdata/guest_lock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "base/userdata/tests/user_data_test_util.h"

namespace {

// Points the lock folder at a temporary runtime folder for one test.
class GuestLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = app_.dir() + "/run";
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    // Must precede Create, which reads the variable on each call.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1), 0);
  }
  void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }

  TempAppData app_;
  std::string runtime_;
};

TEST_F(GuestLockTest, NamesCannotLeaveTheLockFolder) {
  GuestLock lock;
  // Starts as true so that the later false proves Create wrote it.
  bool existed = true;
  ASSERT_TRUE(lock.Create(L"ovgp_../../x/用户", &existed));
  EXPECT_FALSE(existed);
  struct stat st;
  EXPECT_EQ(stat((runtime_ + "/qrvl/ovgp_..%2F..%2Fx%2F%E7%94%A8%E6%88%B7").c_str(), &st), 0);
  EXPECT_NE(stat((app_.dir() + "/x").c_str(), &st), 0);

  // Two holders in one process see each other, as two processes do.
  GuestLock second;
  ASSERT_TRUE(second.Create(L"ovgp_../../x/用户", &existed));
  EXPECT_TRUE(existed);
  // Both holders must let go before the name counts as new; the lock file itself remains.
  lock.Release();
  second.Release();
  ASSERT_TRUE(lock.Create(L"ovgp_../../x/用户", &existed));
  EXPECT_FALSE(existed);
}

TEST_F(GuestLockTest, AFolderOpenToOthersIsRefused) {
  ASSERT_EQ(mkdir((runtime_ + "/qrvl").c_str(), 0700), 0);
  // A separate chmod is needed because the umask can remove write bits from the mode given to
  // mkdir.
  ASSERT_EQ(chmod((runtime_ + "/qrvl").c_str(), 0777), 0);
  GuestLock lock;
  bool existed = true;
  EXPECT_FALSE(lock.Create(L"ovgp_vuvod2019", &existed));
  EXPECT_FALSE(lock.held());
}

}  // namespace
