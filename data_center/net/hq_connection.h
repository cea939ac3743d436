#pragma once
// HqConnection is the client's one TCP connection to a quote server, through the network
// framework's connection manager. It opens and connects it (directly or through a proxy),
// installs the status, receive and heartbeat callbacks, owns the frame builder, and keeps the
// two address lists from which it picks the next server when the connection fails. On every
// established connection it first logs in (which empties the subscription counts) and asks for
// "GlobalInfo.dat", and only then tells the "netStatus" listeners: a listener that registers
// again on "connected" is counted on the new connection exactly once. The quote service does
// not replay subscriptions itself.
//
// Received frames are copied on the network thread and decoded on "data_worker_thread". Each
// link (every dial and redial of the connection) has a link id of its own; a frame posted for a
// connection id or link that has since been replaced is dropped there, before any decoder.
//
// A server cannot exhaust the client: the bytes of frames waiting for the worker are counted,
// and past the backlog budget the link is closed (with a log line) and the next server dialled,
// as for any broken link; the frames it had queued are dropped with it. A server that leaves
// the login unanswered for the login deadline from the connect report (silent, or trickling a
// frame that never completes) is left the same way for the next server, and so is one that,
// once logged in, delivers no whole frame for the progress deadline (a sound server answers the
// heartbeat well within it).
//
// Thread safety: Start, Stop and SetReconnectAddrList run on the caller's thread; the callbacks
// on the framework's I/O thread (the status report of a Close on the closing thread). The
// address fields and lists are guarded by one lock that is held only while they are read or
// written: never across a call into the framework, the frame builder or a listener, so Stop
// (whose Close waits for the I/O thread) cannot deadlock with a status callback. connected()
// and the connection id are atomics.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/latency/tick_probe.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/structs/records.h"
#include "src/netfw/socket/connection_types.h"

namespace netfw {
class IConnectionManager;
}

namespace data_center {
namespace net {

class HqConnection : public std::enable_shared_from_this<HqConnection> {
 public:
  static constexpr size_t kDefaultBacklogBudget = size_t{64} << 20;

  // Seams; every empty member takes the program's own service.
  struct Hooks {
    // Default: the framework root's manager (null until the root is initialised).
    std::function<netfw::IConnectionManager*()> connection_manager;
    // Default: the data center's "netStatus" callback.
    std::function<void(const structs::NetStatus&)> on_status;
    // Runs `work` on the data worker; false when it was refused. Default: AsyncTaskManager.
    std::function<bool(std::function<void()> work)> post_to_worker;
    // Default: DispatchByMsgType.
    std::function<void(const std::string& frame)> dispatch;
    // 0..32767, as the C library's rand; default: seeded with the time in seconds.
    std::function<int()> random;
    // Runs `work` on the data worker after `delay_ms`; false when it was refused. Default:
    // AsyncTaskManager.
    std::function<bool(std::function<void()> work, int64_t delay_ms)> post_delayed_to_worker;
    // The login deadline, read at each connect report. Default: the "hqserver" "logindeadline"
    // setting in seconds (15 when absent).
    std::function<std::chrono::milliseconds()> login_deadline;
    // After the login answer, the longest a link may go without a whole frame. Default: twice
    // the heartbeat interval, 60 s.
    std::function<std::chrono::milliseconds()> progress_deadline;
    // Milliseconds of a monotonic clock; default: std::chrono::steady_clock.
    std::function<int64_t()> now_ms;
    // The most that received frames waiting for the worker may count (see backlog_bytes).
    size_t backlog_budget = kDefaultBacklogBudget;
  };

  // The process-wide connection, created on first use.
  static HqConnection* GetInstance();
  static std::shared_ptr<HqConnection> Create();
  static std::shared_ptr<HqConnection> Create(Hooks hooks);
  ~HqConnection();

  // Opens a connection to `address` (host:port) and starts the connect; the outcome arrives
  // through the status callback. True at once when already connected to that address.
  bool Start(const std::string& address, const std::string& name, const structs::ProxyInfo& proxy);
  // Closes the connection and forgets the current address and the tried list. Do not call it
  // while holding a lock that a "netStatus" listener takes.
  bool Stop();
  void SetReconnectAddrList(const std::vector<structs::ServerAddrInfo>& first,
                            const std::vector<structs::ServerAddrInfo>& second);
  // Hands a whole frame to the framework; false when there is no manager or it refused.
  bool DirectSend(const char* bytes, unsigned length);

  bool connected() const { return connected_.load(std::memory_order_acquire); }
  long conn_id() const { return connId_.load(std::memory_order_acquire); }
  // The id of the current link; a new one at every dial, redial, loss and close.
  uint64_t link_id() const { return link_.load(std::memory_order_acquire); }
  // What the frames posted to the worker and not yet run or dropped count against the budget:
  // their bytes and a fixed cost for each.
  size_t backlog_bytes() const { return backlog_->load(std::memory_order_acquire); }
  HqFrameBuilder& builder() { return builder_; }
  std::string current_address() const;
  std::string current_name() const;
  // Copies of the two reconnect lists, as SetReconnectAddrList left them.
  std::pair<std::vector<structs::ServerAddrInfo>, std::vector<structs::ServerAddrInfo>> reconnect_lists() const;

  // Framework callbacks (public for tests that drive them directly).
  void ConnStatusChangedCallback(long conn_id, netfw::enum_ConnStatus status);
  void RecvDataCallback(long conn_id, const char* data, unsigned length);
  void HeartbeatCallback(long conn_id);
  // |arrived|: when the frame came off the socket, for the tick probe (zero while it is off).
  void HandleRecvDataWrapper(long conn_id, uint64_t link, const std::string& frame,
                             base::latency::ProbeClock::time_point arrived = {});

 private:
  explicit HqConnection(Hooks hooks);
  netfw::IConnectionManager* Manager() const;
  void DealAfterConnected(long conn_id);
  void ConnectNextAddr(long conn_id);
  void GetNextAddr(std::string* address, std::string* name);
  void AddTried(const std::string& address, const std::string& name);  // mutex_ held
  // Ends the current link (its queued frames are dropped) and has the framework close it; the
  // loss report then dials the next server.
  void DropLink(long conn_id);
  void ArmLoginDeadline(long conn_id);
  void CheckLoginDeadline(long conn_id, uint64_t link, int64_t deadline_ms);
  void ArmProgressDeadline(long conn_id, uint64_t link, int64_t delay_ms);
  void CheckProgress(long conn_id, uint64_t link, int64_t deadline_ms);

  Hooks hooks_;
  HqFrameBuilder builder_;
  std::atomic<long> connId_{-1};
  std::atomic<bool> connected_{false};
  std::atomic<uint64_t> link_{1};
  // The last link on which a login answer arrived (0: none).
  std::atomic<uint64_t> login_answered_link_{0};
  // When the last whole frame arrived (now_ms).
  std::atomic<int64_t> last_frame_ms_{0};
  // Shared with the posted frame tasks, which give their bytes back when run or deleted.
  std::shared_ptr<std::atomic<size_t>> backlog_ = std::make_shared<std::atomic<size_t>>(0);

  mutable std::mutex mutex_;
  std::string currAddr_;
  std::string currName_;
  std::vector<structs::ServerAddrInfo> addrList1_;
  std::vector<structs::ServerAddrInfo> addrList2_;
  std::vector<structs::ServerAddrInfo> haveConnectedAddrList_;
};

}  // namespace net
}  // namespace data_center
