#pragma once
// A framework client for tests: an I/O worker, a connection manager with a settable clock and
// no timer-driven check (tests call Tick), and recorders for every connection callback.
//
// Thread safety: callbacks record from the I/O thread; queries are safe from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/socket/connection_manager.h"
#include "src/netfw/socket/io_worker.h"

namespace qrvl_testing {

class NetfwClientHarness {
 public:
  static constexpr int64_t kStartTime = 1700000000;

  explicit NetfwClientHarness(netfw::connection::ConnectionSettings settings = {});
  ~NetfwClientHarness();

  netfw::connection::ConnectionManager& manager() { return manager_; }
  netfw::IoWorker& worker() { return worker_; }

  // Opens a connection with all four callbacks recorded; -1 on failure.
  long Open();
  // Opens a connection to a plain socket on 127.0.0.1 and waits until it is connected; `*peer`
  // is the accepted end, for a test to read what the client writes (or to read nothing). The
  // caller closes it. -1 on failure.
  long OpenToRawPeer(int* peer);
  void AdvanceClock(int64_t seconds) { now_.fetch_add(seconds); }
  // One check of the manager, then waits until the steps it posted have run.
  void Tick();
  // Waits until every step posted to the I/O thread so far has run.
  void Drain();

  bool WaitForStatus(long id, netfw::enum_ConnStatus status,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits until `id` has reported at least `count` status changes.
  bool WaitForStatusCount(long id, size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<int> Statuses(long id) const;
  bool WaitForFrames(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<std::string> Frames() const;
  bool WaitForSendResults(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // (request id, success) per completed send, in completion order.
  std::vector<std::pair<long, bool>> SendResults() const;
  size_t HeartbeatRequests() const;
  // Sends every heartbeat request on as a quote frame of type 10000.
  void AnswerHeartbeats(bool on) { answer_heartbeats_.store(on); }

 private:
  std::atomic<int64_t> now_{kStartTime};
  std::atomic<bool> answer_heartbeats_{false};
  netfw::IoWorker worker_;
  netfw::connection::ConnectionManager manager_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<long, std::vector<int>> statuses_;
  std::vector<std::string> frames_;
  std::vector<std::pair<long, bool>> sends_;
  size_t heartbeats_ = 0;
};

}  // namespace qrvl_testing
