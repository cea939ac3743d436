// The web control's test world: the UI fixture with the engine stand-in started through the
// engine manager (so the hidden window exists), a window holding one web control, and bounded
// waits that serve the engine thread's sends meanwhile.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "browser/cef_web_browser.h"
#include "platform/cef/engine_control.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "web/own_web_hosts.h"
#include "web/browser_client.h"
#include "web/cef_web_ui.h"
#include "win32/command_line.h"

namespace web_test {

// Records the host frame's messages from the control.
class HostWindow : public duitest::MarkupWindow {
 public:
  using duitest::MarkupWindow::MarkupWindow;
  struct Seen {
    UINT msg;
    std::wstring url;
    LPARAM lp;
    WPARAM wp;
  };
  std::vector<Seen> seen;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_WEB_HTTP_STATUS_ERROR || msg == WM_WEB_LOAD_FAILED) {
      seen.push_back({msg, reinterpret_cast<const wchar_t*>(wp), lp, 0});
    } else if (msg == WM_WEB_FOCUS_RETURNED || msg == WM_KEYUP || msg == WM_CHAR) {
      seen.push_back({msg, L"", lp, wp});
    }
    return duitest::MarkupWindow::HandleMessage(msg, wp, lp);
  }
  size_t Count(UINT msg) const {
    size_t n = 0;
    for (const Seen& s : seen) n += s.msg == msg ? 1 : 0;
    return n;
  }
};

class WebFixture : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    platform::cef::ClearRecords();
    platform::cef::ClearScripts();
    CCefWebBrower::GetInstance().ResetForTesting();
    platform::process::SetCommandLineForTesting(std::wstring(L"QRVLSearch"));
    platform::process::SetConnectedStateForTesting(true);
    RegisterWebControls();
    // The test pages' hosts are the program's own; "foreign.example" is not.
    SetOwnWebHostsForTesting({"127.0.0.1", "localhost", "pages.example"});
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    window_.reset();
    CefShutdown();
    CCefWebBrower::GetInstance().ResetForTesting();
    platform::cef::ClearScripts();
    platform::cef::SetFetchHook(nullptr);
    platform::process::SetCommandLineForTesting(std::nullopt);
    platform::process::SetConnectedStateForTesting(std::nullopt);
    SetOwnWebHostsForTesting({});
    UiTest::TearDown();
  }

  void StartEngine() { ASSERT_TRUE(CCefWebBrower::GetInstance().InitializeCef(nullptr, false)); }

  // A window with one control named "web" of `attributes`.
  CCefWebUI* Open(const std::wstring& attributes = L"") {
    window_ = std::make_unique<HostWindow>(
        duitest::InWindow(L"<VerticalLayout><CefWeb name=\"web\" " + attributes + L"/></VerticalLayout>"));
    hwnd_ = window_->Open(0, 0, 400, 300);
    PumpUntilIdle();
    return Find<CCefWebUI>(hwnd_, L"web");
  }

  // Serves the engine thread and pumps until `done` holds, at most five seconds.
  bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      PumpUntilIdle();
      if (done()) return true;
      if (!platform::cef::RunOnEngine([] {}, 200)) PumpUntilIdle();
    }
    PumpUntilIdle();
    return done();
  }
  // Lets everything the engine has queued run and reach this thread.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      platform::cef::RunOnEngine([] {}, 2000);
      PumpUntilIdle();
    }
  }

  // Loads `url` (scripted as `page`) into `web` and waits for the state the page leads to.
  bool LoadScripted(CCefWebUI* web, const std::wstring& url, platform::cef::ScriptedPage page,
                    int expect_state) {
    platform::cef::ScriptPage(url, std::move(page));
    web->LoadUrl(url);
    return WaitUntil([&] { return web->browser_created() && web->load_state() == expect_state; });
  }

  HWND BrowserWindow(CCefWebUI* web) {
    CefRefPtr<CefBrowser> b = web->client() ? web->client()->GetBrowser() : nullptr;
    return b ? b->GetHost()->GetWindowHandle() : nullptr;
  }

  std::unique_ptr<HostWindow> window_;
  HWND hwnd_ = nullptr;
};

}  // namespace web_test
