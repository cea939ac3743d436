/*
 * Keeps all probe state in one mutex-guarded object and moves each arrival stamp through it: from
 * the map of waiting quotes to the shown list, then at the next present into a sample. The shown
 * list holds bare times, since nothing after the show needs the security. Hides are only queued
 * until the present, so a show in between wins. The frame's stamp travels in thread-local
 * variables, which Arrived reads on the same thread.
 */
#include "base/latency/tick_probe.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace base::latency {
namespace {

// Samples go to the file in batches so that the painting thread writes rarely.
constexpr size_t kBatch = 100;

std::atomic<bool> g_on{false};

// A security's quotes not yet shown: the oldest one's arrival and the newest one's.
struct Waiting {
  ProbeClock::time_point oldest;
  ProbeClock::time_point newest;
};

struct Probe {
  std::mutex mu;
  std::string path;
  std::unordered_map<std::string, Waiting> arrived;
  std::vector<std::pair<std::string, ProbeClock::time_point>> hidden;  // painted off screen
  std::vector<ProbeClock::time_point> shown;                        // shown, not yet presented
  std::vector<int64_t> samples;
  // Runs parallel to samples: entry i belongs to sample i, so both must grow and be cleared
  // together.
  std::vector<ProbeClock::time_point> presented;  // each sample's present
  size_t written = 0;
};

Probe& probe() {
  static Probe* p = new Probe;  // never destroyed: painting may outlive static destructors
  return *p;
}

thread_local bool t_in_frame = false;
thread_local ProbeClock::time_point t_frame_arrived;

// The colon keeps pairs apart: without it, market 11 with code 2 and market 1 with code 12 would
// both give 112.
std::string KeyOf(int32_t market, const std::string& code) { return std::to_string(market) + ':' + code; }

// Call with the mutex held. At 99 unwritten samples it returns; a present that lifts the count to
// 103 writes all 103 lines.
void WriteBatch(Probe& p) {
  if (p.path.empty() || p.samples.size() - p.written < kBatch) return;
  if (std::FILE* f = std::fopen(p.path.c_str(), "a")) {
    for (size_t i = p.written; i < p.samples.size(); ++i) {
      const auto at = std::chrono::duration_cast<std::chrono::microseconds>(p.presented[i].time_since_epoch());
      std::fprintf(f, "%lld %lld\n", static_cast<long long>(p.samples[i]), static_cast<long long>(at.count()));
    }
    std::fclose(f);
  }
  p.written = p.samples.size();
}

}  // namespace

void EnableTickProbe(const std::string& path) {
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  p.path = path;
  // Relaxed is enough because the flag publishes no data: the probe's state is read under the
  // mutex.
  g_on.store(true, std::memory_order_relaxed);
}

void DisableTickProbe() {
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  g_on.store(false, std::memory_order_relaxed);
  p.path.clear();
  p.arrived.clear();
  p.hidden.clear();
  p.shown.clear();
  p.samples.clear();
  p.presented.clear();
  p.written = 0;
}

bool TickProbeEnabled() { return g_on.load(std::memory_order_relaxed); }

// The members save the thread's state before the body overwrites it, so nested scopes must end in
// reverse order.
FrameScope::FrameScope(ProbeClock::time_point arrived) : active_(t_in_frame), previous_(t_frame_arrived) {
  t_in_frame = true;
  t_frame_arrived = arrived;
}

FrameScope::~FrameScope() {
  t_in_frame = active_;
  t_frame_arrived = previous_;
}

// Only the flag changes; the stamp stays in place, so restoring the flag brings the frame back.
OutsideFrame::OutsideFrame() : active_(t_in_frame) { t_in_frame = false; }

OutsideFrame::~OutsideFrame() { t_in_frame = active_; }

void Arrived(int32_t market, const std::string& code) {
  if (!TickProbeEnabled() || !t_in_frame) return;
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  // An existing entry is left alone by emplace: arrivals at 10 and 40 give oldest 10 and newest
  // 40.
  auto [it, fresh] = p.arrived.emplace(KeyOf(market, code), Waiting{t_frame_arrived, t_frame_arrived});
  if (!fresh) it->second.newest = t_frame_arrived;  // an older unshown quote stays the oldest
}

void Shown(int32_t market, const std::string& code) {
  if (!TickProbeEnabled()) return;
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  auto it = p.arrived.find(KeyOf(market, code));
  if (it == p.arrived.end()) return;
  p.shown.push_back(it->second.oldest);
  p.arrived.erase(it);
}

void Hidden(int32_t market, const std::string& code, ProbeClock::time_point taken) {
  if (!TickProbeEnabled()) return;
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  p.hidden.emplace_back(KeyOf(market, code), taken);
}

void Presented() {
  if (!TickProbeEnabled()) return;
  // Read before the lock, so that waiting for the mutex does not count as latency.
  const ProbeClock::time_point now = ProbeClock::now();
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  for (const ProbeClock::time_point& t : p.shown) {
    p.samples.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now - t).count());
    p.presented.push_back(now);
  }
  p.shown.clear();
  for (const auto& [key, taken] : p.hidden) {
    auto it = p.arrived.find(key);
    if (it == p.arrived.end() || it->second.oldest > taken) continue;  // shown, or arrived later
    // With oldest 10 and newest 40, a take at 20 leaves the quote waiting from 40, while a take at
    // 40 drops the entry.
    if (it->second.newest > taken) {
      it->second.oldest = it->second.newest;
    } else {
      p.arrived.erase(it);
    }
  }
  p.hidden.clear();
  WriteBatch(p);
}

std::vector<int64_t> TickProbeSamples() {
  Probe& p = probe();
  std::lock_guard<std::mutex> lock(p.mu);
  // Copied while the lock is held, so the caller can read it as other threads go on recording.
  return p.samples;
}

}  // namespace base::latency
