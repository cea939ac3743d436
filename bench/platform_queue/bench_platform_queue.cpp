// Message queue hot paths: cross-thread post throughput, the wake latency of a thread blocked
// in GetMessage, and the round trip of a cross-thread SendMessage beside its anchor, a
// mutex-and-condition-variable ping-pong between two threads (ratio printed at the end).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "bench/common/median_reporter.h"

namespace {

constexpr UINT kCount = WM_USER + 1;
constexpr UINT kStamp = WM_USER + 2;
constexpr UINT kEcho = WM_USER + 3;
constexpr UINT kQuit = WM_USER + 4;

std::atomic<int64_t> g_received{0};
std::atomic<int64_t> g_stamp_seen_ns{0};
HANDLE g_stamp_event = nullptr;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case kCount:
      g_received.fetch_add(1, std::memory_order_relaxed);
      return 0;
    case kStamp:
      g_stamp_seen_ns = NowNs();
      SetEvent(g_stamp_event);
      return 0;
    case kEcho:
      return static_cast<LRESULT>(w + 1);
    case kQuit:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, m, w, l);
  }
}

// A message-only window pumped by its own thread.
class Receiver {
 public:
  Receiver() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      static ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &ReceiverProc;
        wc.lpszClassName = L"QrvlBenchReceiver";
        return RegisterClassExW(&wc);
      }();
      (void)atom;
      hwnd_ = CreateWindowExW(0, L"QrvlBenchReceiver", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
      SetEvent(ready);
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(hwnd_);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~Receiver() {
    PostMessageW(hwnd_, kQuit, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
};

// Target: at least 1 M cross-thread posts per second.
void BM_CrossThreadPostThroughput(benchmark::State& state) {
  Receiver receiver;
  const int64_t batch = state.range(0);
  int64_t posted = 0;
  for (auto _ : state) {
    g_received = 0;
    for (int64_t i = 0; i < batch;) {
      if (PostMessageW(receiver.hwnd(), kCount, 0, 0)) {
        ++i;
      } else {
        std::this_thread::yield();  // the queue is full: let the receiver drain it
      }
    }
    while (g_received.load(std::memory_order_relaxed) < batch) std::this_thread::yield();
    posted += batch;
  }
  state.SetItemsProcessed(posted);
}
BENCHMARK(BM_CrossThreadPostThroughput)->Arg(10000)->UseRealTime();

// Target: median wake latency below 50 microseconds.
void BM_WakeLatency(benchmark::State& state) {
  Receiver receiver;
  g_stamp_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::vector<double> latencies_us;
  for (auto _ : state) {
    // Let the receiver go back to sleep in GetMessage first.
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    state.ResumeTiming();
    int64_t sent = NowNs();
    PostMessageW(receiver.hwnd(), kStamp, 0, 0);
    WaitForSingleObject(g_stamp_event, INFINITE);
    latencies_us.push_back(static_cast<double>(g_stamp_seen_ns.load() - sent) / 1000.0);
  }
  std::sort(latencies_us.begin(), latencies_us.end());
  if (!latencies_us.empty()) {
    state.counters["median_us"] = latencies_us[latencies_us.size() / 2];
    state.counters["p99_us"] = latencies_us[latencies_us.size() * 99 / 100];
  }
  CloseHandle(g_stamp_event);
}
BENCHMARK(BM_WakeLatency)->Iterations(2000)->UseRealTime();

// Target: a send round trip below 20 microseconds.
void BM_SendRoundTrip(benchmark::State& state) {
  Receiver receiver;
  WPARAM value = 0;
  for (auto _ : state) {
    LRESULT r = SendMessageW(receiver.hwnd(), kEcho, value, 0);
    benchmark::DoNotOptimize(r);
    ++value;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendRoundTrip)->UseRealTime();

// Anchor: the least a blocking cross-thread call can do with the standard library: hand a value
// to a waiting thread under a mutex, wake it through a condition variable, wait for its answer.
void BM_CondVarPingPong(benchmark::State& state) {
  std::mutex mu;
  std::condition_variable to_server, to_client;
  bool has_request = false, has_reply = false, quit = false;
  uint64_t request = 0, reply = 0;
  std::thread server([&] {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      to_server.wait(lock, [&] { return has_request || quit; });
      if (quit) return;
      has_request = false;
      reply = request + 1;
      has_reply = true;
      to_client.notify_one();
    }
  });
  uint64_t value = 0;
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mu);
    request = value++;
    has_request = true;
    to_server.notify_one();
    to_client.wait(lock, [&] { return has_reply; });
    has_reply = false;
    benchmark::DoNotOptimize(reply);
  }
  {
    std::lock_guard<std::mutex> lock(mu);
    quit = true;
  }
  to_server.notify_one();
  server.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CondVarPingPong)->UseRealTime();

// The send round trip beside the ping-pong. Both cross threads, so real time is compared.
class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    const std::string ours = "BM_SendRoundTrip/real_time", anchor = "BM_CondVarPingPong/real_time";
    if (HavePair(ours, anchor)) {
      std::printf("SendMessage round trip %.2f us, condition-variable ping-pong %.2f us, ratio %.2fx\n",
                  Time(ours) / 1000, Time(anchor) / 1000, Time(ours) / Time(anchor));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
