// Reply delivery: posting a 1 KB record to a running loop and emitting it there, one emission
// to 50 receivers, and the amount text. Goals: a delivery under 5 us, the amount text under
// 200 ns.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/thread.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/data_web.h"
#include "webapi/number_text.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace {

using data_web_signal::GetDayListRsp;

GetDayListRsp KilobyteRecord() {
  GetDayListRsp rsp;
  rsp.id = 1;
  rsp.url.assign(256, L'u');  // 1 KB of wide text
  return rsp;
}

class Counter : public sigslot::has_slots<> {
 public:
  void OnDayList(int ok, const GetDayListRsp& rsp) {
    benchmark::DoNotOptimize(rsp.url.size());
    count.fetch_add(ok, std::memory_order_release);
  }
  std::atomic<int64_t> count{0};
};

// Post, copy and emit on a running loop, measured from the first post to the last emission.
void BM_DeliverToRunningLoop(benchmark::State& state) {
  async_task::AppLoops::ResetForTesting();
  async_task::Thread ui("bench_ui");
  async_task::Thread logic("logic_thread");
  ui.Start();
  logic.Start();
  async_task::AppLoops::Register(ui.message_loop(),
                                 async_task::scoped_refptr<async_task::MessageLoopProxy>(ui.proxy()),
                                 logic.message_loop(),
                                 async_task::scoped_refptr<async_task::MessageLoopProxy>(logic.proxy()));
  DataWebHolder web;
  Counter counter;
  data_web_signal::GetDataSignalHub()->m_sigGetMFlowDayList.connect(&counter,
                                                                    &Counter::OnDayList);
  const GetDayListRsp rsp = KilobyteRecord();
  int64_t sent = 0;
  for (auto _ : state) {
    web->DeliverGetMFlowDayList(1, rsp);
    ++sent;
  }
  while (counter.count.load(std::memory_order_acquire) < sent) {
  }
  state.SetItemsProcessed(sent);
  data_web_signal::GetDataSignalHub()->m_sigGetMFlowDayList.disconnect(&counter);
  async_task::AppLoops::ClearLoops();
  logic.Stop();
  ui.Stop();
  async_task::AppLoops::ResetForTesting();
}
BENCHMARK(BM_DeliverToRunningLoop)->UseRealTime();

void BM_EmitToFiftyReceivers(benchmark::State& state) {
  sigslot::signal2<int, const GetDayListRsp&> signal;
  std::vector<std::unique_ptr<Counter>> receivers;
  for (int i = 0; i < 50; ++i) {
    receivers.push_back(std::make_unique<Counter>());
    signal.connect(receivers.back().get(), &Counter::OnDayList);
  }
  const GetDayListRsp rsp = KilobyteRecord();
  for (auto _ : state) signal.emit(1, rsp);
  benchmark::DoNotOptimize(receivers.front()->count.load());
}
BENCHMARK(BM_EmitToFiftyReceivers);

void BM_FormatNumberWithUnit(benchmark::State& state) {
  double value = 123456789.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumberWithUnit(value));
    value += 1.0;
  }
}
BENCHMARK(BM_FormatNumberWithUnit);

}  // namespace
