// The web control's hand-over from the engine thread to the UI thread, timed on the engine
// thread: a page's bridge call from the prompt to a listener that answers with script (goal:
// median under 50 us, p99 under 0.5 ms), a filtered key's round trip (goal: p99 under 100 us),
// and their anchor, a bare cross-thread send from the engine thread to a window of the UI
// thread in the same run (goal: the bridge call at most 3 times the bare send).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <windows.h>

#include "UIlib.h"
#include "bench/common/median_reporter.h"
#include "browser/cef_web_browser.h"
#include "platform/cef/engine_control.h"
#include "platform/respack/text_table.h"
#include "web/browser_client.h"
#include "web/cef_web_ui.h"
#include "win32/command_line.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Answering : public cefrel::IOnjsDialogHandler, public cefrel::IPreKeyEventHandler {
 public:
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override {
    control->ExecuteJavaScript(cefrel::MakeNativeCallbackScript(info.callbackid, 0, "{\"ret\":0}"));
  }
  void OnPreKeyEvent(cefrel::KeyRecord* record, CCefWebUI*) override { record->handled = true; }
};

class WindowHost : public DuiLib::CWindowWnd {
 public:
  const wchar_t* GetWindowClassName() const override { return L"QrvlWebBenchHost"; }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_USER + 7) return static_cast<LRESULT>(wp + 1);
    return DuiLib::CWindowWnd::HandleMessage(msg, wp, lp);
  }
};

