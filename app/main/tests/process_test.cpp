// The built program, started as a process with its own temporary XDG folders and QRVL_HOME:
// the single instance, the clear-data switch and the end on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main/tests/program_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(30);

class ProgramProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qrvl_process_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* sub : {"data", "cfg", "cache", "run", "home/config", "reg"})
      fs::create_directories(root_ / sub);
    fs::permissions(root_ / "run", fs::perms::owner_all);
    // The resource pack, so that the login window has its layout.
    fs::create_symlink(fs::path(QRVL_BINARY_DIR) / "QRVLRes.pak", root_ / "home/QRVLRes.pak");
  }
  void TearDown() override {
    program_process::KillAll(running_);
    fs::remove_all(root_);
  }

  fs::path AppData() const { return root_ / "data/QRVL-Search"; }
  fs::path LogFile() const { return AppData() / "logs/client.log"; }

  pid_t Start(const std::vector<std::string>& args) {
    std::vector<std::string> env = program_process::Environment(root_);
    env.push_back("QRVL_HEADLESS=1");
    return program_process::Start(std::move(env), args, &running_);
  }

  // The exit code, or -1000 when the process did not end in time.
  int WaitExit(pid_t pid) { return program_process::WaitExit(pid, kPatience, &running_); }

  std::string Log() const { return program_process::ReadText(LogFile()); }

  // Until the log holds `count` lines containing `text`.
  bool WaitForLog(const std::string& text, size_t count = 1) const {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
      const std::string log = Log();
      size_t found = 0;
      for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
      if (found >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  static size_t Count(const std::string& log, const std::string& text) {
    size_t found = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
    return found;
  }

  fs::path root_;
  std::vector<pid_t> running_;
};

constexpr const char* kLoginOpen = "[ShowLoginWindow] the login window is open";

TEST_F(ProgramProcessTest, ASecondStartExitsAndTheFirstEndsOnSigterm) {
  const pid_t first = Start({"info"});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForLog(kLoginOpen)) << Log();

  const pid_t second = Start({"info"});
  EXPECT_EQ(WaitExit(second), -1);
  const std::string after_second = Log();
  EXPECT_EQ(Count(after_second, "[wWinMain] The main program already exists,exit here and activate !"), 1u)
      << after_second;
  EXPECT_EQ(Count(after_second, "AppImpl::Init | begin"), 1u) << "the second copy started the app";
  // The indicator manager opened the formula set beside the program.
  EXPECT_EQ(Count(after_second, "AppImpl::Init | ZBMgr Init not built"), 0u);
  EXPECT_EQ(Count(after_second, "AppImpl::Init | ZBMgr Init fail"), 0u);
  EXPECT_EQ(Count(after_second, "AppImpl::Init | ZBMgr Init"), 1u) << after_second;
  EXPECT_EQ(::kill(first, 0), 0) << "the first copy must run on";

  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(WaitExit(first), 0);
  const std::string log = Log();
  const size_t beg = log.find("AppImpl::Uninit|beg, inited=1");
  ASSERT_NE(beg, std::string::npos) << log;
  EXPECT_NE(log.find("AppImpl::Uninit|end", beg), std::string::npos);
  EXPECT_NE(log.find("[loghittest] end!", beg), std::string::npos);
}

TEST_F(ProgramProcessTest, TheClearDataSwitchDeletesTheDataFolderButNotALinkedTarget) {
  fs::create_directories(AppData() / "logs");
  fs::create_directories(root_ / "outside");
  std::ofstream(AppData() / "data.bin") << "old data";
  std::ofstream(LogFile()) << "a line of an earlier run\n";
  std::ofstream(root_ / "outside/keep.txt") << "keep";
  fs::create_directory_symlink(root_ / "outside", AppData() / "linked");

  const pid_t pid = Start({"-proname=relaunch.exe", "-clearcefcache=0", "-cleardatacahce=1", "info"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForLog(kLoginOpen)) << Log();
  ASSERT_EQ(::kill(pid, SIGINT), 0);
  EXPECT_EQ(WaitExit(pid), 0);

  EXPECT_FALSE(fs::exists(AppData() / "data.bin"));
  EXPECT_FALSE(fs::exists(AppData() / "linked"));
  EXPECT_TRUE(fs::exists(root_ / "outside/keep.txt"));
  // The log was let go before the folder went and opened again after: this run's lines are in
  // the new file, the earlier run's are gone.
  const std::string log = Log();
  EXPECT_EQ(log.find("a line of an earlier run"), std::string::npos);
  EXPECT_NE(log.find("AppImpl::Init | begin"), std::string::npos) << log;
  EXPECT_NE(log.find("AppImpl::Uninit|end"), std::string::npos) << log;
}

TEST_F(ProgramProcessTest, ACrashLeavesALocalReportAndNoEarlyRestart) {
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer holds a signal sent from outside until the thread it reached next calls a
  // function it watches: a thread waiting in uninstrumented code can keep the program from ever
  // seeing the signal, so the crash would never come. The other trees run this test.
  GTEST_SKIP() << "an outside SIGSEGV may never be delivered under ThreadSanitizer";
#endif
  const pid_t pid = Start({"info"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitForLog(kLoginOpen)) << Log();
  ASSERT_EQ(::kill(pid, SIGSEGV), 0);
  EXPECT_EQ(WaitExit(pid), -2000 - SIGSEGV);
  std::vector<fs::path> reports;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "cache/CrashRpt/UnsentCrashReports"))
    if (entry.path().filename().string().rfind("crash-", 0) == 0) reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u);
  std::ifstream in(reports[0]);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().rfind("signal: 11\n", 0), 0u) << text.str();
  // It crashed within its first minute: no new copy is started.
  EXPECT_NE(text.str().find("restart: no\n"), std::string::npos) << text.str();
}

}  // namespace
