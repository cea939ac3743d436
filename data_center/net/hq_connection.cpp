/*
 * Keeps one quote-server connection going and moves its frames to the worker thread. Start opens a
 * connection id, installs callbacks and dials; the framework's status reports then drive the rest:
 * a connect leads to the login and its deadline, a loss to the choice of the next server. Received
 * frames are charged to a backlog counter and posted to the worker, which drops those whose
 * connection id or link id is out of date. Delayed deadline checks test the same two ids, so
 * timers need no cancelling. The address fields share mutex_, which is released before calls into
 * the framework or a listener.
 */
#include "data_center/net/hq_connection.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <random>

#include "data_center/async_task_manager.h"
#include "data_center/hq_settings.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/weighted_pick.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/netfw_factory.h"
#include "src/netfw/socket/connection_manager_interface.h"
#include "src/netfw/socket/frame_format.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace net {

namespace {

// Splits at the first colon: "host:8000" gives host "host" and port 8000. Without a colon the
// whole text becomes the host and the port is 0; atoi also yields 0 for a port that does not start
// with a number.
structs::ServerAddrInfo SplitAddress(const std::string& address, const std::string& name) {
  structs::ServerAddrInfo info;
  const size_t colon = address.find(':');
  info.host = address.substr(0, colon);
  info.port = colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
  info.name = name;
  return info;
}

// The engine is seeded once, on the first call, and the mutex is needed because each draw changes
// its state. The remainder by 32768 gives 0 to 32767, the range that Hooks::random promises.
int TimeSeededRandom() {
  static std::mutex mutex;
  static std::minstd_rand engine(static_cast<unsigned>(std::time(nullptr)));
  std::lock_guard<std::mutex> lock(mutex);
  return static_cast<int>(engine() % 32768u);
}

}  // namespace

// The shared_ptr lives on the heap and is not deleted, so no static destructor closes the
// connection at process exit. Closing is left to the reset registered below.
HqConnection* HqConnection::GetInstance() {
  // The process keeps its reference to the end; posted frame tasks hold their own.
  static std::shared_ptr<HqConnection>* instance = new std::shared_ptr<HqConnection>(Create());
  return instance->get();
}

// Stops the connection but keeps the object, so pointers from GetInstance stay valid. If nothing
// was created before, this creates an idle instance, whose Stop returns at once because its id is
// -1.
QRVL_SINGLETON_RESET("HqConnection", platform::ResetLayer::kService,
                     [] { HqConnection::GetInstance()->Stop(); });

std::shared_ptr<HqConnection> HqConnection::Create() { return Create(Hooks()); }

// Instances must be owned by a shared_ptr: the callbacks and timers use weak_from_this and the
// frame tasks shared_from_this. The constructor is private, which also rules out make_shared here.
std::shared_ptr<HqConnection> HqConnection::Create(Hooks hooks) {
  return std::shared_ptr<HqConnection>(new HqConnection(std::move(hooks)));
}

