/*
 * Drives a connection manager on its own I/O worker and records what the connection callbacks
 * report, so a test can wait for events and read them back. Callbacks append under mutex_ and
 * signal changed_; the waits test the recorded totals, so events from before the call count. Time
 * moves only through the harness clock unless the settings bring their own, and periodic checks
 * run when a test calls Tick.
 */
#include "testing/framed_server/netfw_client_harness.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "src/netfw/socket/frame_format.h"
#include "testing/framed_server/blocking_socket.h"

namespace qrvl_testing {

namespace {

netfw::connection::ConnectionManagerOptions MakeOptions(netfw::connection::ConnectionSettings settings,
                                                        std::atomic<int64_t>* now) {
  netfw::connection::ConnectionManagerOptions options;
  // An hour between checks keeps the manager's own timer out of a normal test, leaving Tick to
  // trigger them.
  options.check_interval = std::chrono::hours(1);
  options.connection = std::move(settings);
  // A clock already in the settings is kept, and AdvanceClock then has no effect on the manager.
  // Otherwise the lambda reads now_ through a pointer, so the harness must outlive the manager's
  // use of it.
  if (!options.connection.clock) options.connection.clock = [now] { return now->load(); };
  return options;
}

}  // namespace

// now_ is declared before manager_ and is therefore initialised before its address is handed over.
// The worker is started before the manager is given it.
NetfwClientHarness::NetfwClientHarness(netfw::connection::ConnectionSettings settings)
    : manager_(MakeOptions(std::move(settings), &now_)) {
  worker_.Start();
  manager_.Init(&worker_);
}

NetfwClientHarness::~NetfwClientHarness() {
  // The manager is taken down while its worker is still running, the reverse of the constructor's
  // order.
  manager_.UnInit();
  worker_.Stop();
}

long NetfwClientHarness::OpenToRawPeer(int* peer) {
  *peer = -1;
  uint16_t port = 0;
  const int listener = ListenLoopback(&port);
  if (listener < 0) return -1;
  // accept blocks, so it gets its own thread while this one starts the connection and waits for
  // its status.
  std::thread acceptor([&] { *peer = ::accept(listener, nullptr, nullptr); });
  const long id = Open();
  const bool connected =
      id >= 0 && manager_.Connected(id, ("127.0.0.1:" + std::to_string(port)).c_str()) &&
      WaitForStatus(id, netfw::CONN_STATUS_CONNECTED);
  if (!connected) ::shutdown(listener, SHUT_RDWR);  // wakes the acceptor
  // The connected status can arrive before accept has returned. The join makes sure *peer is
  // written before it is read below.
  acceptor.join();
  ::close(listener);
  return connected && *peer >= 0 ? id : -1;
}

// The recorders are set before the id is returned, so a caller that connects afterwards misses no
// status change. Frames and send results of all connections share one list each; only statuses are
// kept by id.
long NetfwClientHarness::Open() {
  long id = -1;
  if (!manager_.Open(&id)) return -1;
  manager_.SetRecvDataCallback(id, [this](long, const char* data, unsigned int len) {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.emplace_back(data, len);
    changed_.notify_all();
  });
  manager_.SetSendDataCallback(id, [this](long, long req_id, bool success) {
    std::lock_guard<std::mutex> lock(mutex_);
    sends_.emplace_back(req_id, success);
    changed_.notify_all();
  });
  manager_.SetConnStatusChangeCallback(id, [this](long conn_id, netfw::enum_ConnStatus status) {
    std::lock_guard<std::mutex> lock(mutex_);
    statuses_[conn_id].push_back(status);
    changed_.notify_all();
  });
  manager_.SetHeartbeatCallback(id, [this](long conn_id) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++heartbeats_;
      changed_.notify_all();
    }
    // Answered after the lock is released, because the other recorders take the same non-recursive
    // mutex and a send may lead to one of them.
    if (answer_heartbeats_.load()) {
      const std::string beat = netfw::frame::BuildFrame(10000, std::string(17, '\0'));
      manager_.DirectSend(conn_id, beat.data(), static_cast<unsigned int>(beat.size()));
    }
  });
  return id;
}

void NetfwClientHarness::Tick() {
  manager_.RunCheckOnce();
  Drain();
}

// Steps posted during the second round are not waited for; a longer chain needs another call.
void NetfwClientHarness::Drain() {
  // Twice: steps posted by the first round's steps run in the second.
  worker_.RunAndWait([] {});
  worker_.RunAndWait([] {});
}

// Only the latest status counts. If the connection has already gone from connected to another
// status, waiting for connected runs on until it returns or the timeout ends; WaitForStatusCount
// does not have this limit.
bool NetfwClientHarness::WaitForStatus(long id, netfw::enum_ConnStatus status, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    auto it = statuses_.find(id);
    return it != statuses_.end() && !it->second.empty() && it->second.back() == status;
  });
}

bool NetfwClientHarness::WaitForStatusCount(long id, size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] {
    auto it = statuses_.find(id);
    return it != statuses_.end() && it->second.size() >= count;
  });
}

// An id that has reported nothing gives an empty vector, the same as one that was never opened.
std::vector<int> NetfwClientHarness::Statuses(long id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = statuses_.find(id);
  return it == statuses_.end() ? std::vector<int>() : it->second;
}

bool NetfwClientHarness::WaitForFrames(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
}

std::vector<std::string> NetfwClientHarness::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

bool NetfwClientHarness::WaitForSendResults(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return sends_.size() >= count; });
}

std::vector<std::pair<long, bool>> NetfwClientHarness::SendResults() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sends_;
}

size_t NetfwClientHarness::HeartbeatRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return heartbeats_;
}

}  // namespace qrvl_testing
