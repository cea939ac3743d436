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
// Received frames are copied on the network thread and decoded on "data_worker_thread"; a frame
// posted for a connection id that has since been replaced is dropped there.
//
// Thread safety: Start, Stop and SetReconnectAddrList run on the caller's thread; the callbacks
// on the framework's I/O thread (the status report of a Close on the closing thread). The
// address fields and lists are guarded by one lock that is held only while they are read or
// written: never across a call into the framework, the frame builder or a listener, so Stop
// (whose Close waits for the I/O thread) cannot deadlock with a status callback. connected()
// and the connection id are atomics.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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
  };

  // The process-wide connection, created on first use.
  static HqConnection* GetInstance();
  static std::shared_ptr<HqConnection> Create(Hooks hooks = {});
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
  HqFrameBuilder& builder() { return builder_; }
  std::string current_address() const;
  std::string current_name() const;
  // Copies of the two reconnect lists, as SetReconnectAddrList left them.
  std::pair<std::vector<structs::ServerAddrInfo>, std::vector<structs::ServerAddrInfo>> reconnect_lists() const;

  // Framework callbacks (public for tests that drive them directly).
  void ConnStatusChangedCallback(long conn_id, netfw::enum_ConnStatus status);
  void RecvDataCallback(long conn_id, const char* data, unsigned length);
  void HeartbeatCallback(long conn_id);
  void HandleRecvDataWrapper(long conn_id, const std::string& frame);

 private:
  explicit HqConnection(Hooks hooks);
  netfw::IConnectionManager* Manager() const;
  void DealAfterConnected(long conn_id);
  void ConnectNextAddr(long conn_id);
  void GetNextAddr(std::string* address, std::string* name);
  void AddTried(const std::string& address, const std::string& name);  // mutex_ held

  Hooks hooks_;
  HqFrameBuilder builder_;
  std::atomic<long> connId_{-1};
  std::atomic<bool> connected_{false};

  mutable std::mutex mutex_;
  std::string currAddr_;
  std::string currName_;
  std::vector<structs::ServerAddrInfo> addrList1_;
  std::vector<structs::ServerAddrInfo> addrList2_;
  std::vector<structs::ServerAddrInfo> haveConnectedAddrList_;
};

}  // namespace net
}  // namespace data_center
