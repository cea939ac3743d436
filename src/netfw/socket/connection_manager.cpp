/*
 * Keeps a table of connections by id and gives callers an id-based way to open, configure, dial,
 * send on and close them. Most calls look the id up under the table lock, let go of the lock and
 * forward to the connection, reporting an unknown id as failure. A timer started by Init walks the
 * table at a set interval, redialling dropped links and running the idle checks on open ones.
 * Callers go through Init, then Open for an id, then the callback setters, then Connected. The
 * table and the active flag are shared between calling threads and the timer handler.
 */
#include "src/netfw/socket/connection_manager.h"

#include <mutex>
#include <vector>

#include "src/netfw/util/netfw_log.h"

// Adjacent string literals are joined, so MGR_FN("Init") becomes the single literal
// "netfw::connection::ConnectionManager::Init"; the argument must therefore be a literal, not a
// variable.
#define MGR_FN(name) "netfw::connection::ConnectionManager::" name

namespace netfw::connection {

ConnectionManager::ConnectionManager(ConnectionManagerOptions options) : options_(std::move(options)) {}

// Clears only the flag that a pending timer handler looks at through its own shared copy of the
// state. Closing the connections and cancelling the timer is done by UnInit.
ConnectionManager::~ConnectionManager() { check_state_->active.store(false); }

// The worker is kept as a plain pointer and passed to each new connection, so it has to outlive
// them. The first walk runs right here on the calling thread; later ones come from the timer.
bool ConnectionManager::Init(IoWorker* worker) {
  NETFW_LOG(kInfo, MGR_FN("Init"), "|beg");
  if (worker == nullptr) return false;
  worker_ = worker;
  timer_ = std::make_shared<boost::asio::steady_timer>(worker->context());
  // Must be set before the first check, because CheckConnection arms the timer only while the flag
  // is true.
  check_state_->active.store(true);
  CheckConnection(boost::system::error_code());
  NETFW_LOG(kInfo, MGR_FN("Init"), "|end");
  return true;
}

bool ConnectionManager::UnInit() {
  NETFW_LOG(kInfo, MGR_FN("UnInit"), "|beg");
  // Cleared before the cancel so that both cases are covered: a walk still running sees false and
  // skips ArmTimer, and a timer armed just before is caught by the cancel.
  check_state_->active.store(false);
  if (timer_ && worker_) {
    // Cancel on the worker so that a walk in progress cannot re-arm behind us.
    std::shared_ptr<boost::asio::steady_timer> timer = timer_;
    worker_->RunAndWait([timer] { timer->cancel(); });
  }
  Clear();
  NETFW_LOG(kInfo, MGR_FN("UnInit"), "|end");
  return true;
}

void ConnectionManager::Clear() {
  NETFW_LOG(kInfo, MGR_FN("Clear"), "|beg");
  std::vector<long> ids;
  {
    std::shared_lock<std::shared_mutex> lock(table_mutex_);
    // Only ids are copied, because Close takes the table lock exclusively; calling it while this
    // shared lock is held would deadlock.
    for (const auto& entry : table_) ids.push_back(entry.first);
  }
  for (long id : ids) {
    NETFW_LOG(kInfo, MGR_FN("Clear"), "|close conn. id=" << id);
    Close(id);
  }
  {
    std::unique_lock<std::shared_mutex> lock(table_mutex_);
    table_.clear();
  }
  NETFW_LOG(kInfo, MGR_FN("Clear"), "|end");
}

void ConnectionManager::ArmTimer() {
  std::shared_ptr<CheckState> state = check_state_;
  timer_->expires_after(options_.check_interval);
  // The handler holds its own references to the state and the timer, so both outlive the manager
  // if it goes first. It uses this only after the error and flag checks have passed.
  timer_->async_wait([this, state, timer = timer_](const boost::system::error_code& ec) {
    if (ec) {
      // The manager may be gone after a cancellation: log only, touch nothing of it.
      NETFW_LOG(kDebug, MGR_FN("CheckConnection"), "|error=" << ec.message());
      NETFW_LOG(kError, MGR_FN("CheckConnection"), ec.message());
      return;
    }
    // A timer that expired just before the cancel still delivers its handler without an error, so
    // the flag is what stops that late walk.
    if (!state->active.load()) return;
    CheckConnection(ec);
  });
}

void ConnectionManager::CheckConnection(const boost::system::error_code& error) {
  NETFW_LOG(kDebug, MGR_FN("CheckConnection"), "|error=" << error.message());
  if (error) {
    NETFW_LOG(kError, MGR_FN("CheckConnection"), error.message());
    return;
  }
  try {
    Walk();
    // Armed after the walk, so timed walks do not overlap and the interval counts from the end of
    // one. With a 5 s interval and a walk of 1 s, walks start about 6 s apart.
    if (check_state_->active.load()) ArmTimer();
  } catch (const std::exception& e) {
    NETFW_LOG(kError, MGR_FN("CheckConnection"), "|exp:" << e.what());
  }
}

// Does one walk on the caller's thread, leaving the timer alone and ignoring the active flag.
void ConnectionManager::RunCheckOnce() { Walk(); }

void ConnectionManager::Walk() {
  // The connections are called with no lock held, so that whatever they call back into (the
  // manager itself included) cannot deadlock against the table.
  std::vector<std::pair<long, std::shared_ptr<Connection>>> connections;
  {
    std::shared_lock<std::shared_mutex> lock(table_mutex_);
    // Copying the shared pointers keeps each connection alive for the whole walk, even if another
    // thread closes it meanwhile.
    connections.assign(table_.begin(), table_.end());
  }
  for (const auto& entry : connections) {
    Connection& connection = *entry.second;
    // Already true while a lookup or dial is under way, so a slow dial is not started a second
    // time by the next tick.
    if (!connection.IsSocketOpen()) {
      if (connection.IsAutoReconnect()) {
        // The connection itself decides whether the counter still allows a dial; the log line
        // below is written either way.
        connection.ReConnect();
        NETFW_LOG(kWarn, MGR_FN("CheckConnection"),
                  "|reconnect, conn_id=" << entry.first << ", addr=" << connection.GetServerAddr());
      } else {
        NETFW_LOG(kWarn, MGR_FN("CheckConnection"),
                  "|reconnect Disable, conn_id=" << entry.first << ", addr=" << connection.GetServerAddr());
      }
    } else {
      // The silence check goes first, so a dead link is considered for dropping before a heartbeat
      // is asked for on it.
      connection.CheckServerStatus();
      connection.SendHeartBeat();
    }
  }
}

// Fails until Init has supplied a worker. The id comes from the connection itself, and conn_id
// must not be null, which Open checks.
bool ConnectionManager::CreateConnection(long* conn_id) {
  if (worker_ == nullptr) return false;
  std::shared_ptr<Connection> connection = Connection::Create(worker_, options_.connection);
  std::unique_lock<std::shared_mutex> lock(table_mutex_);
  table_[connection->GetConnId()] = connection;
  *conn_id = connection->GetConnId();
  return true;
}

// Returns a shared pointer, so the caller can use the connection after the lock is gone and even
// after another thread has removed it. Null means the id is unknown.
std::shared_ptr<Connection> ConnectionManager::GetConnection(long conn_id) {
  NETFW_LOG(kDebug, MGR_FN("GetConnection"), "|id=" << conn_id);
  std::shared_ptr<Connection> found;
  {
    std::shared_lock<std::shared_mutex> lock(table_mutex_);
    auto it = table_.find(conn_id);
    if (it != table_.end()) found = it->second;
  }
  if (!found) NETFW_LOG(kWarn, MGR_FN("GetConnection"), "|not found. id=" << conn_id);
  return found;
}

// Lookup and erase happen under one exclusive lock, so when two threads close the same id only one
// gets the connection and the other gets null.
std::shared_ptr<Connection> ConnectionManager::ReleaseConnection(long conn_id) {
  NETFW_LOG(kInfo, MGR_FN("ReleaseConnection"), "|id=" << conn_id);
  std::unique_lock<std::shared_mutex> lock(table_mutex_);
  auto it = table_.find(conn_id);
  if (it == table_.end()) return nullptr;
  // Moved out before the erase, which would otherwise drop the table's reference along with the
  // entry.
  std::shared_ptr<Connection> connection = std::move(it->second);
  table_.erase(it);
  return connection;
}

// Looks only for a colon: "host:80" passes and "host" fails, but ":" passes too, so the host and
// port themselves are not checked here.
bool ConnectionManager::IsAddrValid(const char* addr) {
  if (addr == nullptr) return false;
  const std::string text = addr;
  // Runs of colons count as one separator, so any colon gives two pieces.
  if (text.find(':') == std::string::npos) {
    NETFW_LOG(kError, MGR_FN("IsAddrValid"), "|wrong addr format. addr=" << text);
    return false;
  }
  return true;
}

bool ConnectionManager::Open(long* conn_id) {
  if (conn_id == nullptr) {
    NETFW_LOG(kError, MGR_FN("Open"), "|invalid args");
    return false;
  }
  if (!CreateConnection(conn_id)) {
    NETFW_LOG(kError, MGR_FN("Open"), "|create connection fail");
    return false;
  }
  NETFW_LOG(kInfo, MGR_FN("Open"), "|conn_id=" << *conn_id);
  return true;
}

// As with the other three callback setters, call it after Open and before the first Connected,
// since the connection does not expect callbacks to change once started.
bool ConnectionManager::SetRecvDataCallback(long conn_id, RecvDataCallback cb) {
  NETFW_LOG(kInfo, MGR_FN("SetRecvDataCallback"), "|conn_id=" << conn_id);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetRecvDataCallback"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetRecvDataCallback(std::move(cb));
  return true;
}

bool ConnectionManager::SetSendDataCallback(long conn_id, SendDataCallback cb) {
  NETFW_LOG(kInfo, MGR_FN("SetSendDataCallback"), "|conn_id=" << conn_id);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetSendDataCallback"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetSendDataCallback(std::move(cb));
  return true;
}

bool ConnectionManager::SetConnStatusChangeCallback(long conn_id, ConnStatusCallback cb) {
  NETFW_LOG(kInfo, MGR_FN("SetConnStatusChangeCallback"), "|conn_id=" << conn_id);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetConnStatusChangeCallback"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetConnStatusCallback(std::move(cb));
  return true;
}

bool ConnectionManager::SetHeartbeatCallback(long conn_id, HeartbeatCallback cb) {
  NETFW_LOG(kInfo, MGR_FN("SetHeartbeatCallback"), "|conn_id=" << conn_id);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetHeartbeatCallback"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetHeartbeatCallback(std::move(cb));
  return true;
}

bool ConnectionManager::Connected(long conn_id, const char* addr) {
  // Comes before the log line because streaming a null char pointer is undefined.
  if (!IsAddrValid(addr)) {
    NETFW_LOG(kError, MGR_FN("Connected"), "|invalid args, conn_id=" << conn_id);
    return false;
  }
  NETFW_LOG(kInfo, MGR_FN("Connected"), "|conn_id=" << conn_id << ", addr=" << addr);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("Connected"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  // Stored before Start, since the dial posted there needs the address. A true result means the
  // dial was requested, not that the link is up; the status callback reports that.
  connection->SetServerAddr(addr);
  connection->Start();
  return true;
}

// Returns the request id, or -1 for empty input, an unknown id or a refusal by the connection, for
// instance when its backlog is too large.
long ConnectionManager::Send(long conn_id, const char* data, unsigned int len) {
  if (data == nullptr || len == 0) {
    NETFW_LOG(kError, MGR_FN("Send"), "|invalid args. conn_id=" << conn_id);
    return -1;
  }
  NETFW_LOG(kDebug, MGR_FN("Send"), "|conn_id=" << conn_id << ", buff_len=" << len);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("Send"), "|not found. conn_id=" << conn_id);
    return -1;
  }
  return connection->Send(data, len);
}

