// Shared pieces of the engine tests: a client that records every handler call (with the
// thread it ran on) and can signal the test when a given call arrives, and a fixture with a
// running engine and a host window on the test's (UI) thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/cef/engine_control.h"

namespace cef_test {

// Gives engine tests a client that turns handler calls into short texts, and a fixture that starts
// and stops the engine around each test. The engine thread calls the handlers, which append text
// and thread id under one mutex; the test thread arms the client for one text, triggers the
// action, waits, and then reads copies of the lists. Arming must come before the action, or the
// call may arrive unnoticed. The public flags choose the client's answers and are read without the
// lock, so they are set before the browser is created.
class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefDisplayHandler,
                        public CefLoadHandler,
                        public CefRequestHandler,
                        public CefJSDialogHandler,
                        public CefKeyboardHandler,
                        public CefFocusHandler {
 public:
  // Manual reset: once set it stays set until ArmFor, so a call that arrives before Wait begins is
  // not lost.
  RecordingClient() : signal_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~RecordingClient() override { CloseHandle(signal_); }

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }

  bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url,
                     const CefString&, bool) override {
    Add(L"BeforePopup:" + url.ToWString());
    return cancel_popups;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    {
      // The lock ends before Add, which takes the same non-recursive mutex and would otherwise
      // deadlock.
      std::lock_guard<std::mutex> lock(mu_);
      // Only the first browser is kept. An allowed pop-up reports to this client as well and must
      // not replace the page's browser.
      if (!browser_) browser_ = browser;
    }
    Add(L"AfterCreated");
  }
  bool DoClose(CefRefPtr<CefBrowser>) override {
    Add(L"DoClose");
    // False lets the close go on, so BeforeClose follows.
    return false;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { Add(L"BeforeClose"); }
  void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) override {
    Add(L"Address:" + url.ToWString());
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    Add(L"Title:" + title.ToWString());
  }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    Add(loading ? L"Loading" : L"Loaded");
  }
  void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override {
    Add(L"LoadStart:" + FrameName(frame));
  }
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int status) override {
    Add(L"LoadEnd:" + FrameName(frame) + L":" + std::to_wstring(status) + L":" +
        browser->GetMainFrame()->GetURL().ToWString());
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, cef_errorcode_t code,
                   const CefString&, const CefString&) override {
    Add(L"LoadError:" + FrameName(frame) + L":" + std::to_wstring(code));
  }
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override {
    Add(L"BeforeResourceLoad:" + std::to_wstring(request->GetResourceType()));
    if (!async_requests) return RV_CONTINUE;
    // The answer is given before the handler returns RV_CONTINUE_ASYNC, so the engine has to
    // accept a callback that runs inside its own call.
    callback->Continue(true);
    return RV_CONTINUE_ASYNC;
  }
  bool OnJSDialog(CefRefPtr<CefBrowser>, const CefString& origin, cef_jsdialog_type_t,
                  const CefString&, const CefString& text, CefRefPtr<CefJSDialogCallback> callback,
                  bool&) override {
    Add(L"JSDialog:" + origin.ToWString() + L":" + text.ToWString());
    // A text starting with "take" is answered here, and true tells the engine so. Any other text
    // returns false and is left to the engine's own dialog.
    const bool take = text.ToWString().rfind(L"take", 0) == 0;
    if (take) callback->Continue(true, L"");
    return take;
  }
  bool OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle os_event,
                     bool*) override {
    // The second number is the window message behind the key, or 0 without one: 'A' going down
    // gives PreKey:65:256, as WM_KEYDOWN is 256.
    Add(L"PreKey:" + std::to_wstring(event.windows_key_code) + L":" +
        std::to_wstring(os_event ? os_event->message : 0));
    return event.windows_key_code == keep_key;
  }
  bool OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) override {
    Add(L"Key:" + std::to_wstring(event.windows_key_code));
    return false;
  }
  bool OnSetFocus(CefRefPtr<CefBrowser>, cef_focus_source_t source) override {
    Add(L"SetFocus:" + std::to_wstring(source));
    return keep_focus;
  }

  // Arms the signal for the next call whose text equals `event` (or already seen count).
  void ArmFor(const std::wstring& event) {
    std::lock_guard<std::mutex> lock(mu_);
    awaited_ = event;
    // Reset under the lock that Add holds when it matches, so no call can slip between the new
    // text and the reset. Calls already in the list do not set the signal.
    ResetEvent(signal_);
  }
  // Waits (serving sends) for the armed call and then for the engine task that made it to
  // finish, so that what the engine does after the call is done too; false after the bound.
  bool Wait(DWORD timeout_ms = 10000) {
    // A plain wait could deadlock, as the engine thread may be blocked in a send to a window of
    // this thread. The empty task queues behind the one that made the call. Each step has its own
    // bound, so the whole may take twice timeout_ms.
    return platform::cef::WaitServingSends(signal_, timeout_ms) &&
           platform::cef::RunOnEngine([] {}, timeout_ms);
  }

  std::vector<std::wstring> events() const {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
  }
  std::vector<DWORD> threads() const {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_;
  }
  CefRefPtr<CefBrowser> browser() const {
    std::lock_guard<std::mutex> lock(mu_);
    return browser_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    events_.clear();
    threads_.clear();
  }

  bool cancel_popups = true;
  bool async_requests = false;
  bool keep_focus = false;
  int keep_key = -1;

 private:
  static std::wstring FrameName(const CefRefPtr<CefFrame>& frame) {
    return frame->IsMain() ? L"main" : frame->GetName().ToWString();
  }
  void Add(std::wstring event) {
    std::lock_guard<std::mutex> lock(mu_);
    // Set before the text is stored, but still under the lock, so a woken test that calls events()
    // finds the call there.
    if (event == awaited_) SetEvent(signal_);
    events_.push_back(std::move(event));
    // Pushed together with the text, so equal indexes in both lists belong to one call.
    threads_.push_back(GetCurrentThreadId());
  }

  HANDLE signal_;
  mutable std::mutex mu_;
  std::wstring awaited_;
  std::vector<std::wstring> events_;
  std::vector<DWORD> threads_;
  CefRefPtr<CefBrowser> browser_;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// A running engine and a 400x300 host window of the test's thread.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records outlive a single engine run; clearing them lets tests expect exact counts such as
    // one creation.
    platform::cef::ClearRecords();
    CefSettings settings;
    settings.size = sizeof settings;
    // Gives the engine a thread of its own, leaving the test's thread to own the host window.
    settings.multi_threaded_message_loop = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(nullptr, L"prog"), settings, nullptr, nullptr));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = L"cef_test_host";
    // From the second test on the class already exists and this call fails; the window is then
    // made from the earlier registration.
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"cef_test_host", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host_);
  }
  void TearDown() override {
    // The engine stops while the host still exists, so handlers and child windows keep a live
    // parent until the end. A test may have shut it down already, making this the second call.
    CefShutdown();
    DestroyWindow(host_);
    // Scripts, renderer app and fetch hook are global and would leak into the next test.
    platform::cef::ClearScripts();
    platform::cef::SetRendererApp(nullptr);
    platform::cef::SetFetchHook(nullptr);
  }

  // A visible child browser of the host at (10, 20, 210, 170), created with `url`; waits until
  // its first load has finished (or, with an empty URL, until it exists).
  CefRefPtr<RecordingClient> CreateChild(const std::wstring& url) {
    CefRefPtr<RecordingClient> client = new RecordingClient();
    // Armed before CreateBrowser, because the engine thread may finish the load before this thread
    // reaches Wait.
    client->ArmFor(url.empty() ? L"AfterCreated" : L"Loaded");
    CefWindowInfo info;
    // The RECT holds edges, not a size: 10, 20, 210, 170 makes a window 200 wide and 150 high.
    info.SetAsChild(host_, RECT{10, 20, 210, 170});
    CefBrowserSettings settings;
    settings.background_color = 0xFF102030;
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client, url, settings, nullptr));
    EXPECT_TRUE(client->Wait()) << "no browser for " << std::string(url.begin(), url.end());
    return client;
  }

  HWND host_ = nullptr;
};

}  // namespace cef_test