// Only empty hooks get a default, so a caller may replace some and keep the others. The builder's
// sender captures a plain this, which is sound because the builder is a member and ends with the
// object.
HqConnection::HqConnection(Hooks hooks)
    : hooks_(std::move(hooks)),
      builder_([this](const char* bytes, unsigned length) { return DirectSend(bytes, length); }) {
  // The manager is looked up at each use and not stored, since it may still be null when this
  // object is created. Callers therefore test the result of Manager() each time.
  if (!hooks_.connection_manager) {
    hooks_.connection_manager = [] { return netfw::GetNetfwFactory()->GetConnectionManager(); };
  }
  if (!hooks_.on_status) {
    hooks_.on_status = [](const structs::NetStatus& status) { DeliverAnswer<answers::NetStatus>(status); };
  }
  if (!hooks_.post_to_worker) {
    hooks_.post_to_worker = [](std::function<void()> work) {
      return AsyncTaskManager::GetInstance()->PostWorkerTask(async_task::NewFunctionTask(std::move(work)));
    };
  }
  if (!hooks_.dispatch) hooks_.dispatch = &DispatchByMsgType;
  if (!hooks_.random) hooks_.random = &TimeSeededRandom;
  if (!hooks_.post_delayed_to_worker) {
    hooks_.post_delayed_to_worker = [](std::function<void()> work, int64_t delay_ms) {
      return AsyncTaskManager::GetInstance()->PostWorkerDelayedTask(async_task::NewFunctionTask(std::move(work)),
                                                                    delay_ms);
    };
  }
  if (!hooks_.progress_deadline) {
    hooks_.progress_deadline = [] {
      return std::chrono::milliseconds(2 * netfw::connection::kHeartbeatAfterSeconds * 1000);
    };
  }
  if (!hooks_.now_ms) {
    hooks_.now_ms = [] {
      return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    };
  }
  // The setting is read again whenever a login deadline is armed, so a changed value applies from
  // the next connect report.
  if (!hooks_.login_deadline) {
    hooks_.login_deadline = [] { return std::chrono::milliseconds(ReadLoginDeadlineSeconds(ServerIniPath()) * 1000); };
  }
}

// By now the last shared_ptr is gone, so weak.lock() fails in the installed callbacks: a report
// made while this Stop closes the connection no longer reaches the object or its listeners.
HqConnection::~HqConnection() { Stop(); }

netfw::IConnectionManager* HqConnection::Manager() const { return hooks_.connection_manager(); }

std::string HqConnection::current_address() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currAddr_;
}

std::string HqConnection::current_name() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return currName_;
}

std::pair<std::vector<structs::ServerAddrInfo>, std::vector<structs::ServerAddrInfo>>
HqConnection::reconnect_lists() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {addrList1_, addrList2_};
}

// True means that the dial was begun or that this address is already connected; it does not mean
// that a new connect has succeeded. False means there is no manager, or Open or the dial was
// refused.
bool HqConnection::Start(const std::string& address, const std::string& name,
                         const structs::ProxyInfo& proxy) {
  {
    std::string current = current_address();
    if (connected() && current == address) {
      fw::log::LogWarning("HqConnection::Start|has connected. conn_id=%d, addr=%s", conn_id(), current);
      return true;
    }
  }
  // A connection that is open (connected or still dialling) is closed first, so that the
  // manager never holds two quote connections.
  if (conn_id() != -1) Stop();

  netfw::IConnectionManager* manager = Manager();
  if (!manager) return false;
  long id = -1;
  if (!manager->Open(&id)) return false;
  // The link advances before the id is published with release, so a thread that reads the new id
  // also sees a link id newer than that of the previous connection.
  link_.fetch_add(1, std::memory_order_acq_rel);
  connId_.store(id, std::memory_order_release);

  // Callbacks hold a weak reference: the framework then does not keep the object alive, and a
  // callback that comes after its end does nothing. They are installed before the dial so that no
  // early report is missed.
  std::weak_ptr<HqConnection> weak = weak_from_this();
  manager->SetConnStatusChangeCallback(id, [weak](long conn, netfw::enum_ConnStatus status) {
    if (auto self = weak.lock()) self->ConnStatusChangedCallback(conn, status);
  });
  manager->SetRecvDataCallback(id, [weak](long conn, const char* data, unsigned int length) {
    if (auto self = weak.lock()) self->RecvDataCallback(conn, data, length);
  });
  manager->SetSendDataCallback(id, [](long, long, bool) {});
  manager->SetHeartbeatCallback(id, [weak](long conn) {
    if (auto self = weak.lock()) self->HeartbeatCallback(conn);
  });
  // Every quote connection is redialled by the framework after a loss, not only the first of
  // the process: the windows rely on getting "connected" again after an outage.
  manager->SetAutoReconnect(id, true);

  // Type 0 stands for a direct connection, for which no proxy is set. The proxy has to be in place
  // before Connected starts the dial.
  if (proxy.type != 0) {
    char proxy_addr[64];
    std::snprintf(proxy_addr, sizeof(proxy_addr), "%s:%d", proxy.ip.c_str(), proxy.port);
    // The proxy password is never logged.
    fw::log::LogInfo(
        "HqConnection::Start|connected. set proxyInfo |conn_id=%d, proxyAddr=%s, |proxyType = %d,|proxyUser=%s",
        id, proxy_addr, proxy.type, proxy.user);
    manager->SetProxyInfo(id, static_cast<netfw::enum_ProxyType>(proxy.type), proxy_addr,
                          proxy.user.c_str(), proxy.pwd.c_str());
  }
  {
    // Set before the dial so that a status report racing the return of Connected names it.
    std::lock_guard<std::mutex> lock(mutex_);
    currAddr_ = address;
    currName_ = name;
    AddTried(address, name);
  }
  // After a refused dial the id and address stay set. The next Start finds the id different from
  // -1 and closes that connection before it opens another.
  if (!manager->Connected(id, address.c_str())) return false;
  fw::log::LogInfo("HqConnection::Start|connected. conn_id=%d, addr=%s", id, address);
  return true;
}