long ConnectionManager::DirectSend(long conn_id, const char* data, unsigned int len) {
  if (data == nullptr || len == 0) {
    NETFW_LOG(kError, MGR_FN("DirectSend"), "|invalid args. conn_id=" << conn_id);
    return -1;
  }
  NETFW_LOG(kDebug, MGR_FN("DirectSend"), "|conn_id=" << conn_id << ", buff_len=" << len);
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("DirectSend"), "|not found. conn_id=" << conn_id);
    return -1;
  }
  return connection->DirectSend(data, len);
}

// Leaves the connection in the table, so the id stays valid and a later walk may redial if
// auto-reconnect is still on. Close is the call that ends it for good.
void ConnectionManager::DisConn(long conn_id) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("DisConn"), "|not found. conn_id=" << conn_id);
    return;
  }
  connection->DisConn();
}

bool ConnectionManager::Close(long conn_id) {
  NETFW_LOG(kInfo, MGR_FN("Close"), "|conn_id=" << conn_id);
  auto connection = ReleaseConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("Close"), "|release connection. conn_id=" << conn_id);
    return false;
  }
  // Runs after the entry has left the table and with no lock held. Closing can wait for the worker
  // thread, and a walk there needs the same lock; a status callback that looks the id up now finds
  // nothing.
  connection->Close();
  return true;
}

