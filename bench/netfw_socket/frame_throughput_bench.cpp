// Frames per second through a framework connection over loopback, and heap allocations per
// frame on the client's threads (the target is none once the link is warm).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/frame_format.h"
#include "src/netfw/util/netfw_log.h"
#include "testing/framed_server/framed_server.h"

// Counting replaces the global allocator with malloc/free, which GCC flags as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

thread_local bool t_counted = false;
std::atomic<uint64_t> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  if (t_counted) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using netfw::connection::ConnectionManager;

// A connected client with a received-frame counter.
struct Client {
  explicit Client(const std::string& addr) {
    // Production level: only errors are built.
    netfw::util::SetLogSink([](netfw::util::LogLevel, const std::string&) {});
    netfw::util::SetLogLevel(netfw::util::LogLevel::kError);
    worker.Start();
    netfw::connection::ConnectionManagerOptions options;
    options.check_interval = std::chrono::hours(1);
    manager = std::make_unique<ConnectionManager>(options);
    manager->Init(&worker);
    manager->Open(&id);
    manager->SetRecvDataCallback(id, [this](long, const char*, unsigned int) {
      received.fetch_add(1, std::memory_order_release);
      std::lock_guard<std::mutex> lock(mutex);
      cv.notify_all();
    });
    manager->SetConnStatusChangeCallback(id, [this](long, netfw::enum_ConnStatus s) {
      std::lock_guard<std::mutex> lock(mutex);
      status = s;
      cv.notify_all();
    });
    manager->Connected(id, addr.c_str());
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait_for(lock, std::chrono::seconds(10), [this] { return status == netfw::CONN_STATUS_CONNECTED; });
  }
  ~Client() {
    manager->UnInit();
    worker.Stop();
  }
  void WaitForReceived(uint64_t count) {
    if (received.load(std::memory_order_acquire) >= count) return;
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return received.load(std::memory_order_acquire) >= count; });
  }
  void CountAllocationsOnWorker(bool on) {
    worker.RunAndWait([on] { t_counted = on; });
  }

  netfw::IoWorker worker;
  std::unique_ptr<ConnectionManager> manager;
  long id = -1;
  std::atomic<uint64_t> received{0};
  std::mutex mutex;
  std::condition_variable cv;
  netfw::enum_ConnStatus status = netfw::CONN_STATUS_DISCONNECTED;
};

// Client sends quote frames, the server echoes them; up to 64 frames or 2 MiB in flight, whichever
// is fewer, below the connection's 4 MiB send backlog. A send the connection still refuses waits
// for an echo and goes again, as a caller of the program does: a refused frame was never sent.
void BM_EchoRoundTrip(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  server.SetScript(qrvl_testing::FramedServer::Echo(20001));
  Client client(server.Address());
  const std::string frame = netfw::frame::BuildFrame(10020, std::string(static_cast<size_t>(state.range(0)), 'b'));
  const uint64_t window = std::max<uint64_t>(1, std::min<uint64_t>(64, (2u << 20) / frame.size()));
  uint64_t sent = 0;
  uint64_t refused = 0;
  auto send = [&] {
    if (sent - client.received.load(std::memory_order_acquire) >= window) client.WaitForReceived(sent - window / 2);
    while (client.manager->DirectSend(client.id, frame.data(), static_cast<unsigned>(frame.size())) < 0) {
      ++refused;
      if (client.received.load(std::memory_order_acquire) >= sent) std::this_thread::yield();
      else client.WaitForReceived(client.received.load(std::memory_order_acquire) + 1);
    }
    ++sent;
  };
  // Warm the pools before counting.
  for (int i = 0; i < 256; ++i) send();
  client.WaitForReceived(sent);
  client.CountAllocationsOnWorker(true);
  t_counted = true;
  const uint64_t before = g_allocations.load();
  for (auto _ : state) send();
  client.WaitForReceived(sent);
  t_counted = false;
  client.CountAllocationsOnWorker(false);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
  state.counters["refused_sends"] = static_cast<double>(refused);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()) * 2);
}
BENCHMARK(BM_EchoRoundTrip)->Arg(100)->Arg(64 * 1024)->UseRealTime();

// The server pushes batches of frames; measures the receive path alone.
void BM_Receive(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  Client client(server.Address());
  server.WaitForAccepts(1);
  const std::string frame = netfw::frame::BuildFrame(20001, std::string(static_cast<size_t>(state.range(0)), 'r'));
  const int batch = state.range(0) > 4096 ? 16 : 256;
  std::string blob;
  for (int i = 0; i < batch; ++i) blob += frame;
  uint64_t expected = 0;
  server.Push(blob);
  expected += batch;
  client.WaitForReceived(expected);
  client.CountAllocationsOnWorker(true);
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    server.Push(blob);
    expected += batch;
    client.WaitForReceived(expected);
  }
  client.CountAllocationsOnWorker(false);
  const double frames = static_cast<double>(state.iterations()) * batch;
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_Receive)->Arg(100)->Arg(64 * 1024)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
