// Copy, post and emit through the data-center adapter with a UI loop on the benchmark thread:
// a small answer (goal: at least 100 k/s) and a 10,000-bar k-line answer (goal: under 1 ms).

#include <benchmark/benchmark.h>

#include "app/data_center_adapter/data_center_adapter.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/thread.h"
#include "data_center/datacenter_manager.h"
#include "data_center/datacenter_signal.h"

namespace {

using data_center::structs::ResultMsg;

// Receives the emitted signals and totals the records they carry. The benchmarks compare that
// total with what they sent, so a fast run that dropped answers is reported as an error.
struct Sink : sigslot::has_slots<sigslot::multi_threaded_local> {
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans, const data_center::structs::RegStockHq_req&,
                 const ResultMsg&) {
    heard += ans.size();
  }
  void OnKLine(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req&,
               const ResultMsg&) {
    heard += ans.mapBars.size();
  }
  size_t heard = 0;
};

// A UI loop and a logic thread registered for the benchmark's lifetime.
class UiLoopScope {
 public:
  UiLoopScope() {
    // The logic thread is started before its pointer is registered, and the adapter is first
    // touched only once both loops are known.
    logic_.Start();
    async_task::AppLoops::Register(&loop_, &logic_);
    data_center::DataCenterAdapter::GetInstance();
  }
  ~UiLoopScope() {
    // Drops the registered pointers while both objects still exist; the members are destroyed
    // after this body.
    async_task::AppLoops::ClearLoops();
    logic_.Stop();
  }
  // Runs every task posted so far.
  void Drain() {
    // The quit task queues behind the work already posted, so Run handles that work first and then
    // returns instead of waiting for more.
    loop_.PostTask(std::make_unique<async_task::ThreadQuitTask>());
    loop_.Run();
  }

 private:
  async_task::Thread logic_{"logic_thread"};
  async_task::MessageLoop loop_;
};

template <class Kind>
auto* CallbackOf() {
  // The callers use the result without a null check, so a UiLoopScope, which brings up the
  // adapter, has to be constructed first.
  return data_center::DataCenterManager::GetInstance()->GetCallback<Kind>();
}

void BM_AdapterSmallAnswer(benchmark::State& state) {
  UiLoopScope scope;
  Sink sink;
  data_center::DataCenterSignal::GetInstance()->StockHq.connect(&sink, &Sink::OnStockHq);
  auto* callback = CallbackOf<data_center::answers::StockHq>();
  data_center::structs::RegStockHq_ans ans;
  ans.emplace_back();
  ans.back().sCode = "600000";
  const data_center::structs::RegStockHq_req req;
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    // A thousand answers are queued before one drain, so the time covers both posting and
    // delivery.
    for (int i = 0; i < kBatch; ++i) callback(ans, req, ResultMsg());
    scope.Drain();
  }
  // The signal belongs to a singleton that outlives the local sink.
  sink.disconnect_all();
  state.SetItemsProcessed(state.iterations() * kBatch);
  // Each answer holds one record, so 3 iterations must give exactly 3000; a duplicate fails as a
  // loss does.
  if (sink.heard != static_cast<size_t>(state.iterations()) * kBatch) state.SkipWithError("answers lost");
}
BENCHMARK(BM_AdapterSmallAnswer)->Unit(benchmark::kMicrosecond);

void BM_AdapterKLineAnswer(benchmark::State& state) {
  UiLoopScope scope;
  Sink sink;
  data_center::DataCenterSignal::GetInstance()->RegKLine.connect(&sink, &Sink::OnKLine);
  auto* callback = CallbackOf<data_center::answers::RegKLine>();
  data_center::structs::RegKLine_ans ans;
  for (int i = 0; i < 10000; ++i) {
    data_center::structs::KLineBar bar;
    bar.iDate = 20000101 + i;
    bar.dOpen = bar.dHigh = bar.dLow = 10 + i % 13;
    // Widened before multiplying: 20000101 * 10000 is 200001010000, far beyond 32 bits. The dates
    // are plain consecutive integers, which keeps the 10,000 keys distinct.
    ans.mapBars.emplace(static_cast<int64_t>(bar.iDate) * 10000, bar);
  }
  const data_center::structs::RegKLine_req req;
  for (auto _ : state) {
    callback(ans, req, ResultMsg());
    scope.Drain();
  }
  sink.disconnect_all();
  if (sink.heard != static_cast<size_t>(state.iterations()) * 10000) state.SkipWithError("answers lost");
}
BENCHMARK(BM_AdapterKLineAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
