// The cost of real pages: from the engine's start (which starts QRVLBrowser's view host and,
// with the first page, WebKit's processes) to the first page's load end in a browser inside a
// window on an Xvfb screen, cold each time; and a page load in a running view host (warm). Skipped
// (with a message) without Xvfb or without a QRVLBrowser built with WebKitGTK. Goal: the cold
// start under 3 s on an idle machine, a warm page under 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "platform/cef/cef_app.h"
#include "platform/cef/engine_control.h"
#include "platform/testing/x11_test_support.h"
#include "testing/http_server/http_test_server.h"

namespace {

class LoadClient : public CefClient, public CefLoadHandler, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> b) override {
    if (!browser) browser = b;
  }
  CefRefPtr<CefBrowser> browser;  // engine thread writes it before the first load end
  void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int) override {
    if (frame->IsMain()) ++ends;
  }
  int ends = 0;
  IMPLEMENT_REFCOUNTING(LoadClient);
};

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

struct World {
  qrvl_test::PresentedDisplay display;
  qrvl_testing::HttpTestServer server;
  bool ok = false;
  World() {
    if (!qrvl_test::XvfbInstalled() || !display.Start() || !server.Start()) return;
    qrvl_testing::HttpReply page = qrvl_testing::HttpReply::Text("<html><body style='background:#1b1d22'>F10</body></html>");
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server.Route("/page.html", page);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &HostProc;
    wc.lpszClassName = L"QrvlViewHostBench";
    RegisterClassExW(&wc);
    ok = true;
  }
  // Pumps until `client` saw `ends` load ends, at most 30 s.
  bool WaitLoads(LoadClient* client, int ends) {
    return qrvl_test::StepUntil(
        [&] {
          display.presenter().Pump();
          MSG msg;
          while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
          platform::cef::RunOnEngine([] {}, 20);
        },
        [&] { return client->ends >= ends; }, std::chrono::seconds(30));
  }
};

// Made on first use and ended at exit, which stops its Xvfb.
World& TheWorld() {
  static World world;
  return world;
}

bool StartEngine(World& w, benchmark::State& state) {
  platform::cef::UseViewHost(QRVL_BROWSER_PROGRAM, DisplayString(w.display.display()));
  CefMainArgs args(nullptr);
  CefSettings settings;
  if (!CefInitialize(args, settings, nullptr, nullptr) || !platform::cef::ViewHostRunning()) {
    state.SkipWithError("the view host did not start (QRVLBrowser without WebKitGTK?)");
    CefShutdown();
    return false;
  }
  return true;
}

void BM_ColdStartToFirstLoadEnd(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const std::string url = w.server.Url("/page.html");
  for (auto _ : state) {
    if (!StartEngine(w, state)) return;
    HWND host = CreateWindowExW(0, L"QrvlViewHostBench", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    CefRefPtr<LoadClient> client = new LoadClient();
    CefWindowInfo info;
    info.SetAsChild(host, RECT{0, 0, 800, 600});
    CefBrowserHost::CreateBrowser(info, client, std::wstring(url.begin(), url.end()), CefBrowserSettings(), nullptr);
    if (!w.WaitLoads(client.get(), 1)) state.SkipWithError("no load end in 30 s");
    state.PauseTiming();
    DestroyWindow(host);
    CefShutdown();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStartToFirstLoadEnd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WarmPageLoad(benchmark::State& state) {
  World& w = TheWorld();
  if (!w.ok) {
    state.SkipWithError("no Xvfb");
    return;
  }
  if (!StartEngine(w, state)) return;
  HWND host = CreateWindowExW(0, L"QrvlViewHostBench", L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  CefRefPtr<LoadClient> client = new LoadClient();
  CefWindowInfo info;
  info.SetAsChild(host, RECT{0, 0, 800, 600});
  const std::string url = w.server.Url("/page.html");
  CefBrowserHost::CreateBrowser(info, client, std::wstring(url.begin(), url.end()), CefBrowserSettings(), nullptr);
  if (!w.WaitLoads(client.get(), 1)) state.SkipWithError("no first load end");
  int n = 0;
  for (auto _ : state) {
    const int before = client->ends;
    const std::string next = url + "?n=" + std::to_string(++n);
    client->browser->GetMainFrame()->LoadURL(std::wstring(next.begin(), next.end()));
    if (!w.WaitLoads(client.get(), before + 1)) {
      state.SkipWithError("no load end in 30 s");
      break;
    }
  }
  DestroyWindow(host);
  CefShutdown();
}

BENCHMARK(BM_WarmPageLoad)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
