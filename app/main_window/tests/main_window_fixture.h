// The main window on the application fixture: the real skin and bundles, the local quote and
// web servers, and recording fakes for the services of later subsystems. OpenMainWindow runs
// the data start; the window is destroyed in TearDown unless a test closed it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window/main_frame.h"
#include "app/main_window/main_wnd_destroy_handler.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tests/log_capture.h"
#include "webapi/data_web.h"

namespace main_window_test {

// What the fakes heard, in order.
struct Heard {
  std::vector<std::string> calls;
  int count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

class DestroyRecorder : public IMainWndDestroyHandler {
 public:
  void OnMainWndDestroy() override { ++calls; }
  int calls = 0;
};

class LoginCounter : public sigslot::has_slots<> {
 public:
  LoginCounter() { GetUserLoginSignal().connect(this, &LoginCounter::On); }
  ~LoginCounter() override { disconnect_all(); }
  void On(int state) { states.push_back(state); }
  std::vector<int> states;
};

class MainWindowTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    RegisterCommonControls();
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    // The current account, so that its close settings can be stored.
    UserDataMgr& users = UserDataMgr::GetInstance();
    users.AddOrUpdateUserItem(0, 1, 0, L"13800000000", L"", L"138****0000", L"4321", L"13800000000");
    users.current_account_id = L"4321";
    users.SetCloseAppType(1);
    users.SetCloseTypeNoTip(0);
    // The window's web requests go through the fixture's client, whose workers the teardown
    // joins before the network layer goes; the process-wide client's would outlive the test.
    services_.getClientVersion = [this](const HttpRequestInfo& request) { web_client().GetClientVersion(request); };
    services_.getHomeBanner = [this](const HttpRequestInfo& request) { web_client().GetHomeBanner(request); };
    services_.panel.buriedPoint = [this](const std::wstring& text) { web_client().BuriedPoint(text); };
  }

  void TearDown() override {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    DropQuit();
    hwnd_ = nullptr;
    frame_ = nullptr;
    ShortcutMgr::GetInstance()->UnRegisterShortcut();
    AppFixture::TearDown();
  }

  // The services with recording fakes; a test changes them before OpenMainWindow.
  MainFrame::Services& services() { return services_; }

  void InstallFakes() {
    services_.initDataCenter = [this] { heard_.calls.push_back("data center"); return dataCenterOk_; };
    services_.initServerManager = [this] { heard_.calls.push_back("server manager"); return serverManagerOk_; };
    services_.askClose = [this](HWND) { heard_.calls.push_back("close question"); return closeCancelled_; };
    services_.bossKeyTip = [this](HWND) { heard_.calls.push_back("boss tip"); return bossAnswer_; };
    services_.closeSecondaryWindows = [this] { heard_.calls.push_back("close secondary"); };
    services_.relogin = [this](HWND) { heard_.calls.push_back("relogin"); };
    services_.exitProcess = [this](int code) { heard_.calls.push_back("exit " + std::to_string(code)); };
    auto& panel = services_.panel;
    panel.deleteCookies = [this] { heard_.calls.push_back("cookies"); };
    panel.relaunch = [this](bool browser, bool data) {
      heard_.calls.push_back("relaunch " + std::to_string(browser) + std::to_string(data));
      return true;
    };
    panel.msgBox = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t* body, int, int) {
      heard_.calls.push_back("box " + WideToUtf8(body));
      return boxAnswer_;
    };
    panel.showOnlineService = [this] { heard_.calls.push_back("online service"); };
    // The simulated market's code table is not loaded here: every Shanghai or Shenzhen code
    // counts as a single stock, and the controller's boxes are recorded, never shown.
    panel.controller.isShSzSingleStock = [](int32_t setcode, const std::wstring&) { return setcode == 0 || setcode == 1; };
    panel.controller.msgBox = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t* body, int, int) {
      heard_.calls.push_back("controller box " + WideToUtf8(body));
      return 0;
    };
    panel.runFrame = [this](const std::wstring& action, HWND, bool* clearBrowser, bool* clearData) {
      heard_.calls.push_back("frame " + WideToUtf8(action));
      if (clearBrowser) *clearBrowser = true;
      if (clearData) *clearData = false;
      return frameResult_;
    };
  }

  // Runs the page operations the panel queued (some are posted, some delayed a little).
  void Settle() {
    PumpUntilIdle();
    RunUntil([] { return false; }, 20);
    PumpUntilIdle();
  }

  // Creates the main window and runs until its data start has shown it.
  bool OpenMainWindow() {
    frame_ = new MainFrame(&destroyed_, services_);
    hwnd_ = frame_->CreateHidden();
    if (!hwnd_) return false;
    return RunUntil([&] { return frame_->shown() || (!heard_.calls.empty() && heard_.calls.back() == "exit -1"); });
  }

  // Drops the quit message a destroyed main window posts, so the next loop run is not ended.
  static void DropQuit() {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  MainPanel* panel() const { return frame_->panel(); }
  uint16_t CurrentPage() const { return panel()->controller()->CurrentPageType(); }

  MainFrame::Services services_;
  MainFrame* frame_ = nullptr;  // deletes itself
  HWND hwnd_ = nullptr;
  DestroyRecorder destroyed_;
  Heard heard_;
  bool dataCenterOk_ = true;
  bool serverManagerOk_ = true;
  bool closeCancelled_ = false;
  int bossAnswer_ = 0;
  int boxAnswer_ = 0;
  int frameResult_ = 1;
};

}  // namespace main_window_test
