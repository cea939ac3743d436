// A quote server flooding the client past its 8 MiB backlog budget while the data worker is
// held (a slow decoder): the link is closed at the budget. Goal: the process grows by less
// than three times the budget (about 7.5 MiB measured). Reported as the counter
// "resident_growth_MiB", the growth of resident memory from before the flood to its end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include "data_center/async_task_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/tests/worker_hold.h"
#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/io_worker.h"
#include "testing/quote_server/hostile_quote_server.h"

namespace {

using data_center::structs::NetStatus;

constexpr size_t kBudget = size_t{8} << 20;
// What one snapshot frame costs the budget: its bytes and the per-frame figure.
constexpr size_t kFrameCost = 12 + 52 + 4 + 256;

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// The last status the connection reported, waited for by code.
class Statuses {
 public:
  void Report(const NetStatus& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    codes_.push_back(s.eNetStatusCode);
    changed_.notify_all();
  }
  bool WaitFor(int32_t code) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      for (int32_t c : codes_) {
        if (c == code) return true;
      }
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int32_t> codes_;
};

void BM_FloodPastTheBacklogBudget(benchmark::State& state) {
  double growth_sum = 0;
  for (auto _ : state) {
    if (!data_center::AsyncTaskManager::GetInstance()->Init()) {
      state.SkipWithError("the data worker did not start");
      return;
    }
    netfw::IoWorker worker;
    netfw::connection::ConnectionManager manager{netfw::connection::ConnectionManagerOptions{}};
    if (!worker.Start() || !manager.Init(&worker)) {
      state.SkipWithError("the network framework did not start");
      return;
    }
    Statuses statuses;
    data_center::net::HqConnection::Hooks hooks;
    hooks.connection_manager = [&manager]() -> netfw::IConnectionManager* { return &manager; };
    hooks.on_status = [&statuses](const NetStatus& s) { statuses.Report(s); };
    hooks.backlog_budget = kBudget;
    auto conn = data_center::net::HqConnection::Create(std::move(hooks));
    // Three times the budget: the flood stops there on a client that would take it all.
    qrvl_testing::quote::HostileQuoteServer flood(qrvl_testing::quote::HostileQuoteServer::Behaviour::kFlood,
                                                  3 * kBudget / kFrameCost);
    bool ok = flood.Start() && conn->Start(flood.Address(), "A", {}) &&
              statuses.WaitFor(data_center::structs::kNetConnected);
    size_t before = 0, peak = 0;
    if (ok) {
      data_center_testing::WorkerHold hold;
      before = ResidentBytes();
      ok = hold.Hold() && flood.WaitForFloodEnd(std::chrono::seconds(20)) &&
           statuses.WaitFor(data_center::structs::kNetLost);
      peak = ResidentBytes();
    }
    conn->Stop();
    manager.UnInit();
    worker.Stop();
    data_center::AsyncTaskManager::GetInstance()->UnInit();
    if (!ok) {
      state.SkipWithError("the flood did not run to the closed link");
      return;
    }
    growth_sum += static_cast<double>(peak - std::min(peak, before)) / (1 << 20);
  }
  state.counters["resident_growth_MiB"] = growth_sum / static_cast<double>(state.iterations());
  state.counters["goal_under_MiB"] = 3.0 * static_cast<double>(kBudget >> 20);
}
BENCHMARK(BM_FloodPastTheBacklogBudget)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
