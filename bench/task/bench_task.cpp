// Task framework hot paths: cross-thread post-to-run throughput, the wake latency of an idle
// loop, and UI-pump task throughput while window messages keep arriving.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <atlwin.h>

#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"

namespace {

using async_task::MessageLoop;
using async_task::NewFunctionTask;
using async_task::Thread;

// One poster thread (the benchmark thread) feeds a worker; time ends when the last task ran.
void BM_CrossThreadPostToRun(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  Thread worker("bench_worker");
  worker.Start();
  MessageLoop* loop = worker.message_loop();
  for (auto _ : state) {
    std::atomic<int> remaining{batch};
    for (int i = 0; i < batch; ++i) {
      loop->PostTask(NewFunctionTask([&remaining] { remaining.fetch_sub(1); }));
    }
    while (remaining.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * batch);
  worker.Stop();
}
BENCHMARK(BM_CrossThreadPostToRun)->Arg(1)->Arg(100)->Arg(10000)->UseRealTime();

// A worker sleeping on an empty queue is posted one task; the time until it runs is recorded.
// Reports the median of the iterations as the counter "median_us".
void BM_IdleLoopWakeLatency(benchmark::State& state) {
  Thread worker("bench_idle");
  worker.Start();
  MessageLoop* loop = worker.message_loop();
  std::vector<double> samples;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // let the worker fall asleep
    state.ResumeTiming();
    std::atomic<bool> ran{false};
    auto posted = std::chrono::steady_clock::now();
    std::atomic<int64_t> woke_ns{0};
    loop->PostTask(NewFunctionTask([&] {
      woke_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now() - posted)
                    .count();
      ran = true;
    }));
    while (!ran.load(std::memory_order_acquire)) std::this_thread::yield();
    samples.push_back(woke_ns / 1000.0);
  }
  if (!samples.empty()) {
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
  }
  worker.Stop();
}
BENCHMARK(BM_IdleLoopWakeLatency)->Iterations(2000)->UseRealTime();

// Counts the window messages it receives (on the UI thread).
class CountingWindow : public CWindowImpl<CountingWindow, CWindow, CNullTraits> {
 public:
  static constexpr UINT kPing = WM_APP + 7;
  DECLARE_WND_CLASS(L"QrvlBenchCounter")
  BEGIN_MSG_MAP(CountingWindow)
    MESSAGE_HANDLER(kPing, OnPing)
  END_MSG_MAP()
  LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL&) {
    if (received.fetch_add(1, std::memory_order_acq_rel) + 1 == round_target) {
      tasks_left_at_last_message = tasks_left->load(std::memory_order_acquire);
    }
    return 0;
  }
  std::atomic<int> received{0};
  // Set by the benchmark thread before a round's messages are posted.
  int round_target = 0;
  std::atomic<int>* tasks_left = nullptr;
  std::atomic<int> tasks_left_at_last_message{0};
};

// The UI pump serves tasks and window messages that arrive interleaved from another thread.
// "messages_first" is the share of the round's messages already handled when its last task ran,
// "tasks_first" the share of its tasks already run when its last message was handled: both
// stay near 1 when neither side starves the other.
void BM_UiPumpTasksAmongWindowMessages(benchmark::State& state) {
  const int per_round = static_cast<int>(state.range(0));
  Thread ui("bench_ui");
  Thread::Options options;
  options.message_loop_type = MessageLoop::TYPE_UI;
  ui.StartWithOptions(options);
  MessageLoop* loop = ui.message_loop();
  CountingWindow* window = nullptr;
  {
    std::atomic<bool> ready{false};
    loop->PostTask(NewFunctionTask([&] {
      window = new CountingWindow();
      window->Create(nullptr, nullptr, L"counter", WS_POPUP);
      ready = true;
    }));
    while (!ready) std::this_thread::yield();
  }
  HWND target = window->m_hWnd;
  double messages_first_sum = 0, tasks_first_sum = 0;
  for (auto _ : state) {
    std::atomic<int> tasks_left{per_round};
    int messages_before = window->received.load(std::memory_order_acquire);
    window->round_target = messages_before + per_round;
    window->tasks_left = &tasks_left;
    std::atomic<int> messages_at_last_task{0};
    for (int i = 0; i < per_round; ++i) {
      PostMessageW(target, CountingWindow::kPing, 0, 0);
      loop->PostTask(NewFunctionTask([&, window] {
        if (tasks_left.fetch_sub(1) == 1) {
          messages_at_last_task = window->received.load(std::memory_order_acquire);
        }
      }));
    }
    while (tasks_left.load(std::memory_order_acquire) != 0 ||
           window->received.load(std::memory_order_acquire) - messages_before < per_round) {
      std::this_thread::yield();
    }
    messages_first_sum += static_cast<double>(messages_at_last_task - messages_before) / per_round;
    tasks_first_sum +=
        1.0 - static_cast<double>(window->tasks_left_at_last_message.load()) / per_round;
  }
  state.SetItemsProcessed(state.iterations() * per_round * 2);
  state.counters["messages_first"] = messages_first_sum / static_cast<double>(state.iterations());
  state.counters["tasks_first"] = tasks_first_sum / static_cast<double>(state.iterations());
  loop->PostTask(NewFunctionTask([window] {
    window->DestroyWindow();
    delete window;
  }));
  ui.Stop();
}
BENCHMARK(BM_UiPumpTasksAmongWindowMessages)->Arg(1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