// Returns true when nothing is open. Without a manager it returns false before changing anything,
// so it can be called again later; a refused Close is only logged, and the local state is cleared
// all the same.
bool HqConnection::Stop() {
  const long id = conn_id();
  if (id == -1) return true;
  fw::log::LogError("HqConnection::Stop|start conn_id=%d, curr_addr=%s", id, current_address());
  netfw::IConnectionManager* manager = Manager();
  if (!manager) return false;
  // The id is forgotten before Close, so that frames already posted for it are dropped by the
  // worker and the status report that Close makes does not redial.
  connId_.store(-1, std::memory_order_release);
  link_.fetch_add(1, std::memory_order_acq_rel);
  if (!manager->Close(id)) {
    fw::log::LogError("HqConnection::Stop|close fail. conn_id=%d, curr_addr=%s", id, current_address());
  }
  {
    // Cleared after Close, so that a status report made during Close still finds an address to
    // name. Emptying the tried list lets the next Start choose among all servers again.
    std::lock_guard<std::mutex> lock(mutex_);
    currAddr_.clear();
    currName_.clear();
    haveConnectedAddrList_.clear();
  }
  fw::log::LogInfo("HqConnection::Stop|has stopped");
  return true;
}

// Replaces both lists as a whole. The running connection is not touched and the tried list is
// kept; the new entries count from the next loss on.
void HqConnection::SetReconnectAddrList(const std::vector<structs::ServerAddrInfo>& first,
                                        const std::vector<structs::ServerAddrInfo>& second) {
  std::lock_guard<std::mutex> lock(mutex_);
  addrList1_ = first;
  addrList2_ = second;
}

// The frame builder sends through this function. The connection id is read at the moment of
// sending, so after a restart frames go to the new connection without any change to the builder.
bool HqConnection::DirectSend(const char* bytes, unsigned length) {
  netfw::IConnectionManager* manager = Manager();
  if (!manager) {
    fw::log::LogInfo("HqConnection::DirectSend|GetConnectionManager fail");
    return false;
  }
  return manager->DirectSend(conn_id(), bytes, length) != -1;
}

