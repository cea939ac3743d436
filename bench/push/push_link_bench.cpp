// The push client against hostile servers on the real clock: a ping flood that never reads the
// pongs, a frame of 2^62 bytes, garbage and a server that opens and drops. Each bench reports
// the peak growth of resident memory while the hostile link lasted ("resident_growth_MiB"; goal:
// a few MiB, the output cap being 4 MiB) and the time from the end of the hostile link to the
// client's namespace on the sound server behind the same URL ("back_on_sound_ms"; goal: under
// 2000, the first backoff wait being at most 750 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "push/sio/sio_client.h"
#include "testing/push_server/hostile_push_server.h"
#include "testing/push_server/push_server.h"

namespace {

using qrvl_testing::HostilePushServer;
using Clock = std::chrono::steady_clock;

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

template <typename Predicate>
bool Eventually(Predicate done, std::chrono::seconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void BM_HostilePushServer(benchmark::State& state) {
  const auto misdeed = static_cast<HostilePushServer::Misdeed>(state.range(0));
  double growth_sum = 0, back_sum = 0;
  for (auto _ : state) {
    qrvl_testing::PushServer::Options sound_options;
    qrvl_testing::PushServer sound(sound_options);
    HostilePushServer::Options options;
    options.misdeed = misdeed;
    options.hostile_connections = 1;
    HostilePushServer* hostile_ptr = nullptr;
    bool ok = sound.Start();
    options.upstream_port = sound.port();
    HostilePushServer hostile(options);
    hostile_ptr = &hostile;
    ok = ok && hostile.Start();
    std::atomic<bool> sampling{true};
    std::atomic<size_t> peak{0};
    const size_t before = ResidentBytes();
    std::thread sampler([&] {
      while (sampling.load()) {
        peak.store(std::max(peak.load(), ResidentBytes()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    sio::Client client;
    client.socket("/client");
    ok = ok && client.Connect(hostile.BaseUrl(), {});
    ok = ok && Eventually([&] { return hostile_ptr->HostileEnded() >= 1; }, std::chrono::seconds(60));
    const Clock::time_point ended = Clock::now();
    sampling.store(false);
    sampler.join();
    ok = ok && sound.WaitForNamespace(1, "/client", std::chrono::seconds(20));
    const double back_ms = std::chrono::duration<double, std::milli>(Clock::now() - ended).count();
    client.Close();
    hostile.Stop();
    sound.Stop();
    if (!ok) {
      state.SkipWithError("the client did not leave the hostile server for the sound one");
      return;
    }
    growth_sum += static_cast<double>(peak.load() - std::min(peak.load(), before)) / (1 << 20);
    back_sum += back_ms;
  }
  state.counters["resident_growth_MiB"] = growth_sum / static_cast<double>(state.iterations());
  state.counters["back_on_sound_ms"] = back_sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HostilePushServer)
    ->ArgName("misdeed")
    ->Arg(static_cast<int>(HostilePushServer::Misdeed::kPingFlood))
    ->Arg(static_cast<int>(HostilePushServer::Misdeed::kHugeFrame))
    ->Arg(static_cast<int>(HostilePushServer::Misdeed::kGarbage))
    ->Arg(static_cast<int>(HostilePushServer::Misdeed::kOpenAndDrop))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
