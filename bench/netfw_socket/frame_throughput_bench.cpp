// Frames per second through a framework connection over loopback, and heap allocations per
// frame on the client's threads (the target is none once the link is warm), each beside its
// anchor in the same run: a plain blocking socket with a reader thread, the client a user could
// write instead, against the same server with the same frames and the same frames in flight.

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/median_reporter.h"
#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/frame_format.h"
#include "src/netfw/util/netfw_log.h"
#include "testing/framed_server/blocking_socket.h"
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

// No wait of the bench is open-ended: a link that stops moving ends the benchmark with an error.
constexpr auto kStallLimit = std::chrono::seconds(10);
// Frames in flight on the echo round trip; at 64 KiB that is the connection's whole send backlog,
// so the send queue's refusal is part of what is measured.
constexpr uint64_t kWindow = 64;

// Counts that one thread raises and another waits for, with a bound.
struct Counter {
  void Add() {
    value.fetch_add(1, std::memory_order_release);
    std::lock_guard<std::mutex> lock(mutex);
    cv.notify_all();
  }
  uint64_t Get() const { return value.load(std::memory_order_acquire); }
  // False when the count has not reached `count` within the stall limit.
  bool WaitFor(uint64_t count) {
    if (Get() >= count) return true;
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, kStallLimit, [&] { return Get() >= count; });
  }

  std::atomic<uint64_t> value{0};
  std::mutex mutex;
  std::condition_variable cv;
};

// A connected client with counters of received frames and of finished writes.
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
    manager->SetRecvDataCallback(id, [this](long, const char*, unsigned int) { received.Add(); });
    manager->SetSendDataCallback(id, [this](long, long, bool) { written.Add(); });
    manager->SetConnStatusChangeCallback(id, [this](long, netfw::enum_ConnStatus s) {
      std::lock_guard<std::mutex> lock(mutex);
      status = s;
      cv.notify_all();
    });
    manager->Connected(id, addr.c_str());
    std::unique_lock<std::mutex> lock(mutex);
    connected = cv.wait_for(lock, kStallLimit, [this] { return status == netfw::CONN_STATUS_CONNECTED; });
  }
  ~Client() {
    manager->UnInit();
    worker.Stop();
  }
  void CountAllocationsOnWorker(bool on) {
    worker.RunAndWait([on] { t_counted = on; });
  }

  netfw::IoWorker worker;
  std::unique_ptr<ConnectionManager> manager;
  long id = -1;
  bool connected = false;
  Counter received;
  Counter written;  // send completions: each one takes its bytes off the send backlog
  std::mutex mutex;
  std::condition_variable cv;
  netfw::enum_ConnStatus status = netfw::CONN_STATUS_DISCONNECTED;
};

// Sends one frame with at most kWindow echoes outstanding. A refused frame was never sent: like
// any caller of the send queue, it waits for a write to finish (the only thing that makes room)
// and offers the frame again. False when the link stalls past the limit.
bool SendOne(Client& client, const std::string& frame, uint64_t* sent, uint64_t* refused) {
  if (*sent - client.received.Get() >= kWindow && !client.received.WaitFor(*sent - kWindow / 2)) return false;
  const auto deadline = std::chrono::steady_clock::now() + kStallLimit;
  while (client.manager->DirectSend(client.id, frame.data(), static_cast<unsigned>(frame.size())) < 0) {
    ++*refused;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Every accepted frame is written or failed in the end; one more completion than now.
    if (client.written.Get() < *sent && !client.written.WaitFor(client.written.Get() + 1)) return false;
    if (client.written.Get() >= *sent) std::this_thread::yield();
  }
  ++*sent;
  return true;
}

// Client sends quote frames, the server echoes them.
void BM_EchoRoundTrip(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  server.SetScript(qrvl_testing::FramedServer::Echo(20001));
  Client client(server.Address());
  if (!client.connected) {
    state.SkipWithError("the client did not connect");
    return;
  }
  const std::string frame = netfw::frame::BuildFrame(10020, std::string(static_cast<size_t>(state.range(0)), 'b'));
  uint64_t sent = 0;
  uint64_t refused = 0;
  // Warm the pools before counting.
  for (int i = 0; i < 256; ++i) {
    if (!SendOne(client, frame, &sent, &refused)) {
      state.SkipWithError("the link stalled while warming up");
      return;
    }
  }
  if (!client.received.WaitFor(sent)) {
    state.SkipWithError("the warm-up's echoes did not all come back");
    return;
  }
  client.CountAllocationsOnWorker(true);
  t_counted = true;
  const uint64_t before = g_allocations.load();
  bool stalled = false;
  for (auto _ : state) {
    if (!SendOne(client, frame, &sent, &refused)) {
      stalled = true;
      break;
    }
  }
  stalled = stalled || !client.received.WaitFor(sent);
  t_counted = false;
  client.CountAllocationsOnWorker(false);
  if (stalled) {
    state.SkipWithError("the link stalled: echoes or send completions stopped coming");
    return;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
  state.counters["refused_sends"] = static_cast<double>(refused);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()) * 2);
}
BENCHMARK(BM_EchoRoundTrip)->Arg(100)->Arg(64 * 1024)->UseRealTime();

// A blocking socket to the server and a thread that reads it in large chunks and counts the
// whole frames in them, as a plain client written with care would.
class PlainClient {
 public:
  explicit PlainClient(uint16_t port) : fd_(qrvl_testing::ConnectTo("127.0.0.1", port)) {
    if (fd_ >= 0) reader_ = std::thread([this] { ReadFrames(); });
  }
  ~PlainClient() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    reader_.join();
    ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool Write(const std::string& bytes) { return qrvl_testing::WriteAll(fd_, bytes); }
  Counter received;