// Runs the work that belongs to a status before passing the status on. Listeners thus hear of a
// connect after the login attempt, and of a loss after the next dial was requested.
void HqConnection::ConnStatusChangedCallback(long conn_id, netfw::enum_ConnStatus status) {
  fw::log::LogInfo("HqConnection::ConnStatusChangedCallback|conn_id=%d, succ=%d", conn_id,
                   static_cast<int>(status));
  // Stored before the switch because the connected branch reads connected() again: a loss reported
  // from another thread in the meantime then suppresses the login.
  connected_.store(status == netfw::CONN_STATUS_CONNECTED, std::memory_order_release);
  // Every report starts a new link: frames still queued from the one before are dropped
  // unread, whatever the next server is.
  link_.fetch_add(1, std::memory_order_acq_rel);
  structs::NetStatus net;
  switch (status) {
    case netfw::CONN_STATUS_CONNECTED: {
      net.eNetStatusCode = structs::kNetConnected;
      DealAfterConnected(conn_id);
      // Log in (which empties the counts) and ask for the trade date before anyone hears of
      // the connection.
      if (!connected()) {
        fw::log::LogWarning("[datacenter::net::HQ_GetHQLogin] Net disconnect!");
      } else {
        // Takes one number from the shared counter without using it; the login frame itself
        // carries the fixed request id 1.
        NextRequestId();
        builder_.GetHQLogin(structs::GetUserLogin_req());
      }
      // Has to follow GetHQLogin, so that the login is the first frame the builder sends on the
      // new link.
      builder_.RequestGlobalInfo();
      ArmLoginDeadline(conn_id);
      break;
    }
    case netfw::CONN_STATUS_CONNECTING:
      net.eNetStatusCode = structs::kNetConnecting;
      break;
    case netfw::CONN_STATUS_DISCONNECTED:
      net.eNetStatusCode = structs::kNetLost;
      ConnectNextAddr(conn_id);
      break;
    default:
      // Other statuses have already advanced the link and updated connected_, but listeners are
      // not told of them.
      return;
  }
  {
    // Read after the switch, so a loss report carries the address chosen by ConnectNextAddr: if A
    // was lost and B is being dialled, listeners see kNetLost with B. When the redial was refused,
    // the old address is still there.
    std::lock_guard<std::mutex> lock(mutex_);
    net.sAddress = currAddr_;
    net.sServerName = currName_;
  }
  hooks_.on_status(net);
}

// A successful connect ends the round of attempts. With the tried list empty, the next loss may
// choose any listed server, including the one that was just lost. A failure to reset the reconnect
// count is logged and the connection carries on.
void HqConnection::DealAfterConnected(long conn_id) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    haveConnectedAddrList_.clear();
  }
  netfw::IConnectionManager* manager = Manager();
  if (!manager) {
    fw::log::LogError("HqConnection::DealAfterConnected|GetConnectionManager fail");
    return;
  }
  if (!manager->SetReconnectTimes(conn_id, 0)) {
    fw::log::LogError("HqConnection::DealAfterConnected|SetReconnectTimes fail");
  }
}

// Moves the same connection id to another server. Suppose the first list holds A and B, the second
// is empty, and Start dialled A: a loss leads to B, and a further loss without a connect in
// between finds nothing untried and dials B again.
void HqConnection::ConnectNextAddr(long conn_id) {
  netfw::IConnectionManager* manager = Manager();
  if (!manager) {
    fw::log::LogError("HqConnection::ConnectNextAddr|GetConnectionManager fail");
    return;
  }
  std::string address, name;
  GetNextAddr(&address, &name);
  // An entry needs a name as well as an address to be dialled; if either is empty, the current
  // server is used again.
  if (address.empty() || name.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    address = currAddr_;
    name = currName_;
  }
  // Called without the lock. The new address is recorded only when the framework accepts it, so
  // after a refusal the candidate stays untried and can be picked again.
  if (manager->RefreshConnect(conn_id, address.c_str())) {
    std::lock_guard<std::mutex> lock(mutex_);
    currAddr_ = address;
    currName_ = name;
    AddTried(address, name);
  } else {
    fw::log::LogError("HqConnection::ConnectNextAddr|RefreshConnect fail. conn_id=%d, curr_addr=%s",
                      conn_id, address);
  }
}

// Adds an address once per round, however often it is redialled. An empty address is ignored.
void HqConnection::AddTried(const std::string& address, const std::string& name) {
  if (address.empty()) return;
  const structs::ServerAddrInfo info = SplitAddress(address, name);
  for (const auto& tried : haveConnectedAddrList_)
    if (tried.SameAddress(info)) return;
  haveConnectedAddrList_.push_back(info);
}