// A host window with one loaded web control, the engine started through its manager.
class Scene {
 public:
  Scene() {
    const std::string root = "/tmp/qrvl_web_bench_" + std::to_string(::getpid());
    std::filesystem::create_directories(root);
    setenv("XDG_CACHE_HOME", root.c_str(), 1);
    root_ = root;
    platform::process::SetCommandLineForTesting(std::wstring(L"QRVLSearch"));
    platform::process::SetConnectedStateForTesting(true);
    // The page is one of the program's own web hosts: the bridge answers only those.
    platform::respack::TextTable::GetInstance().SetVariables({{L"web", L"https://bench.example"}});
    ok_ = CCefWebBrower::GetInstance().InitializeCef(nullptr, false) &&
          CCefWebBrower::GetInstance().engine_available();
    if (!ok_) return;
    RegisterWebControls();
    host_.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 800, 600);
    pm_.Init(host_.GetHWND());
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* root_control =
        builder.Create(L"<Window size=\"800,600\"><VerticalLayout><CefWeb name=\"web\" loadingpage=\"\" "
                       L"loadfailedpage=\"\" offnetpage=\"\"/></VerticalLayout></Window>",
                       nullptr, nullptr, &pm_);
    pm_.AttachDialog(root_control);
    root_control->SetPos(RECT{0, 0, 800, 600}, false);
    web_ = static_cast<CCefWebUI*>(pm_.FindControl(L"web"));
    web_->RegOnjsCallback("open.web", &answering_);
    web_->key_handler = &answering_;
    platform::cef::ScriptPage(L"https://bench.example/page", platform::cef::ScriptedPage());
    web_->LoadUrl(L"https://bench.example/page");
    const int64_t deadline = NowNs() + 5'000'000'000;
    while (web_->load_state() != cefrel::kLoadLoaded && NowNs() < deadline) {
      platform::cef::RunOnEngine([] {}, 200);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    ok_ = web_->load_state() == cefrel::kLoadLoaded;
    client_ = web_->client();
    browser_ = client_ ? client_->GetBrowser() : nullptr;
    ok_ = ok_ && browser_;
  }
  // As the program ends: the windows and their web controls go first, the engine after them.
  ~Scene() {
    browser_ = nullptr;
    client_ = nullptr;
    if (host_.GetHWND()) DestroyWindow(host_.GetHWND());
    CefShutdown();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  bool ok() const { return ok_; }

  // Times `call` on the engine thread while this thread serves its sends.
  bool TimeOnEngine(const std::function<void()>& call, int64_t* ns) {
    return platform::cef::RunOnEngine([&] {
      const int64_t t0 = NowNs();
      call();
      *ns = NowNs() - t0;
    });
  }

  CefRefPtr<CBrowserClient> client_;
  CefRefPtr<CefBrowser> browser_;
  HWND host() const { return host_.GetHWND(); }

 private:
  std::string root_;
  bool ok_ = false;
  WindowHost host_;
  DuiLib::CPaintManagerUI pm_;
  CCefWebUI* web_ = nullptr;
  Answering answering_;
};

// Made on first use and torn down by main: the engine and the windows must end while the main
// thread's thread-locals (its message queue among them) still exist, which a static destructor
// runs after.
std::unique_ptr<Scene>& SceneHolder() {
  static std::unique_ptr<Scene> scene;
  return scene;
}

Scene& TheScene() {
  if (!SceneHolder()) SceneHolder() = std::make_unique<Scene>();
  return *SceneHolder();
}

void Report(benchmark::State& state, std::vector<double>* us) {
  std::sort(us->begin(), us->end());
  if (us->empty()) return;
  state.counters["median_us"] = (*us)[us->size() / 2];
  state.counters["p99_us"] = (*us)[us->size() * 99 / 100];
}

template <typename Call>
void RunTimed(benchmark::State& state, Call call) {
  Scene& scene = TheScene();
  if (!scene.ok()) {
    state.SkipWithError("the engine or the page did not start");
    return;
  }
  std::vector<double> us;
  for (auto _ : state) {
    int64_t ns = 0;
    if (!scene.TimeOnEngine([&] { call(scene); }, &ns)) {
      state.SkipWithError("the engine did not run the call");
      return;
    }
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    us.push_back(static_cast<double>(ns) / 1000.0);
  }
  Report(state, &us);
}

// Goal: median under 50 us, p99 under 0.5 ms; at most 3 times the bare send.
void BM_BridgeCall(benchmark::State& state) {
  const size_t scripts_before = platform::cef::GetRecords().scripts.size();
  RunTimed(state, [](Scene& s) {
    bool suppress = false;
    s.client_->OnJSDialog(s.browser_, L"https://bench.example", JSDIALOGTYPE_PROMPT, L"",
                          LR"(velk://["open.web",7,{"url":"https://a.example/x"}])", nullptr, suppress);
  });
  platform::cef::RunOnEngine([] {});
  if (platform::cef::GetRecords().scripts.size() - scripts_before < static_cast<size_t>(state.iterations())) {
    state.SkipWithError("not every call was answered with script");
  }
  platform::cef::ClearRecords();
}
BENCHMARK(BM_BridgeCall)->Iterations(3000)->UseManualTime();

// Goal: p99 under 100 us.
void BM_FilteredKeyRoundTrip(benchmark::State& state) {
  RunTimed(state, [](Scene& s) {
    CefKeyEvent key;
    key.type = KEYEVENT_KEYUP;
    key.windows_key_code = 'A';
    bool shortcut = false;
    s.client_->OnPreKeyEvent(s.browser_, key, nullptr, &shortcut);
  });
}
BENCHMARK(BM_FilteredKeyRoundTrip)->Iterations(3000)->UseManualTime();

// Anchor: a bare send from the engine thread to a window of this thread.
void BM_BareSendFromEngine(benchmark::State& state) {
  RunTimed(state, [](Scene& s) { SendMessageW(s.host(), WM_USER + 7, 1, 0); });
}
BENCHMARK(BM_BareSendFromEngine)->Iterations(3000)->UseManualTime();

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_BridgeCall/iterations:3000/manual_time";
    const std::string anchor = "BM_BareSendFromEngine/iterations:3000/manual_time";
    if (HavePair(ours, anchor)) {
      std::printf("bridge call %.2f us, bare send %.2f us, ratio %.2fx (goal at most 3x); %d runs\n",
                  Time(ours) / 1000, Time(anchor) / 1000, Time(ours) / Time(anchor), Runs(ours));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  const int rc = qrvl_bench::RunBenchmarks(argc, argv, reporter);
  SceneHolder().reset();
  return rc;
}
