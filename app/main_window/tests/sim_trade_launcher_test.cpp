// The simulated-trading button's launcher: one request per attempt, replies and time-outs
// matched to their attempt, the trading client started or raised, the guest prompted.
#include "app/main_window/sim_trade_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/testing/ui_test.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace {

using data_web_signal::GetSimulatedTradeUserInfoRsp;

// Drives a SimTradeLauncher through callbacks that append a string to heard_, so the tests count
// strings and open no dialog and start no process. Replies and time-outs come through the same hub
// signal and differ only in reply.timeout; Emit passes no attempt number, so the launcher has to
// tell an old attempt's message from the current one's. SetUp fills in services_ before a test
// hands it to the launcher. The callbacks read guest_, runningPid_ and boxAnswer_ at the moment
// they run, so a test can change these between clicks.
class SimTradeLauncherTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::filesystem::create_directories(std::filesystem::path(SimTradeLauncher::ClientPath()).parent_path());
    // The launcher starts the client only if its file exists, so one is written here; the
    // temporary stream closes it at the end of the statement.
    std::ofstream(std::filesystem::path(SimTradeLauncher::ClientPath())) << "stand-in";
    services_.isGuest = [this] { return guest_; };
    services_.guestPrompt = [this] { heard_.push_back("guest prompt"); };
    services_.request = [this] { heard_.push_back("request"); };
    services_.postTimeout = [this] { heard_.push_back("timeout posted"); };
    services_.findProcess = [this](const std::wstring& name) {
      heard_.push_back("find " + WideToUtf8(name));
      return runningPid_;
    };
    services_.activate = [this](DWORD pid) {
      heard_.push_back("raise " + std::to_string(pid));
      return true;
    };
    services_.start = [this](const std::wstring& path, int show) {
      EXPECT_EQ(SimTradeLauncher::ClientPath(), path);
      heard_.push_back(show == SW_SHOWMAXIMIZED ? "start maximised" : show == SW_SHOW ? "start shown" : "start ?");
    };
    services_.msgBox = [this](HWND, const wchar_t* title, const wchar_t*, const wchar_t* body, int cancel, int icon) {
      EXPECT_STREQ(L"提示", title);
      EXPECT_EQ(1, cancel);
      EXPECT_EQ(3, icon);
      heard_.push_back("box " + WideToUtf8(body));
      return boxAnswer_;
    };
  }
  // The timeout flag outranks success: Emit(1, true) is a time-out even though success is 1.
  static void Emit(int success, bool timeout) {
    GetSimulatedTradeUserInfoRsp reply;
    reply.timeout = timeout;
    data_web_signal::GetSimulatedTradeSignalHub()->m_sigGetSimulatedTradeUserInfo.emit(success, reply);
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& h : heard_) n += h == what;
    return n;
  }

  SimTradeLauncher::Services services_;
  std::vector<std::string> heard_;
  bool guest_ = false;
  // 0 means no client is running, which leads to a start; another value is raised instead.
  DWORD runningPid_ = 0;
  // 0 picks the retry, so a failure sends a new request from inside Emit; 1 is the cancel.
  int boxAnswer_ = 0;
};

const std::string kFailBox = "box 获取模拟交易账户失败，是否重新获取。";
const std::string kTimeoutBox = "box 获取模拟交易账户超时，是否重新获取。";

TEST_F(SimTradeLauncherTest, TwoQuickClicksSendOneRequestAndAReplyThenItsTimeOutHandleOnlyTheFirst) {
  SimTradeLauncher launcher(services_);
  launcher.OnClick(nullptr);
  launcher.OnClick(nullptr);
  EXPECT_EQ(1, Count("request"));
  EXPECT_EQ(1, Count("timeout posted"));
  Emit(1, false);
  Emit(1, true);  // its time-out, late
  EXPECT_EQ(1, Count("start shown"));
  EXPECT_EQ(0, Count(kTimeoutBox));
  EXPECT_TRUE(launcher.ready());
  EXPECT_FALSE(launcher.busy());

  // Later clicks start the client maximised, or raise the running one; no more requests.
  launcher.OnClick(nullptr);
  EXPECT_EQ(1, Count("start maximised"));
  // With a process found, the next click must take the raise branch, so the start count stays at
  // 1.
  runningPid_ = 4242;
  launcher.OnClick(nullptr);
  EXPECT_EQ(1, Count("raise 4242"));
  EXPECT_EQ(1, Count("start maximised"));
  EXPECT_EQ(1, Count("request"));
}

TEST_F(SimTradeLauncherTest, ARetryIgnoresTheOldAttemptsLateTimeOutAndTakesItsOwnReply) {
  SimTradeLauncher launcher(services_);
  launcher.OnClick(nullptr);
  Emit(0, false);  // attempt 1 fails; the user retries
  EXPECT_EQ(1, Count(kFailBox));
  EXPECT_EQ(2, Count("request"));
  EXPECT_EQ(2, launcher.attempt());
  // Attempt 2 is already waiting here, so taking this message as its time-out would open the box
  // and end an attempt that can still succeed.
  Emit(1, true);  // attempt 1's time-out: not the retry's
  EXPECT_EQ(0, Count(kTimeoutBox));
  EXPECT_TRUE(launcher.busy());
  Emit(1, false);  // the retry's real reply
  EXPECT_TRUE(launcher.ready());
  EXPECT_EQ(1, Count("start shown"));
  Emit(1, true);  // and its own time-out afterwards
  EXPECT_EQ(0, Count(kTimeoutBox));
}

TEST_F(SimTradeLauncherTest, ATimeOutAsksAndACancelAllowsANewClick) {
  SimTradeLauncher launcher(services_);
  boxAnswer_ = 1;
  launcher.OnClick(nullptr);
  Emit(1, true);
  EXPECT_EQ(1, Count(kTimeoutBox));
  EXPECT_FALSE(launcher.busy());
  Emit(0, false);  // the late real reply of the cancelled attempt
  EXPECT_EQ(0, Count(kFailBox));
  // Both messages of attempt 1 have now arrived, so the next one belongs to the attempt this click
  // begins.
  launcher.OnClick(nullptr);
  EXPECT_EQ(2, Count("request"));
  Emit(1, false);  // attempt 2's reply
  EXPECT_TRUE(launcher.ready());
}

TEST_F(SimTradeLauncherTest, TheGuestIsPromptedAndAMissingClientIsNotStarted) {
  guest_ = true;
  SimTradeLauncher launcher(services_);
  launcher.OnClick(nullptr);
  // Comparing the whole list also proves that no request was sent and no time-out posted for a
  // guest.
  EXPECT_EQ(std::vector<std::string>{"guest prompt"}, heard_);
  guest_ = false;
  // The account reply and the start are separate results: ready() still becomes true when there is
  // no program to start.
  std::filesystem::remove(SimTradeLauncher::ClientPath());
  launcher.OnClick(nullptr);
  Emit(1, false);
  EXPECT_TRUE(launcher.ready());
  EXPECT_EQ(0, Count("start shown")) << "only a program under the installation root is started";
}

}  // namespace