// Makes a weighted random choice among the servers not yet tried. Weights 3, 0 and 5 count as 3, 1
// and 5, which gives the running totals 3, 4, 9 and a draw from 0 to 8. Both results stay empty
// when no server is left, which ConnectNextAddr takes as a sign to redial the current one.
void HqConnection::GetNextAddr(std::string* address, std::string* name) {
  address->clear();
  name->clear();
  std::lock_guard<std::mutex> lock(mutex_);
  // These pointers refer to entries of the two lists, so they are valid only while mutex_ is held;
  // the chosen host and name are copied out before it is released.
  std::vector<const structs::ServerAddrInfo*> candidates;
  std::vector<int64_t> totals;
  int64_t total = 0;
  auto collect = [&](const std::vector<structs::ServerAddrInfo>& list) {
    for (const auto& entry : list) {
      bool tried = false;
      for (const auto& t : haveConnectedAddrList_) tried = tried || t.SameAddress(entry);
      if (tried) continue;
      total += entry.weight < 1 ? 1 : entry.weight;  // a weight below 1 would make no total
      totals.push_back(total);
      candidates.push_back(&entry);
    }
  };
  collect(addrList1_);
  // The second list is a reserve: it is consulted only once every entry of the first has been
  // tried in this round.
  if (candidates.empty()) {
    fw::log::LogInfo("HqConnection::GetNextAddr|haveConnectedAddrList size:%d",
                     static_cast<int64_t>(haveConnectedAddrList_.size()));
    collect(addrList2_);
  }
  // Also protects the next line, where a total of 0 would mean a division by zero.
  if (candidates.empty()) return;
  const int64_t r = hooks_.random() % total;
  const size_t pick = PickByRunningTotal(totals, r);
  char buf[300];
  std::snprintf(buf, sizeof(buf), "%s:%d", candidates[pick]->host.c_str(), candidates[pick]->port);
  *address = buf;
  *name = candidates[pick]->name;
}

// A heartbeat for a replaced connection is dropped; it would otherwise go out on the current one,
// because DirectSend looks up the id itself.
void HqConnection::HeartbeatCallback(long conn_id) {
  if (conn_id != this->conn_id()) return;
  builder_.SendHeartbeat(NextRequestId());
}

namespace {

// Gives a frame task's bytes back to the backlog when the task is run or deleted unrun.
// Each queued frame counts its bytes and this much more: the copy, the task and its closure
// cost about as much again, and a flood of small frames must not slip past the budget.
constexpr size_t kQueuedFrameCost = 256;

// Copying is disabled because each copy would subtract the same bytes again. The counter is held
// by shared_ptr, so it stays valid for as long as a queued task refers to it.
class BacklogShare {
 public:
  BacklogShare(std::shared_ptr<std::atomic<size_t>> backlog, size_t bytes)
      : backlog_(std::move(backlog)), bytes_(bytes) {}
  BacklogShare(const BacklogShare&) = delete;
  BacklogShare& operator=(const BacklogShare&) = delete;
  ~BacklogShare() { backlog_->fetch_sub(bytes_, std::memory_order_acq_rel); }

 private:
  std::shared_ptr<std::atomic<size_t>> backlog_;
  size_t bytes_;
};

// The message type lies 4 bytes into the frame head, as in the frames SendFrame builds. The length
// is tested first so that a short buffer is not read past its end.
bool IsLoginAnswer(const char* data, unsigned length) {
  return length >= netfw::frame::kHeadLength && netfw::frame::GetInt32Le(data + 4) == HQ_MSG_LOGIN;
}

}  // namespace