 private:
  void ReadFrames() {
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    while (true) {
      const ssize_t n = ::read(fd_, buffer.data() + used, buffer.size() - used);
      if (n <= 0) return;
      used += static_cast<size_t>(n);
      size_t at = 0;
      while (used - at >= netfw::frame::kHeadLength) {
        const int32_t length = netfw::frame::GetInt32Le(buffer.data() + at + 8);
        if (length < 0) return;
        const size_t whole = netfw::frame::kHeadLength + static_cast<size_t>(length);
        if (whole > buffer.size()) buffer.resize(whole);
        if (used - at < whole) break;
        at += whole;
        received.Add();
      }
      std::memmove(buffer.data(), buffer.data() + at, used - at);
      used -= at;
    }
  }

  int fd_;
  std::thread reader_;
};

// Anchor of the echo round trip.
void BM_PlainSocketEchoRoundTrip(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  server.SetScript(qrvl_testing::FramedServer::Echo(20001));
  PlainClient client(server.port());
  if (!client.ok()) {
    state.SkipWithError("the plain socket did not connect");
    return;
  }
  const std::string frame = netfw::frame::BuildFrame(10020, std::string(static_cast<size_t>(state.range(0)), 'b'));
  uint64_t sent = 0;
  bool stalled = false;
  for (auto _ : state) {
    if ((sent - client.received.Get() >= kWindow && !client.received.WaitFor(sent - kWindow / 2)) ||
        !client.Write(frame)) {
      stalled = true;
      break;
    }
    ++sent;
  }
  if (stalled || !client.received.WaitFor(sent)) {
    state.SkipWithError("the plain socket stalled");
    return;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()) * 2);
}
BENCHMARK(BM_PlainSocketEchoRoundTrip)->Arg(100)->Arg(64 * 1024)->UseRealTime();

int BatchFor(int64_t frame_bytes) { return frame_bytes > 4096 ? 16 : 256; }

std::string PushedBlob(int64_t frame_bytes) {
  const std::string frame = netfw::frame::BuildFrame(20001, std::string(static_cast<size_t>(frame_bytes), 'r'));
  std::string blob;
  for (int i = 0; i < BatchFor(frame_bytes); ++i) blob += frame;
  return blob;
}

// The server pushes batches of frames; measures the receive path alone.
void BM_Receive(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  Client client(server.Address());
  if (!client.connected || !server.WaitForAccepts(1)) {
    state.SkipWithError("the client did not connect");
    return;
  }
  const int batch = BatchFor(state.range(0));
  const std::string blob = PushedBlob(state.range(0));
  uint64_t expected = batch;
  if (!server.Push(blob) || !client.received.WaitFor(expected)) {
    state.SkipWithError("the first batch did not arrive");
    return;
  }
  client.CountAllocationsOnWorker(true);
  const uint64_t before = g_allocations.load();
  bool stalled = false;
  for (auto _ : state) {
    expected += batch;
    if (!server.Push(blob) || !client.received.WaitFor(expected)) {
      stalled = true;
      break;
    }
  }
  client.CountAllocationsOnWorker(false);
  if (stalled) {
    state.SkipWithError("a batch did not arrive");
    return;
  }
  const double frames = static_cast<double>(state.iterations()) * batch;
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / frames;
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(state.range(0) + 16));
}
BENCHMARK(BM_Receive)->Arg(100)->Arg(64 * 1024)->UseRealTime();

// Anchor of the receive path.
void BM_PlainSocketReceive(benchmark::State& state) {
  qrvl_testing::FramedServer server;
  server.Start();
  PlainClient client(server.port());
  if (!client.ok() || !server.WaitForAccepts(1)) {
    state.SkipWithError("the plain socket did not connect");
    return;
  }
  const int batch = BatchFor(state.range(0));
  const std::string blob = PushedBlob(state.range(0));
  uint64_t expected = batch;
  if (!server.Push(blob) || !client.received.WaitFor(expected)) {
    state.SkipWithError("the first batch did not arrive");
    return;
  }
  for (auto _ : state) {
    expected += batch;
    if (!server.Push(blob) || !client.received.WaitFor(expected)) {
      state.SkipWithError("a batch did not arrive");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetBytesProcessed(state.iterations() * batch * static_cast<int64_t>(state.range(0) + 16));
}
BENCHMARK(BM_PlainSocketReceive)->Arg(100)->Arg(64 * 1024)->UseRealTime();

class RatioReporter : public qrvl_bench::MedianReporter {
 public:
  RatioReporter() : MedianReporter(Clock::kReal) {}
  void Finalize() override {
    MedianReporter::Finalize();
    double load[1] = {0};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    for (const char* size : {"100", "65536"}) {
      const struct {
        std::string ours;
        std::string anchor;
        const char* what;
      } pairs[] = {{std::string("BM_EchoRoundTrip/") + size + "/real_time",
                    std::string("BM_PlainSocketEchoRoundTrip/") + size + "/real_time", "echo round trip"},
                   {std::string("BM_Receive/") + size + "/real_time",
                    std::string("BM_PlainSocketReceive/") + size + "/real_time", "receive batch"}};
      for (const auto& p : pairs) {
        if (!HavePair(p.ours, p.anchor) || Unit(p.ours) != Unit(p.anchor)) continue;
        std::printf("%s of %s-byte frames: %.0f %s, plain socket %.0f %s, ratio %.2fx; %d runs, load average %.2f\n",
                    p.what, size, Time(p.ours), Unit(p.ours).c_str(), Time(p.anchor), Unit(p.anchor).c_str(),
                    Time(p.ours) / Time(p.anchor), Runs(p.ours), load[0]);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  return qrvl_bench::RunBenchmarks(argc, argv, reporter);
}
