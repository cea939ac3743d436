#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/userdata/user_data_mgr.h"
#include "base/userdata/tests/settings_kill_scenario.h"
#include "base/userdata/tests/user_data_test_util.h"

extern char** environ;

namespace {

// A child process running userdata_test_child with a pipe to its stdin and one from its stdout.
struct Child {
  pid_t pid = -1;
  int in = -1;
  int out = -1;

  Child(const char* mode, const std::string& dir) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    const char* argv[] = {USERDATA_TEST_CHILD, mode, dir.c_str(), nullptr};
    if (posix_spawn(&pid, USERDATA_TEST_CHILD, &actions, nullptr, const_cast<char**>(argv),
                    environ) != 0) {
      pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    in = to_child[1];
    out = from_child[0];
  }
  ~Child() {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  // Closes stdin and waits for a normal exit.
  int Finish() {
    close(in);
    in = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Saved accounts with remembered passwords, as in real files.
void WriteAccounts(const TempAppData& app, int accounts) {
  UserDataMgr mgr;
  mgr.Init(app.wdir());
  for (int i = 0; i < accounts; ++i) {
    mgr.AddOrUpdateUserItem(0, 1, 1, L"用户" + std::to_wstring(i), L"密码" + std::to_wstring(i),
                            L"", std::to_wstring(1000 + i), L"");
  }
  mgr.current_account_id = L"1000";
  mgr.Save();
}

void ExpectAccounts(const TempAppData& app, int accounts) {
  UserDataMgr check;
  check.Init(app.wdir());
  ASSERT_TRUE(check.saves_allowed());
  ASSERT_EQ(check.Items().size(), static_cast<size_t>(accounts));
  EXPECT_EQ(check.current_account_id, L"1000");
  EXPECT_EQ(check.Items().front().pwd, L"密码" + std::to_wstring(accounts - 1));
  EXPECT_EQ(check.Items().back().pwd, L"密码0");
}

// The writer is killed at random moments spread over its whole save; the full count of rounds
// runs in bench/store_kill.
TEST(UserDataProcessTest, KillDuringSaveLeavesTheWholeOldOrTheWholeNewFile) {
  constexpr int kRounds = 30;
  const qrvl_testing::KillLoopResult result =
      RunSettingsStoreKillLoop(USERDATA_TEST_CHILD, kRounds, 7);
  EXPECT_EQ(result.rounds, kRounds);
  for (const std::string& failure : result.failures) ADD_FAILURE() << failure;
  // The kills must land inside saves, or the loop proves nothing.
  EXPECT_GE(result.killed_inside_save, kRounds / 2);
}

// The child's file-size limit kills it inside the write itself (SIGXFSZ), the one moment where
// rewriting the file in place would leave half of it.
TEST(UserDataProcessTest, CrashInsideTheWriteKeepsThePreviousFile) {
  TempAppData app;
  constexpr int kAccounts = 60;
  WriteAccounts(app, kAccounts);
  const std::string before = app.Read("custom.xml");
  Child child("save-limited", app.dir());
  ASSERT_GT(child.pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
  child.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(app.Read("custom.xml").size(), before.size());
  ExpectAccounts(app, kAccounts);
  // The dead writer's temporary file goes with the next successful save.
  const std::string count_temps = "ls -A '" + app.dir() + "/work' | grep -c '^custom.xml.tmp-'";
  EXPECT_EQ(WEXITSTATUS(std::system((count_temps + " >/dev/null").c_str())), 0);
  {
    UserDataMgr mgr;
    mgr.Init(app.wdir());
    mgr.Save();
  }
  EXPECT_NE(WEXITSTATUS(std::system((count_temps + " >/dev/null").c_str())), 0);
}

TEST(UserDataProcessTest, TwoProcessesContendForTheGuestLock) {
  TempAppData app;
  const std::string runtime = app.dir() + "/run";
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1), 0);
  std::system(("mkdir -p '" + runtime + "'").c_str());

  UserDataMgr mgr;
  mgr.Init(app.wdir());
  mgr.SetLoginUser(LoginUserRecord(), 7, false, UserDataMgr::kGuestId, L"", false);
  mgr.current_account_id = UserDataMgr::kGuestId;
  mgr.LockGuestAccount();
  EXPECT_TRUE(mgr.is_guest);
  EXPECT_FALSE(mgr.guest_lock_existed());
  {
    Child second("guest", app.dir());
    EXPECT_EQ(second.ReadLine(), "existed=1");
    EXPECT_EQ(second.Finish(), 0);
  }
  mgr.ReleaseGuestLock();
  {
    Child first("guest", app.dir());
    EXPECT_EQ(first.ReadLine(), "existed=0");
    mgr.LockGuestAccount();
    EXPECT_TRUE(mgr.guest_lock_existed());
    mgr.ReleaseGuestLock();
    first.Kill();  // a crashed holder releases the lock
  }
  mgr.LockGuestAccount();
  EXPECT_FALSE(mgr.guest_lock_existed());
  mgr.Shutdown();  // the guest is current: releases the lock, saves nothing
  EXPECT_EQ(app.Read("custom.xml"), "");
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