// Does little on the network thread: charge the frame, note its time, copy it and post it.
// Decoding happens in HandleRecvDataWrapper on the worker.
void HqConnection::RecvDataCallback(long conn_id, const char* data, unsigned length) {
  if (conn_id != this->conn_id()) return;
  if (!data || length == 0) {
    fw::log::LogError("HqConnection::HandleRecvData|recv data empty. data is NULL or length = 0");
    return;
  }
  // A zero time means that the probe is off; HandleRecvDataWrapper tests for it to choose its
  // path.
  const auto arrived =
      base::latency::TickProbeEnabled() ? base::latency::ProbeClock::now() : base::latency::ProbeClock::time_point{};
  // Taken on arrival and not when the task runs, so that a link change while the frame is queued
  // can be noticed.
  const uint64_t link = link_id();
  const size_t cost = length + kQueuedFrameCost;
  // Adding first and testing the sum afterwards makes concurrent arrivals see each other's share.
  // A 100-byte frame costs 356, so the default budget of 67108864 holds 188508 such frames and the
  // next one exceeds it.
  const size_t queued = backlog_->fetch_add(cost, std::memory_order_acq_rel) + cost;
  if (queued > hooks_.backlog_budget) {
    // Taken back by hand, since no BacklogShare exists yet to do it.
    backlog_->fetch_sub(cost, std::memory_order_acq_rel);
    fw::log::LogError(
        "HqConnection::RecvDataCallback|worker backlog over budget, closing the link. conn_id=%d, queued=%d, "
        "budget=%d, addr=%s",
        conn_id, static_cast<int64_t>(queued), static_cast<int64_t>(hooks_.backlog_budget), current_address());
    DropLink(conn_id);
    return;
  }
  // Has to precede the arming below, so that the progress check measures from this frame and not
  // from one of an earlier link.
  last_frame_ms_.store(hooks_.now_ms(), std::memory_order_release);
  try {
    // Held by shared_ptr because std::function needs a copyable closure: all copies refer to one
    // share, and the bytes return when the last copy goes, whether the task ran or was refused.
    auto share = std::make_shared<BacklogShare>(backlog_, cost);
    // The exchange returns the link that was answered before. Only the first login answer of a
    // link therefore starts the progress timer; a repeated one finds its own link id and does not
    // start a second chain.
    if (IsLoginAnswer(data, length) && login_answered_link_.exchange(link, std::memory_order_acq_rel) != link) {
      ArmProgressDeadline(conn_id, link, hooks_.progress_deadline().count());
    }
    // The task owns a reference, so the connection cannot be destroyed between posting and
    // decoding.
    auto self = shared_from_this();
    std::string frame(data, length);
    hooks_.post_to_worker([self, conn_id, link, share, arrived, frame = std::move(frame)] {
      self->HandleRecvDataWrapper(conn_id, link, frame, arrived);
    });
  } catch (const std::exception&) {
    fw::log::LogError("HqConnection::RecvDataCallback|exp. conn_id=%d", conn_id);
  }
}

// Checks the ids on the worker just before decoding. The connection id changes with Stop and
// Start, while the link id also changes with each redial under the same connection id, so both
// tests are needed.
void HqConnection::HandleRecvDataWrapper(long conn_id, uint64_t link, const std::string& frame,
                                         base::latency::ProbeClock::time_point arrived) {
  static const char* const kWho = "data_center::net::HqConnection::HandleRecvDataWrapper";
  if (conn_id != this->conn_id()) {
    fw::log::LogMessage(__FILE__, __LINE__, kWho, 2)
        << "|conn_id unmatch. new_conn_id=" << conn_id << ", curr_conn_id=" << this->conn_id();
    return;
  }
  // Frames of an ended link are dropped quietly: after a flood there may be many of them.
  if (link != link_id()) return;
  if (frame.empty()) {
    fw::log::LogMessage(__FILE__, __LINE__, kWho, 2) << "|recv data empty";
    return;
  }
  // Whatever a decoder throws ends here, so one bad frame costs only itself and the worker goes on
  // to the next task.
  try {
    if (arrived == base::latency::ProbeClock::time_point{}) {
      hooks_.dispatch(frame);
    } else {
      base::latency::FrameScope probe_frame(arrived);
      hooks_.dispatch(frame);
    }
  } catch (...) {
    fw::log::LogMessage(__FILE__, __LINE__, kWho, 3) << "|exp. conn_id=" << conn_id;
  }
}

