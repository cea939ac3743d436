// The whole program while the quote simulator drops its link and turns the reconnects away: the
// status bar says the link is down, keeps the server's name on its icon and counts the
// reconnection down in its notice; once the server takes logins again the link comes back and
// the notice goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main/tests/program_ui_fixture.h"
#include "app/main/tests/user_script.h"
#include "app/main_window/main_panel_status_controller.h"
#include "app/shell/frames/reconnection_frame.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"
#include "platform/tray.h"
#include "testing/quote_server/quote_server.h"
#include "ui/controls/tray_icon.h"

// Last: Xlib's macros would rename the program's own names.
#include "platform/testing/x11_test_support.h"

namespace {

using program_test::ProgramUiTest;
using program_test::QueueClick;
using program_test::UserScript;
using qrvl_testing::quote::QuoteServer;

DuiLib::CControlUI* MainControl(const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(MainFrame::MainWindow());
  return pm ? pm->FindControl(name) : nullptr;
}

}  // namespace

class LinkDownStatusTest : public ProgramUiTest {};

TEST_F(LinkDownStatusTest, WhileTheLinkIsDownTheStatusBarCountsDownAndNamesTheServer) {
  std::wstring serverName;
  std::wstring downText;
  std::wstring downTip;
  int countdownSeen = 0;
  bool noticeShown = false;
  UserScript script;
  auto text = [](const wchar_t* name) {
    DuiLib::CControlUI* c = MainControl(name);
    return c ? c->GetText().str() : std::wstring();
  };
  auto tip = [] {
    DuiLib::CControlUI* c = MainControl(L"connect_status_container");
    return c ? c->GetToolTip().str() : std::wstring();
  };
  auto notice = []() -> ReconnectionFrame* {
    return Panel() && Panel()->statusController() ? Panel()->statusController()->reconnection() : nullptr;
  };
  script.Add("the link is up and its icon names the server", nullptr, [&] {
    if (!Panel() || !MainFrame::Instance()->shown()) return false;
    if (text(L"connect_status") != StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED")) return false;
    serverName = tip();
    return !serverName.empty();
  });
  script.Add("the server drops the link and turns the reconnects away", [this] {
    quote_server().SetLogin(QuoteServer::Login::kRejectAndClose);
    quote_server().InjectFault(QuoteServer::Fault::kClose);
  }, [&] {
    ReconnectionFrame* frame = notice();
    if (!frame || !IsWindowVisible(frame->GetHWND())) return false;
    noticeShown = true;
    // A tick of the countdown. Each refused redial starts it afresh; the redials come at the
    // quote service's 3-second check, so a tick falls between two of them.
    if (frame->countdown() > ReconnectionFrame::kCountdownStart - 1) return false;
    countdownSeen = frame->countdown();
    downText = text(L"connect_status");
    downTip = tip();
    return true;
  });
  script.Add("the server takes logins again and the link comes back", [this] {
    quote_server().SetLogin(QuoteServer::Login::kCheckCredentials);
  }, [&] {
    ReconnectionFrame* frame = notice();
    return text(L"connect_status") == StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED") && frame &&
           !IsWindowVisible(frame->GetHWND());
  });
  AddTrayExit(script);
  RunProgram(MakeProgramServices(), script);

  EXPECT_EQ(script.failed(), "");
  EXPECT_TRUE(noticeShown);
  EXPECT_LE(countdownSeen, ReconnectionFrame::kCountdownStart - 1);
  EXPECT_GT(countdownSeen, 0);
  EXPECT_NE(downText, StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED"));
  EXPECT_EQ(serverName, downTip);
}

namespace {

// The program's top-level windows from the top down, as the program stacks them.
std::vector<HWND> ProgramStack(const std::vector<HWND>& windows) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (std::find(windows.begin(), windows.end(), w) != windows.end()) out.push_back(w);
  }
  return out;
}

}  // namespace

