#pragma once
// Keeps the table of the framework's TCP connections by id, forwards each operation to the
// connection, and runs the periodic check (every 3 s by default) that redials closed
// connections, raises heartbeat requests and applies the silence rule.
//
// Thread safety: the interface may be called from any thread, also from inside connection
// callbacks (no lock is held while a connection is called). Init and UnInit run on the thread
// that brings the framework up and down; the check runs on the I/O worker.

#include <chrono>
#include <map>
#include <memory>
#include <shared_mutex>

#include <boost/asio/steady_timer.hpp>

#include "src/netfw/socket/connection_manager_interface.h"
#include "src/netfw/socket/io_worker.h"
#include "src/netfw/socket/connection.h"

namespace netfw::connection {

struct ConnectionManagerOptions {
  std::chrono::milliseconds check_interval{3000};
  ConnectionSettings connection;
};

class ConnectionManager : public IConnectionManager {
 public:
  explicit ConnectionManager(ConnectionManagerOptions options = {});
  ~ConnectionManager() override;

  // REQUIRES: `worker` runs (or will run) and outlives the manager's UnInit.
  bool Init(IoWorker* worker);
  // Stops the check and closes every connection.
  bool UnInit();
  void Clear();

  bool Open(long* conn_id) override;
  bool SetRecvDataCallback(long conn_id, RecvDataCallback cb) override;
  bool SetSendDataCallback(long conn_id, SendDataCallback cb) override;
  bool SetConnStatusChangeCallback(long conn_id, ConnStatusCallback cb) override;
  bool SetHeartbeatCallback(long conn_id, HeartbeatCallback cb) override;
  bool Connected(long conn_id, const char* addr) override;
  long Send(long conn_id, const char* data, unsigned int len) override;
  long DirectSend(long conn_id, const char* data, unsigned int len) override;
  void DisConn(long conn_id) override;
  bool Close(long conn_id) override;
  bool SetAutoReconnect(long conn_id, bool on) override;
  bool EnableHeartBeat(long conn_id, bool on) override;
  void SetProxyInfo(long conn_id, enum_ProxyType type, const char* addr, const char* user,
                    const char* pwd) override;
  bool IsConnConnected(long conn_id) override;
  bool RefreshConnect(long conn_id, const char* addr) override;
  bool IsMaxReconnectTimes(long conn_id) override;
  bool SetReconnectTimes(long conn_id, int times) override;

  std::shared_ptr<Connection> GetConnection(long conn_id);
  std::shared_ptr<Connection> ReleaseConnection(long conn_id);
  bool IsAddrValid(const char* addr);
  // One walk of the check on the calling thread, without re-arming the timer.
  void RunCheckOnce();

 private:
  bool CreateConnection(long* conn_id);
  void CheckConnection(const boost::system::error_code& error);
  void Walk();
  void ArmTimer();

  // Shared with timer completions so that one arriving after UnInit touches nothing else.
  struct CheckState {
    std::atomic<bool> active{false};
  };

  const ConnectionManagerOptions options_;
  IoWorker* worker_ = nullptr;
  std::shared_ptr<boost::asio::steady_timer> timer_;
  std::shared_ptr<CheckState> check_state_ = std::make_shared<CheckState>();
  std::shared_mutex table_mutex_;
  std::map<long, std::shared_ptr<Connection>> table_;
};

}  // namespace netfw::connection