// Advancing the link first makes queued frames and pending timers out of date before the framework
// starts closing. The connection id is kept, because the redial after the loss report uses it
// again.
void HqConnection::DropLink(long conn_id) {
  link_.fetch_add(1, std::memory_order_acq_rel);
  netfw::IConnectionManager* manager = Manager();
  if (manager) manager->DisConn(conn_id);
}

// Called after the connect report has advanced the link, so the timer belongs to the new link. A
// deadline of 0 or less turns the check off. The weak reference lets the object go while a timer
// is still pending.
void HqConnection::ArmLoginDeadline(long conn_id) {
  const uint64_t link = link_id();
  const int64_t deadline_ms = hooks_.login_deadline().count();
  if (deadline_ms <= 0) return;
  std::weak_ptr<HqConnection> weak = weak_from_this();
  const bool armed = hooks_.post_delayed_to_worker(
      [weak, conn_id, link, deadline_ms] {
        if (auto self = weak.lock()) self->CheckLoginDeadline(conn_id, link, deadline_ms);
      },
      deadline_ms);
  if (!armed) fw::log::LogError("HqConnection::ArmLoginDeadline|not armed, worker refused. conn_id=%d", conn_id);
}

// Runs once per armed deadline. If it was armed for link 5 and a loss has since moved the link to
// 6, it returns without touching the new link; it also returns when link 5 has had its login
// answer.
void HqConnection::CheckLoginDeadline(long conn_id, uint64_t link, int64_t deadline_ms) {
  if (conn_id != this->conn_id() || link != link_id()) return;
  if (login_answered_link_.load(std::memory_order_acquire) == link) return;
  fw::log::LogError("HqConnection::CheckLoginDeadline|no login answer in %d ms, closing the link. conn_id=%d, addr=%s",
                    deadline_ms, conn_id, current_address());
  DropLink(conn_id);
}

// The delay and the deadline differ: the first check waits a whole deadline, later ones only the
// rest of it. The delay is raised to at least 1 ms, and a deadline of 0 or less ends the checks.
void HqConnection::ArmProgressDeadline(long conn_id, uint64_t link, int64_t delay_ms) {
  const int64_t deadline_ms = hooks_.progress_deadline().count();
  if (deadline_ms <= 0) return;
  std::weak_ptr<HqConnection> weak = weak_from_this();
  const bool armed = hooks_.post_delayed_to_worker(
      [weak, conn_id, link, deadline_ms] {
        if (auto self = weak.lock()) self->CheckProgress(conn_id, link, deadline_ms);
      },
      delay_ms < 1 ? 1 : delay_ms);
  if (!armed) fw::log::LogError("HqConnection::ArmProgressDeadline|not armed, worker refused. conn_id=%d", conn_id);
}

// Keeps one timer per link instead of one per frame. With a deadline of 60000 ms and the last
// frame 45000 ms ago, it arms itself again for 15000 ms, the moment at which the silence would
// reach the deadline. The link is dropped only if no frame has arrived by then.
void HqConnection::CheckProgress(long conn_id, uint64_t link, int64_t deadline_ms) {
  if (conn_id != this->conn_id() || link != link_id()) return;
  const int64_t idle = hooks_.now_ms() - last_frame_ms_.load(std::memory_order_acquire);
  if (idle < deadline_ms) {
    ArmProgressDeadline(conn_id, link, deadline_ms - idle);
    return;
  }
  fw::log::LogError("HqConnection::CheckProgress|no whole frame in %d ms after the login, closing the link. "
                    "conn_id=%d, addr=%s",
                    deadline_ms, conn_id, current_address());
  DropLink(conn_id);
}

}  // namespace net
}  // namespace data_center
