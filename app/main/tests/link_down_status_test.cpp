// The whole program while the quote simulator drops its link and turns the reconnects away: the
// status bar says the link is down, keeps the server's name on its icon and counts the
// reconnection down in its notice; once the server takes logins again the link comes back and
// the notice goes.
#include <gtest/gtest.h>

#include <string>

#include "app/main/tests/program_ui_fixture.h"
#include "app/main/tests/user_script.h"
#include "app/main_window/main_panel_status_controller.h"
#include "app/shell/frames/reconnection_frame.h"
#include "platform/respack/string_bundle.h"
#include "platform/tray.h"
#include "testing/quote_server/quote_server.h"
#include "ui/controls/tray_icon.h"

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
    quote_server().SetLogin(QuoteServer::Login::kRejectAll);
    quote_server().InjectFault(QuoteServer::Fault::kClose);
  }, [&] {
    ReconnectionFrame* frame = notice();
    if (!frame || !IsWindowVisible(frame->GetHWND())) return false;
    noticeShown = true;
    // Two ticks of the countdown, one second each.
    if (frame->countdown() > ReconnectionFrame::kCountdownStart - 2) return false;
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
  script.Add("the tray menu's exit", [] { platform::tray::ClickTray(MainWindow(), CTrayIconEx::kIconId, WM_RBUTTONUP); },
             [] { return FindWindowW(L"TrayIconMenuWnd", nullptr) != nullptr; });
  script.Add("ends the program", [] { QueueClick(FindWindowW(L"TrayIconMenuWnd", nullptr), L"menu_exit"); },
             [] { return true; });
  RunProgram(MakeProgramServices(), script);

  EXPECT_EQ(script.failed(), "");
  EXPECT_TRUE(noticeShown);
  EXPECT_LE(countdownSeen, ReconnectionFrame::kCountdownStart - 2);
  EXPECT_GT(countdownSeen, 0);
  EXPECT_NE(downText, StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED"));
  EXPECT_EQ(serverName, downTip);
}
