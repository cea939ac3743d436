// What the push client tests share: a manual clock, a seeded random source, a recorder of
// everything the client's listeners hear, and a capture of the "client" log.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "push/sio/sio_client.h"

namespace sio_test {

constexpr auto kWait = std::chrono::seconds(10);

// A monotonic clock that moves only when the test says so.
class TestClock {
 public:
  uint64_t Now() const { return now_.load(); }
  void Advance(uint64_t ms) { now_.fetch_add(ms); }
  std::function<uint64_t()> Fn() {
    return [this] { return Now(); };
  }

 private:
  std::atomic<uint64_t> now_{1000000};
};

// The same seed gives the client and a test's own Backoff the same waits.
inline std::function<uint32_t()> SeededRandom(uint32_t seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  auto lock = std::make_shared<std::mutex>();
  return [engine, lock] {
    std::lock_guard<std::mutex> hold(*lock);
    return static_cast<uint32_t>((*engine)());
  };
}

// Records what the listeners of one client hear; safe from any thread.
class Recorder {
 public:
  // Installs the client's connection listeners and `events` on `socket`.
  void Attach(sio::Client* client, sio::Socket* socket, const std::vector<std::string>& events);
  void AttachSocket(sio::Socket* socket, const std::vector<std::string>& events);

  std::vector<std::string> Opens() const;
  std::vector<sio::CloseReason> Closes() const;
  int Fails() const;
  std::vector<sio::Event> Events() const;
  size_t EventCount() const;
  std::vector<std::string> Errors() const;
  // Runs inside the event listener (on the client's thread) before it records the event.
  void SetOnEvent(std::function<void(const sio::Event&)> hook);

  bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = kWait);
  bool WaitForOpens(size_t n) {
    return WaitUntil([&] { return Opens().size() >= n; });
  }
  bool WaitForEvents(size_t n, std::chrono::milliseconds timeout = kWait) {
    return WaitUntil([&] { return EventCount() >= n; }, timeout);
  }
  bool WaitForFails(int n) {
    return WaitUntil([&] { return Fails() >= n; });
  }
  bool WaitForCloses(size_t n) {
    return WaitUntil([&] { return Closes().size() >= n; });
  }

 private:
  template <typename F>
  void Change(F&& f) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      f();
      ++version_;
    }
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t version_ = 0;
  std::vector<std::string> opens_;
  std::vector<sio::CloseReason> closes_;
  int fails_ = 0;
  std::vector<sio::Event> events_;
  std::vector<std::string> errors_;
  std::function<void(const sio::Event&)> on_event_;
};

// Collects the lines of the "client" logger while it lives; lines may arrive from any thread.
class SioLogCapture {
 public:
  SioLogCapture();
  ~SioLogCapture();
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& text) const;
  std::string Joined() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sio_test