// The program on an X display of the test's own, so that what the user sees stacked is checked
// beside what a click reaches.
class NoticeOverQuestionTest : public ProgramUiTest {
 protected:
  void SetUp() override {
    if (!xvfb_.Start("1920x1080x24")) GTEST_SKIP() << "Xvfb is not installed: the stacking test needs a display";
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    ProgramUiTest::SetUp();
    dpy_ = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (presenter_) presenter_->Stop();
    presenter_.reset();
    if (dpy_) XCloseDisplay(dpy_);
    ProgramUiTest::TearDown();
    unsetenv("DISPLAY");
  }
  qrvl_test::Xvfb xvfb_;
  std::unique_ptr<platform::x11::Presenter> presenter_;
  Display* dpy_ = nullptr;
};

// The link drops while the close question is up, and the user clicks the tray icon, which
// brings the main window forward: the question stays over the main window, on the display as
// for the pointer, the notice shows over the main window too, and the question still answers.
TEST_F(NoticeOverQuestionTest, ANoticeWhileTheCloseQuestionIsUpLeavesTheQuestionOnTopAndAnswering) {
  UserScript script;
  auto notice = []() -> ReconnectionFrame* {
    return Panel() && Panel()->statusController() ? Panel()->statusController()->reconnection() : nullptr;
  };
  auto question = [] { return FindWindowW(nullptr, L"closeApptip"); };
  std::vector<HWND> expected, programStack, displayStack;
  HWND underCancel = nullptr;
  HWND asked = nullptr;
  script.Add("the link is up", nullptr, [&] {
    DuiLib::CControlUI* status = MainControl(L"connect_status");
    return Panel() && MainFrame::Instance()->shown() && status &&
           status->GetText().str() == StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED");
  });
  script.Add("the close question asks", [] {
    UserDataMgr::GetInstance().SetCloseAppType(1);
    UserDataMgr::GetInstance().SetCloseTypeNoTip(1);
    PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
  }, [&] { return question() && IsWindowVisible(question()) && !IsWindowEnabled(MainWindow()); });
  script.Add("the link drops under it", [this] {
    quote_server().SetLogin(QuoteServer::Login::kRejectAndClose);
    quote_server().InjectFault(QuoteServer::Fault::kClose);
  }, [&] {
    ReconnectionFrame* frame = notice();
    return frame && IsWindowVisible(frame->GetHWND()) && frame->countdown() < ReconnectionFrame::kCountdownStart;
  });
  script.Add("the tray icon brings the main window forward",
             [] { platform::tray::ClickTray(MainWindow(), CTrayIconEx::kIconId, WM_LBUTTONUP); }, [&] {
    asked = question();
    expected = {asked, notice()->GetHWND(), MainWindow()};
    programStack = ProgramStack(expected);
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(asked);
    DuiLib::CControlUI* cancel = pm ? pm->FindControl(L"cancelbtn") : nullptr;
    if (!cancel) return false;
    POINT pt{(cancel->GetPos().left + cancel->GetPos().right) / 2, (cancel->GetPos().top + cancel->GetPos().bottom) / 2};
    ClientToScreen(asked, &pt);
    underCancel = GetAncestor(WindowFromPoint(pt), GA_ROOT);
    // The display follows at the presenter's next pass.
    displayStack = qrvl_test::DisplayStack(dpy_, *presenter_, expected);
    return GetForegroundWindow() != nullptr && displayStack.size() == expected.size() && displayStack == programStack;
  });
  script.Add("the question's cancel answers", [&] { QueueClick(question(), L"cancelbtn"); },
             [&] { return !question() && IsWindowEnabled(MainWindow()); });
  script.Add("the link comes back", [this] { quote_server().SetLogin(QuoteServer::Login::kCheckCredentials); }, [&] {
    ReconnectionFrame* frame = notice();
    return frame && !IsWindowVisible(frame->GetHWND());
  });
  AddTrayExit(script);
  RunProgram(MakeProgramServices(), script, [this] {
    presenter_ = std::make_unique<platform::x11::Presenter>();
    if (presenter_->Start(xvfb_.display())) presenter_->PumpFromMessageLoop();
  });

  EXPECT_EQ(script.failed(), "");
  EXPECT_EQ(programStack, expected) << "question, notice, main window from the top";
  EXPECT_EQ(displayStack, expected) << "as the display stacks them";
  EXPECT_EQ(underCancel, asked) << "the question's cancel button is covered";
}
