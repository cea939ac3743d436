/*
 * Tests the reporter by really crashing a process. The fixture forks a child that installs the
 * reporter and writes through a null pointer, while the parent reads the wait status and then the
 * report file left under root_. Because Install runs in the child, the test process keeps its own
 * signal handlers and can go through several cases.
 */
#include "platform/crashrpt/crash_reporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs in parallel out of each other's folders.
    root_ = fs::temp_directory_path() /
            ("qrvl_crashrpt_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Crashes a child with a null write after installing `info`; returns its wait status.
  int CrashChild(const platform::crashrpt::InstallInfo& info) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Exit codes 3 and 4 tell a failed Install from a write that did not crash. Either way the
      // child did not die from a signal, and the caller's WIFSIGNALED check fails and prints the
      // status.
      if (platform::crashrpt::Install(info) != 0) _exit(3);
      // volatile keeps the compiler from dropping the write, which has no visible use.
      volatile int* nowhere = nullptr;
      *nowhere = 1;
      _exit(4);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // Returns the text of the report and fails the test unless there is exactly one; with several,
  // the text is that of the last one visited.
  std::string OnlyReport() const {
    std::string text;
    int reports = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "reports")) {
      ++reports;
      std::ifstream in(entry.path());
      std::stringstream content;
      content << in.rdbuf();
      text = content.str();
    }
    EXPECT_EQ(reports, 1);
    return text;
  }

  fs::path root_;
};

TEST_F(CrashReporterTest, ACrashWritesItsReportAndRestartsOnlyAfterTheSetTime) {
  struct RestartCase {
    int restart_after_seconds;
    bool restarts;
  };
  // With 0 seconds a restart is due at once; with 60 the child crashes far too early, and the
  // report must say "restart: no".
  for (const RestartCase& c : {RestartCase{0, true}, RestartCase{60, false}}) {
    SCOPED_TRACE(c.restart_after_seconds);
    fs::remove_all(root_ / "reports");
    const fs::path marker = root_ / "restarted";
    fs::remove(marker);
    platform::crashrpt::InstallInfo info;
    info.app_name = "QRVLSearch";
    info.app_version = "9.8.7.6";
    info.report_dir = (root_ / "reports").string();
    // The shell stands in for the restarted program: its file appearing proves that the command
    // ran with its arguments intact.
    info.restart_argv = {"/bin/sh", "-c", "echo /restart > '" + marker.string() + "'"};
    info.restart_after_seconds = c.restart_after_seconds;

    const int status = CrashChild(info);
    // The signal still ends the process as it would have.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string report = OnlyReport();
    EXPECT_EQ(report.rfind("signal: 11\ntime: ", 0), 0u) << report;
    EXPECT_NE(report.find("\nprogram: QRVLSearch\nversion: 9.8.7.6\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.restarts ? "restart: yes\n" : "restart: no\n"), std::string::npos);
    const size_t trace = report.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    // The heading with its line break is 11 characters, so this asks for at least two more after
    // it.
    EXPECT_GT(report.size(), trace + 12) << "no frames";
    if (c.restarts) {
      // The restarted command is not a child of the test and cannot be waited for, so its file is
      // polled. The 10 s limit is longer than the 5 s the reporter may wait before starting it.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!fs::exists(marker) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(fs::exists(marker));
    }
  }
}

// A plain file stands where the folder should be. Install refuses before it touches a signal
// handler, so it can be called in the test process itself.
TEST_F(CrashReporterTest, AnUnusableFolderIsRefused) {
  std::ofstream(root_ / "file") << "x";
  platform::crashrpt::InstallInfo info;
  info.report_dir = (root_ / "file").string();
  EXPECT_EQ(platform::crashrpt::Install(info), -1);
}

}  // namespace