bool ConnectionManager::SetAutoReconnect(long conn_id, bool on) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetAutoReconnect"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetAutoReconnect(on);
  return true;
}

// The walk calls SendHeartBeat whatever this flag says; honouring it is left to the connection.
bool ConnectionManager::EnableHeartBeat(long conn_id, bool on) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("EnableHeartBeat"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->EnableHeartBeat(on);
  return true;
}

void ConnectionManager::SetProxyInfo(long conn_id, enum_ProxyType type, const char* addr, const char* user,
                                     const char* pwd) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetProxyInfo"), "|get connection fail. conn_id=" << conn_id);
    return;
  }
  connection->SetProxyInfo(type, addr, user, pwd);
}

// Stricter than the open test used by the walk, which is also true during a dial. An unknown id
// gives false as well.
bool ConnectionManager::IsConnConnected(long conn_id) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("IsConnConnected"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  return connection->GetStatus() == CONN_STATUS_CONNECTED;
}

// Neither dials nor drops anything: it stores the address and zeroes the counter, so a link that
// is down with auto-reconnect on gets a fresh set of attempts from the next walk.
bool ConnectionManager::RefreshConnect(long conn_id, const char* addr) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("RefreshConnect"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  // Building a std::string from null is undefined, so null becomes an empty address.
  connection->SetServerAddr(addr ? addr : "");
  connection->SetReconnectTimes(0);
  return true;
}

bool ConnectionManager::IsMaxReconnectTimes(long conn_id) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("IsMaxReconnectTimes"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  return connection->GetReconnectTimes() == kMaxReconnectCounter;
}

// The value is stored unchecked: 0 gives back the full allowance, while kMaxReconnectCounter makes
// IsMaxReconnectTimes true at once.
bool ConnectionManager::SetReconnectTimes(long conn_id, int times) {
  auto connection = GetConnection(conn_id);
  if (!connection) {
    NETFW_LOG(kError, MGR_FN("SetReconnectTimes"), "|get connection fail. conn_id=" << conn_id);
    return false;
  }
  connection->SetReconnectTimes(times);
  return true;
}

}  // namespace netfw::connection
