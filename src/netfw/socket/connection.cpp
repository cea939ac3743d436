/*
 * Runs one framed TCP connection, dialled directly or through a proxy, on its worker's I/O thread.
 * Connect looks the address up and tries the results in turn; ConnectCallback then starts either
 * receiving or the proxy handshake, and the status becomes CONNECTED once that path is ready. Each
 * dial takes a new number from link_, which later handlers compare to recognise completions of an
 * older link. Other threads may queue sends, which the worker writes one at a time, and settings
 * shared between threads are read and written under settings_mutex_.
 */
#include "src/netfw/socket/connection.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <new>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include "src/netfw/util/address.h"
#include "src/netfw/util/netfw_log.h"

// Joins adjacent string literals, so the argument has to be a literal itself.
#define CONN_FN(name) "netfw::connection::Connection::" name
// Every method that touches the socket, the timers or the worker-thread state starts with this.
#define DCHECK_ON_WORKER() QRVL_DCHECK_CALLED_ON_VALID_THREAD(worker_->thread_checker())

namespace netfw::connection {

using boost::asio::ip::tcp;
using proxy::proxy_struct::enum_ProxyStageType;

namespace {

// Both counters serve the whole process: request ids are drawn from one sequence by all
// connections, so ids on a single connection may have gaps.
std::atomic<int32_t> g_connection_counter{0};
std::atomic<int32_t> g_request_counter{0};
// The first connect completion of the process switches its connection's auto-reconnect on.
std::atomic<bool> g_first_connect{true};

constexpr std::size_t kChunk = 1024;
// Together with the capacity limit below this bounds the idle memory of a connection's free list
// to 64 buffers of 64 KiB, or 4 MiB.
constexpr std::size_t kMaxFreeSendBuffers = 64;
// Larger buffers are freed rather than kept for reuse, so the free list stays small.
constexpr std::size_t kMaxFreeSendBufferCapacity = 64 * 1024;

// Used for figures in log lines, not for allocation. An exact multiple counts one chunk more: a
// sum of 1023 gives 1, a sum of 1024 gives 2.
std::size_t ChunksFor(std::size_t length) { return (length + frame::kHeadLength) / kChunk + 1; }

}  // namespace

// The object has to belong to a shared_ptr from the start, because Start and the asynchronous
// steps call shared_from_this.
std::shared_ptr<Connection> Connection::Create(IoWorker* worker, const ConnectionSettings& settings) {
  return std::shared_ptr<Connection>(new Connection(worker, settings));
}

// The worker is held as a plain pointer and its context drives the socket, the timer and the
// resolver, so it must outlive the connection.
Connection::Connection(IoWorker* worker, const ConnectionSettings& settings)
    : worker_(worker),
      settings_(settings),
      conn_id_(g_connection_counter.fetch_add(1)),
      socket_(worker->context()),
      deadline_(worker->context()),
      resolver_(settings.resolver ? settings.resolver(worker->context()) : CreateSystemResolver(worker->context())),
      reader_(settings.max_body_length) {}

Connection::~Connection() {
  // No step is pending (each holds a reference), so the socket can be closed from here.
  boost::system::error_code ignored;
  socket_.close(ignored);
}

// Whole seconds. The heartbeat and silence rules compare times taken from here, so a clock in the
// settings controls them both.
int64_t Connection::Now() const {
  return settings_.clock ? settings_.clock() : static_cast<int64_t>(std::time(nullptr));
}

std::string Connection::GetServerAddr() const {
  std::lock_guard<std::mutex> lock(settings_mutex_);
  return server_addr_;
}

void Connection::SetServerAddr(const std::string& addr) {
  std::lock_guard<std::mutex> lock(settings_mutex_);
  server_addr_ = addr;
}

std::string Connection::GetConnectAddr() const {
  enum_ProxyType type;
  std::string proxy_addr, server_addr;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    type = proxy_type_;
    proxy_addr = proxy_addr_;
    server_addr = server_addr_;
  }
  // An invalid proxy address does not stop the dial: the server's address is used and the
  // connection is made directly.
  if (type != PROXY_TYPE_NONE && util::IsAddrValid(proxy_addr)) return proxy_addr;
  return server_addr;
}

// True means the dial has been handed to the worker, not that it succeeded; the outcome is
// reported through the status callback.
bool Connection::Start() {
  boost::asio::post(worker_->context(), [self = shared_from_this()] { self->Connect(); });
  NETFW_LOG(kInfo, CONN_FN("Start"), "|");
  return true;
}

bool Connection::ReConnect() {
  if (!auto_reconnect_.load()) {
    NETFW_LOG(kWarn, CONN_FN("ReConnect"), "| IsAutoReConnect = false, do not reconn");
    return false;
  }
  // The comparison is strict, so a counter equal to the maximum still allows one more dial.
  // CheckServerStatusInner relies on that.
  if (reconnect_counter_.load() > kMaxReconnectCounter) return false;
  boost::asio::post(worker_->context(), [self = shared_from_this()] { self->Connect(); });
  NETFW_LOG(kInfo, CONN_FN("ReConnect"), "|");
  reconnect_counter_.fetch_add(1);
  return true;
}

// Returns true once a lookup or a connect is under way. It replaces the current link completely,
// so the old socket, lookup, timer and queued sends are dealt with before the new dial begins.
bool Connection::Connect() {
  DCHECK_ON_WORKER();
  // Stops a dial that was posted before Close but runs after it.
  if (closed_.load()) return false;
  const std::string addr = GetConnectAddr();
  if (!util::IsAddrValid(addr)) {
    NETFW_LOG(kError, CONN_FN("Connect"), "|wrong addr format. addr=" << addr);
    return false;
  }
  NETFW_LOG(kInfo, CONN_FN("Connect"), "|addr=" << addr);
  // A dial replaces whatever link there was; completions of the old one are ignored.
  const uint64_t link = link_.fetch_add(1) + 1;
  boost::system::error_code ignored;
  socket_.close(ignored);
  resolver_->Cancel();
  resolving_link_ = 0;
  endpoints_.clear();
  next_endpoint_ = 0;
  deadline_.cancel();
  FailQueuedSends();
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    // Decided once for each dial, from the address being dialled, so that a later SetProxyInfo
    // cannot change the path ConnectCallback takes for this link.
    dial_via_proxy_ = addr == proxy_addr_ && proxy_type_ != PROXY_TYPE_NONE;
  }
  SetConnStatus(CONN_STATUS_CONNECTING);
  // From here until the link drops the connection counts as open, so the manager's check does
  // not redial while the name is being looked up.
  socket_open_.store(true);
  // One deadline covers the lookup, all the addresses tried and the proxy handshake; it is not
  // restarted between them.
  deadline_.expires_after(settings_.connect_deadline);
  deadline_.async_wait([self = shared_from_this(), link](const boost::system::error_code& ec) {
    self->OnDeadline(ec, link);
  });

  std::string host;
  int port = 0;
  util::GetIpPortFromAddr(addr, host, port);
  boost::system::error_code not_numeric;
  const boost::asio::ip::address numeric = boost::asio::ip::make_address(host, not_numeric);
  // A numeric host needs no lookup, so its single endpoint is dialled at once.
  if (!not_numeric) {
    endpoints_.emplace_back(numeric, static_cast<uint16_t>(port));
    return DialNext(link);
  }
  // Set before the lookup starts, because OnResolved drops a result whose link differs from this
  // one.
  resolving_link_ = link;
  // Weak: a resolver that never answers must not keep the connection alive.
  std::weak_ptr<Connection> weak = weak_from_this();
  resolver_->AsyncResolve(host, static_cast<uint16_t>(port), false,
                          [weak, link](const boost::system::error_code& ec, HostResolver::Endpoints endpoints) {
                            if (auto self = weak.lock()) self->OnResolved(ec, std::move(endpoints), link);
                          });
  return true;
}

void Connection::OnResolved(const boost::system::error_code& error, HostResolver::Endpoints endpoints,
                            uint64_t link) {
  DCHECK_ON_WORKER();
  // Abandoned by DisConn, or replaced by a later dial.
  if (link != link_.load() || link != resolving_link_) return;
  resolving_link_ = 0;
  if (error || endpoints.empty()) {
    FailDial(GetConnectAddr(), error ? error.message() : "no address for host");
    return;
  }
  endpoints_ = std::move(endpoints);
  next_endpoint_ = 0;
  DialNext(link);
}

// Starts a connect to the next address whose socket can be opened; ConnectCallback calls it again
// when that address fails. The index advances before the attempt, so no address is tried twice in
// a dial.
bool Connection::DialNext(uint64_t link) {
  DCHECK_ON_WORKER();
  boost::system::error_code error;
  while (next_endpoint_ < endpoints_.size()) {
    const tcp::endpoint endpoint = endpoints_[next_endpoint_++];
    NETFW_LOG(kInfo, CONN_FN("Connect"), "|ip=" << endpoint.address().to_string());
    // The socket may still be open from the address that failed before, and open() reports an
    // error on an open socket.
    socket_.close(error);
    socket_.open(endpoint.protocol(), error);
    if (error) {
      NETFW_LOG(kWarn, CONN_FN("Connect"), "|socket open fail. ip=" << endpoint.address().to_string()
                                               << ", error=" << error.message());
      continue;
    }
    socket_.async_connect(endpoint, [self = shared_from_this(), link](const boost::system::error_code& ec) {
      self->ConnectCallback(ec, link);
    });
    return true;
  }
  // The error is set if the last open failed; it is clear when the list had nothing left on entry,
  // hence the second text.
  FailDial(GetConnectAddr(), error ? error.message() : "no address to dial");
  return false;
}

// Ends a dial that has no connect in progress. It sets the status itself because DisConnInner
// returns early when no socket is open and no lookup is running, which is the case here.
void Connection::FailDial(const std::string& addr, const std::string& reason) {
  DCHECK_ON_WORKER();
  NETFW_LOG(kError, CONN_FN("Connect"), "|connection exception. addr=" << addr << ", exp=" << reason);
  boost::system::error_code ignored;
  socket_.close(ignored);
  socket_open_.store(false);
  deadline_.cancel();
  endpoints_.clear();
  // Armed before the owner hears of the failure, so that it sees the redial rule in force.
  auto_reconnect_.store(true);
  SetConnStatus(CONN_STATUS_DISCONNECTED);
}

void Connection::ConnectCallback(const boost::system::error_code& error, uint64_t link) {
  DCHECK_ON_WORKER();
  // Comes before the link check, so even a failed or outdated completion uses up the rule.
  // exchange lets just one connection of the process see true.
  if (g_first_connect.exchange(false)) auto_reconnect_.store(true);
  if (link != link_.load()) return;
  const std::string addr = GetConnectAddr();
  NETFW_LOG(kInfo, CONN_FN("ConnectCallback"), "|remote_addr=" << addr);
  if (error) {
    // An address that refuses: the next one, unless DisConn or the deadline closed the link.
    if (error != boost::asio::error::operation_aborted && socket_.is_open() &&
        next_endpoint_ < endpoints_.size()) {
      NETFW_LOG(kWarn, CONN_FN("ConnectCallback"), "|address fail, dialling the next. addr="
                                                       << addr << ", error=" << error.message());
      DialNext(link);
      return;
    }
    NETFW_LOG(kError, CONN_FN("ConnectCallback"),
              "|connect fail. addr=" << addr << ", error=" << error.value() << "," << error.message());
    // After DisConn or the deadline has closed the link this finds nothing open and returns, so
    // the owner does not hear of the disconnection twice.
    DisConnInner();
    return;
  }
  endpoints_.clear();
  // Part of a frame from the previous link may still be in the reader; new bytes added to it would
  // be parsed at the wrong place.
  ReleaseBuffers();
  boost::system::error_code ignored;
  // Linger with time 0 makes close drop unsent data and reset the connection instead of waiting.
  // Errors are ignored because the link works without either option.
  socket_.set_option(boost::asio::socket_base::linger(true, 0), ignored);
  socket_.set_option(boost::asio::socket_base::keep_alive(true), ignored);
  const int64_t now = Now();
  // All three start equal, so the heartbeat and silence rules measure from this link and not from
  // the one before it.
  last_send_.store(now);
  last_recv_.store(now);
  last_activity_.store(now);
  if (dial_via_proxy_) {
    // The status stays CONNECTING and the deadline keeps running until OnProxyStageChanged reports
    // the end of the handshake.
    StartProxyConnect();
  } else {
    deadline_.cancel();
    StartReceiving();
    SetConnStatus(CONN_STATUS_CONNECTED);
  }
  NETFW_LOG(kInfo, CONN_FN("ConnectCallback"), "|connect success. addr=" << addr);
}

void Connection::OnDeadline(const boost::system::error_code& error, uint64_t link) {
  DCHECK_ON_WORKER();
  // Cancelling the timer arrives here as an error, but an expiry already queued at that moment
  // arrives without one. The status check keeps it from closing a link that has just connected.
  if (error || link != link_.load() || status_.load() != CONN_STATUS_CONNECTING) return;
  NETFW_LOG(kError, CONN_FN("OnDeadline"), "|connect deadline passed. addr=" << GetConnectAddr()
                                               << ", deadline_ms=" << settings_.connect_deadline.count());
  // DisConnInner acts when there is an open socket or a running lookup; in the remaining case just
  // the status is left to correct.
  if (socket_.is_open() || resolving_link_ == link) {
    DisConnInner();
  } else {
    SetConnStatus(CONN_STATUS_DISCONNECTED);
  }
}

void Connection::SetProxyInfo(enum_ProxyType type, const char* addr, const char* user, const char* pwd) {
  // Null pointers count as empty strings. The password is left out of the log line below.
  const std::string a = addr ? addr : "", u = user ? user : "";
  NETFW_LOG(kInfo, CONN_FN("SetProxyInfo"), "|proxy addr=" << a << "|proxy user" << u);
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    proxy_type_ = type;
    proxy_addr_ = a;
    proxy_user_ = u;
    proxy_pwd_ = pwd ? pwd : "";
  }
  // Called after the lock is released, since it takes settings_mutex_ itself and std::mutex cannot
  // be locked twice by one thread.
  UpdateProxyInfo();
}

bool Connection::ReCreateProxyPtr() {
  std::shared_ptr<proxy::proxy_base> created;
  enum_ProxyType type;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    type = proxy_type_;
  }
  created = proxy::CreateProxy(type);
  if (!created) NETFW_LOG(kError, CONN_FN("ReCreateProxyPtr"), "|create proxy_ptr  fail. ");
  std::lock_guard<std::mutex> lock(settings_mutex_);
  // A null result is stored as well, so switching to PROXY_TYPE_NONE discards the earlier proxy
  // object.
  proxy_ = std::move(created);
  return proxy_ != nullptr;
}

// Keeps the proxy object while its type is unchanged and just gives it the new address and
// credentials; a different type needs a new object.
bool Connection::UpdateProxyInfo() {
  NETFW_LOG(kInfo, CONN_FN("UpdateProxyInfo"), "");
  bool recreate;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    recreate = !proxy_ || proxy_->GetProxyType() != proxy_type_;
  }
  if (recreate) ReCreateProxyPtr();
  std::shared_ptr<proxy::proxy_base> p;
  std::string addr, user, pwd;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    // The copy keeps the object alive if another thread replaces proxy_ after the lock is
    // released.
    p = proxy_;
    addr = proxy_addr_;
    user = proxy_user_;
    pwd = proxy_pwd_;
  }
  if (!p) {
    NETFW_LOG(kError, CONN_FN("UpdateProxyInfo"), "|invalid proxy_ptr null. ");
    return false;
  }
  p->SetProxyInfo(addr.c_str(), user.c_str(), pwd.c_str());
  return true;
}

bool Connection::StartProxyConnect() {
  DCHECK_ON_WORKER();
  std::shared_ptr<proxy::proxy_base> p;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    p = proxy_;
  }
  if (!p) {
    NETFW_LOG(kError, CONN_FN("StartProxyConnect"), "|proxy created fail. ");
    DisConnInner();
    return false;
  }
  // Destination, connection and callback have to be in place before ConnectProxy, which can report
  // a failed stage before it returns.
  p->SetDstAddr(GetServerAddr());
  p->SetConnection(weak_from_this());
  const uint64_t link = link_.load();
  // The connection owns the proxy and the proxy keeps this callback, so a strong reference would
  // make a cycle and neither would be freed.
  std::weak_ptr<Connection> weak = weak_from_this();
  p->SetStageCallback([weak, link](enum_ProxyStageType stage) {
    if (auto self = weak.lock()) self->OnProxyStageChanged(stage, link);
  });
  return p->ConnectProxy();
}

// Acts on the two final stages; those in between change nothing here. The link check drops reports
// from a handshake that a later dial has replaced.
void Connection::OnProxyStageChanged(enum_ProxyStageType stage, uint64_t link) {
  DCHECK_ON_WORKER();
  if (link != link_.load()) return;
  std::string proxy_addr;
  {
    std::lock_guard<std::mutex> lock(settings_mutex_);
    proxy_addr = proxy_addr_;
  }
  if (stage == proxy::proxy_struct::PROXY_STAGE_ESTABLISHED) {
    NETFW_LOG(kInfo, CONN_FN("OnProxyStageChanged"), "|proxy connect success. addr=" << proxy_addr);
    deadline_.cancel();
    // From here the frame reader owns the incoming bytes, so the handshake must have read its
    // reply to the end and nothing beyond it.
    StartReceiving();
    last_send_.store(Now());
    SetConnStatus(CONN_STATUS_CONNECTED);
  } else if (stage == proxy::proxy_struct::PROXY_STAGE_FAILED) {
    NETFW_LOG(kError, CONN_FN("OnProxyStageChanged"), "|proxy connect fail. addr=" << proxy_addr);
    DisConnInner();
  }
}

// The captured reference keeps the socket alive until the handler has run. There is no link check:
// closing the socket completes the read with an error, which the handshake receives.
bool Connection::AsyncReadExactly(void* buf, std::size_t n, IoHandler handler) {
  DCHECK_ON_WORKER();
  if (!socket_.is_open()) return false;
  boost::asio::async_read(socket_, boost::asio::buffer(buf, n),
                          [self = shared_from_this(), h = std::move(handler)](
                              const boost::system::error_code& ec, std::size_t bytes) { h(ec, bytes); });
  return true;
}

bool Connection::AsyncWriteAll(const void* buf, std::size_t n, IoHandler handler) {
  DCHECK_ON_WORKER();
  if (!socket_.is_open()) return false;
  boost::asio::async_write(socket_, boost::asio::buffer(buf, n),
                           [self = shared_from_this(), h = std::move(handler)](
                               const boost::system::error_code& ec, std::size_t bytes) { h(ec, bytes); });
  return true;
}

// Looks up with port 0 because just the address is handed on. The handler is dropped, not called
// with an error, when the link has gone in the meantime.
bool Connection::AsyncResolveIpv4(const std::string& host, ResolveHandler handler) {
  DCHECK_ON_WORKER();
  if (!socket_.is_open()) return false;
  std::weak_ptr<Connection> weak = weak_from_this();
  resolver_->AsyncResolve(
      host, 0, true,
      [weak, link = link_.load(), h = std::move(handler)](const boost::system::error_code& ec,
                                                          HostResolver::Endpoints endpoints) {
        auto self = weak.lock();
        if (!self) return;
        QRVL_DCHECK_CALLED_ON_VALID_THREAD(self->worker_->thread_checker());
        // The link went down or was replaced while the name was looked up.
        if (link != self->link_.load() || !self->socket_.is_open()) return;
        Ipv4 ip{};
        // Takes the first IPv4 entry and skips the rest. With none, the handler gets the lookup's
        // error or host_not_found, together with 0.0.0.0.
        for (const tcp::endpoint& endpoint : endpoints) {
          if (!endpoint.address().is_v4()) continue;
          ip = endpoint.address().to_v4().to_bytes();
          h(ec, ip);
          return;
        }
        h(ec ? ec : boost::asio::error::host_not_found, ip);
      });
  return true;
}

void Connection::StartReceiving() {
  DCHECK_ON_WORKER();
  RecvSome();
}

void Connection::RecvSome() {
  DCHECK_ON_WORKER();
  if (!socket_.is_open()) return;
  char* space = reader_.WritableData();
  // No room for more bytes means the stream cannot be continued, so the link is closed and the
  // stream is not left half read.
  if (space == nullptr) {
    NETFW_LOG(kError, CONN_FN("RecvBody"), "|malloc fail. pages=" << ChunksFor(reader_.WritableSize()));
    DisConnInner();
    return;
  }
  // Reads straight into the reader's own space; HandleRead has to call Commit with the count
  // before the reader can use those bytes.
  socket_.async_read_some(boost::asio::buffer(space, reader_.WritableSize()),
                          [self = shared_from_this(), link = link_.load()](const boost::system::error_code& ec,
                                                                           std::size_t bytes) {
                            self->HandleRead(ec, bytes, link);
                          });
}

// Writes the log line and nothing else; closing the link is left to HandleRead.
void Connection::LogFrameError(const frame::FrameError& error) {
  switch (error.kind) {
    case frame::FrameError::kBadFlag:
      NETFW_LOG(kError, CONN_FN("HandleHeadData"), "|read msg content error. flag=" << error.flag << ", body_len="
                                                       << error.body_length << ",type=" << error.type);
      break;
    case frame::FrameError::kShortBody:
      NETFW_LOG(kError, CONN_FN("HandleHeadData"), "|read buff length error. trans=" << frame::kHeadLength
                                                       << ", body_len=" << error.body_length);
      break;
    case frame::FrameError::kOverCap:
      NETFW_LOG(kError, CONN_FN("HandleHeadData"), "|body length over cap. body_len="
                                                       << error.body_length << ", cap=" << settings_.max_body_length);
      break;
    case frame::FrameError::kBadTrailer:
      NETFW_LOG(kError, CONN_FN("HandleBodyData"), "|check the msg error. tail length = " << error.unmasked_trailer);
      break;
    case frame::FrameError::kNoMemory:
      NETFW_LOG(kError, CONN_FN("RecvBody"), "|malloc fail. pages=" << ChunksFor(error.body_length));
      break;
    case frame::FrameError::kNone:
      break;
  }
}

void Connection::HandleRead(const boost::system::error_code& error, std::size_t bytes, uint64_t link) {
  DCHECK_ON_WORKER();
  if (link != link_.load()) return;
  NETFW_LOG(kDebug, CONN_FN("HandleHeadData"), "|error=" << error.message() << ", bytes_trans=" << bytes);
  if (error || bytes == 0) {
    NETFW_LOG(kError, CONN_FN("HandleHeadData"),
              "|read fail. addr=" << GetConnectAddr() << ", error=" << error.message());
    DisConnInner();
    return;
  }
  reader_.Commit(bytes);
  const int64_t now = Now();
  last_recv_.store(now);
  last_activity_.store(now);
  // One read can bring several frames, or just part of one. The loop hands on what is complete and
  // leaves the remainder in the reader for the next read.
  while (true) {
    const char* data = nullptr;
    uint32_t length = 0;
    frame::FrameError frame_error;
    const frame::FrameReader::Result result = reader_.Next(&data, &length, &frame_error);
    if (result == frame::FrameReader::Result::kNeedMore) break;
    if (result == frame::FrameReader::Result::kError) {
      LogFrameError(frame_error);
      DisConnInner();
      return;
    }
    NETFW_LOG(kDebug, CONN_FN("HandleBodyData"), "|msg_len=" << length);
    // Runs on the worker thread, so an owner that takes long here holds up this link's reads and
    // writes.
    if (recv_callback_) recv_callback_(conn_id_, data, length);
    // The callback may have closed the link or a new dial may have replaced it.
    if (link != link_.load() || !socket_.is_open()) return;
  }
  // Asked for after the complete frames have been handed on, which keeps one read outstanding and
  // the reader's space untouched during the callbacks.
  RecvSome();
}

long Connection::Send(const char* data, unsigned int len) { return QueueSend(data, len, false); }

long Connection::DirectSend(const char* data, unsigned int len) { return QueueSend(data, len, true); }

// Returns the request id once the data is copied and posted, or -1 if nothing was queued. The
// result comes later through send_callback_ with the same id; as the worker is another thread,
// that may happen before the caller has the return value.
long Connection::QueueSend(const char* data, unsigned int len, bool direct) {
  const char* fn = direct ? CONN_FN("DirectSend") : CONN_FN("Send");
  // The header's length field counts the header too, so a larger len would wrap the 32-bit sum.
  // Direct sends have no such field.
  if (data == nullptr || len == 0 || (!direct && len > UINT32_MAX - frame::kSendHeaderLength)) {
    NETFW_LOG(kError, fn, "|invalid args");
    return -1;
  }
  if (status_.load() != CONN_STATUS_CONNECTED) {
    NETFW_LOG(kError, fn, "|invalid send,conn is not connected!");
    return -1;
  }
  const std::size_t limit = settings_.max_queued_send_bytes;
  const std::size_t queued = queued_send_bytes_.load();
  // Refusing starts above the limit and ends below half of it, so the queue does not flip at a
  // single value. With a limit of 1000, sends stop once 1001 bytes are queued and resume at 499.
  // The new request is not counted in the check, so one send may carry the total past the limit.
  if (refusing_sends_.load()) {
    if (queued >= limit / 2) return -1;  // the episode's line is already logged
    // exchange lets a single thread log the change when several send at once.
    if (refusing_sends_.exchange(false)) {
      NETFW_LOG(kInfo, fn, "|send queue drained to " << queued << " bytes, accepting again");
    }
  }
  if (queued > limit) {
    if (!refusing_sends_.exchange(true)) {
      NETFW_LOG(kWarn, fn, "|send queue full: " << queued << " bytes queued, limit " << limit
                                                << "; refusing until below half");
    }
    return -1;
  }
  const std::size_t size = direct ? len : frame::kSendHeaderLength + len;
  // Must match the size of buffer->bytes, because CompleteSend subtracts that; a difference would
  // add up until sends were refused for good.
  queued_send_bytes_.fetch_add(size);
  const long req_id = g_request_counter.fetch_add(1);
  std::unique_ptr<SendBuffer> buffer = TakeSendBuffer();
  buffer->req_id = req_id;
  buffer->direct = direct;
  // The link at the moment of acceptance. If a new dial takes over before the worker gets here,
  // PostSend fails the request and does not send it to the wrong link.
  buffer->link = link_.load();
  if (direct) {
    buffer->bytes.assign(data, data + len);
  } else {
    buffer->bytes.resize(frame::kSendHeaderLength + len);
    char* out = buffer->bytes.data();
    // The length is big-endian and includes the header, while the two fields after it are
    // little-endian.
    frame::PutUint32Be(out, static_cast<uint32_t>(len + frame::kSendHeaderLength));
    frame::PutInt32Le(out + 4, 0);
    frame::PutInt32Le(out + 8, static_cast<int32_t>(req_id));
    std::memcpy(out + frame::kSendHeaderLength, data, len);
  }
  auto step = [self = shared_from_this(), b = std::move(buffer)]() mutable { self->PostSend(std::move(b)); };
  boost::asio::post(worker_->context(), PooledStep<decltype(step)>(std::move(step), step_memory_));
  return req_id;
}

// A reused buffer still holds its old contents, so QueueSend sets the id, the kind, the link and
// the bytes anew.
std::unique_ptr<Connection::SendBuffer> Connection::TakeSendBuffer() {
  {
    std::lock_guard<std::mutex> lock(free_sends_mutex_);
    if (!free_sends_.empty()) {
      std::unique_ptr<SendBuffer> buffer = std::move(free_sends_.back());
      free_sends_.pop_back();
      return buffer;
    }
  }
  return std::make_unique<SendBuffer>();
}

void Connection::ReturnSendBuffer(std::unique_ptr<SendBuffer> buffer) {
  // A buffer that is not kept is freed when the parameter goes out of scope.
  if (buffer->bytes.capacity() > kMaxFreeSendBufferCapacity) return;
  std::lock_guard<std::mutex> lock(free_sends_mutex_);
  if (free_sends_.size() < kMaxFreeSendBuffers) free_sends_.push_back(std::move(buffer));
}

void Connection::ReleaseBuffers() {
  DCHECK_ON_WORKER();
  reader_.Reset();
  std::lock_guard<std::mutex> lock(free_sends_mutex_);
  free_sends_.clear();
  // clear() keeps the vector's own storage; this asks for that to be released as well.
  free_sends_.shrink_to_fit();
}

void Connection::CompleteSend(std::unique_ptr<SendBuffer> buffer, bool success) {
  DCHECK_ON_WORKER();
  const long req_id = buffer->req_id;
  // The count is lowered and the buffer returned before the callback, so an owner that sends again
  // from there finds both available.
  queued_send_bytes_.fetch_sub(buffer->bytes.size());
  ReturnSendBuffer(std::move(buffer));
  if (send_callback_) send_callback_(conn_id_, req_id, success);
}

void Connection::PostSend(std::unique_ptr<SendBuffer> buffer) {
  DCHECK_ON_WORKER();
  const std::size_t payload = buffer->bytes.size() - (buffer->direct ? 0 : frame::kSendHeaderLength);
  if (buffer->direct) {
    NETFW_LOG(kInfo, CONN_FN("DirectPostSend"), "|length=" << payload << ", pages=" << ChunksFor(payload)
                                                    << ", req_id=" << buffer->req_id);
  } else {
    NETFW_LOG(kDebug, CONN_FN("PostSend"), "|length=" << payload << ", pages=" << ChunksFor(payload)
                                               << ", req_id=" << buffer->req_id);
  }
  if (buffer->link != link_.load()) {
    // Accepted for a link that is gone.
    CompleteSend(std::move(buffer), false);
    return;
  }
  // Direct sends count as activity as soon as they are queued, which puts off the heartbeat even
  // while a long write is in progress.
  if (buffer->direct) last_send_.store(Now());
  // One write at a time: concurrent writes of large frames would interleave on the wire.
  write_queue_.push_back(std::move(buffer));
  // If a write is running, its SendCallback picks this request up.
  if (!writing_) WriteNext();
}

// Starts the write at write_head_. Finished entries stay in the vector as empty pointers until the
// queue runs out, which avoids moving the rest forward each time.
void Connection::WriteNext() {
  DCHECK_ON_WORKER();
  if (write_head_ >= write_queue_.size()) {
    write_queue_.clear();
    write_head_ = 0;
    writing_ = false;
    return;
  }
  writing_ = true;
  // The buffer stays in the queue during the write. A growing vector moves the pointers but not
  // the SendBuffer they own, so the bytes being written keep their address.
  SendBuffer& buffer = *write_queue_[write_head_];
  boost::asio::async_write(
      socket_, boost::asio::buffer(buffer.bytes),
      [self = shared_from_this(), link = buffer.link](const boost::system::error_code& ec, std::size_t bytes) {
        self->SendCallback(ec, bytes, link);
      });
}

void Connection::SendCallback(const boost::system::error_code& error, std::size_t bytes, uint64_t link) {
  DCHECK_ON_WORKER();
  // With one write at a time the entry at the head is the one that has finished. Both fields are
  // updated before the owner's callback runs, since that may close the link and fail the queue.
  std::unique_ptr<SendBuffer> buffer = std::move(write_queue_[write_head_++]);
  writing_ = false;
  NETFW_LOG(kDebug, CONN_FN("SendCallback"), "|error=" << error.message() << ", req_id=" << buffer->req_id
                                                 << ", bytes_trans=" << bytes
                                                 << ", pages=" << ChunksFor(buffer->bytes.size()));
  if (!error) {
    // Before the callback, so that an owner that sees the completion also sees the times.
    const int64_t now = Now();
    last_send_.store(now);
    last_activity_.store(now);
  }
  CompleteSend(std::move(buffer), !error);
  if (error) {
    NETFW_LOG(kError, CONN_FN("SendCallback"), "|send fail. error=" << error.message());
    // An error from an older link must not close the new one. In that case the code goes on to
    // WriteNext, for sends of the new link that were waiting behind this write.
    if (link == link_.load()) {
      // Disconnecting first means that the status already refuses new sends when the failure
      // callbacks run.
      DisConnInner();
      FailQueuedSends();
      return;
    }
  }
  if (!writing_) WriteNext();
}

void Connection::FailQueuedSends() {
  DCHECK_ON_WORKER();
  // The request being written (if any) completes through its own callback.
  const std::size_t keep = write_head_ + (writing_ ? 1 : 0);
  std::vector<std::unique_ptr<SendBuffer>> failed;
  for (std::size_t i = keep; i < write_queue_.size(); ++i) failed.push_back(std::move(write_queue_[i]));
  write_queue_.resize(keep);
  if (!writing_) {
    write_queue_.clear();
    write_head_ = 0;
  }
  // The queue is consistent again before any callback runs, so an owner may call back into the
  // connection from there.
  for (auto& buffer : failed) CompleteSend(std::move(buffer), false);
}

// Posts to the worker, so that the owner's callback runs on that thread. last_send_ is left alone
// here: until the owner sends something, the next call asks again.
void Connection::SendHeartBeat() {
  const int64_t since = Now() - last_send_.load();
  if (since > kHeartbeatAfterSeconds && heartbeat_enabled_.load()) {
    NETFW_LOG(kInfo, CONN_FN("SendHeartBeat"), "|");
    boost::asio::post(worker_->context(), [self = shared_from_this()] { self->SendHeartBeatInner(); });
  }
}

void Connection::SendHeartBeatInner() {
  DCHECK_ON_WORKER();
  NETFW_LOG(kInfo, CONN_FN("SendHeartBeatInner"), "|");
  if (heartbeat_callback_) heartbeat_callback_(conn_id_);
}

void Connection::CheckServerStatus() {
  // Compares the last traffic in either direction with the last receive. On an idle link both
  // stand still and the difference does not grow; sends without an answer widen it. With the 300 s
  // of the log line, a receive at 100 and a completed send at 401 give 301 and close the link.
  if (last_activity_.load() - last_recv_.load() > kSilenceLimitSeconds) {
    NETFW_LOG(kError, CONN_FN("CheckServerStatus"),
              "|no data recevied from the server in 300s,addr=" << GetServerAddr());
    boost::asio::post(worker_->context(), [self = shared_from_this()] { self->CheckServerStatusInner(); });
  }
}

void Connection::CheckServerStatusInner() {
  DCHECK_ON_WORKER();
  NETFW_LOG(kInfo, CONN_FN("CheckServerStatusInner"), "|");
  // Leaves room for one more ReConnect, as that refuses only above the maximum.
  reconnect_counter_.store(kMaxReconnectCounter);
  DisConnInner();
  // Equal values make the difference 0, so the check does not fire again before a new link sets
  // the times.
  last_recv_.store(0);
  last_activity_.store(0);
}

void Connection::DisConn() {
  // Waits for the worker to finish, which is why capturing this without a reference is enough.
  worker_->RunAndWait([this] { DisConnInner(); });
}

void Connection::Close() {
  // Set before disconnecting: a dial already waiting on the worker would otherwise reopen the link
  // afterwards.
  closed_.store(true);
  DisConn();
}

// The common way down for an open link. A second call finds nothing open and returns, so callers
// need not know whether the link is already closed. link_ is not raised here, so handlers of the
// closed link still pass the number check and must look at their error or at the socket as well.
void Connection::DisConnInner() {
  DCHECK_ON_WORKER();
  // A link still looking its name up is as good as open: drop the lookup with it.
  const bool open = socket_.is_open() || resolving_link_ != 0;
  NETFW_LOG(kInfo, CONN_FN("DisConn"), "|open=" << (open ? 1 : 0) << "| addr=" << GetConnectAddr());
  if (!open) return;
  // Whatever the link still looks up (its own name or a proxy's destination) goes with it.
  resolver_->Cancel();
  resolving_link_ = 0;
  endpoints_.clear();
  boost::system::error_code ec;
  socket_.close(ec);
  if (ec) {
    NETFW_LOG(kError, CONN_FN("DisConn"), "|socket exp. addr=" << GetConnectAddr() << ", exp=" << ec.message());
    return;
  }
  // Cleared before the status is reported, so that the owner's callback already sees the
  // connection as closed.
  socket_open_.store(false);
  deadline_.cancel();
  SetConnStatus(CONN_STATUS_DISCONNECTED);
}

void Connection::SetConnStatus(enum_ConnStatus status) {
  DCHECK_ON_WORKER();
  // exchange stores the value and detects a repeat in one step, so setting the same status again
  // logs nothing and calls nobody. The new status is in force before the callback, so an owner
  // told of CONNECTED can send from inside it.
  if (status_.exchange(status) == status) return;
  NETFW_LOG(kInfo, CONN_FN("SetConnStatus"), "| connStatus=" << static_cast<int>(status)
                                                 << "| addr=" << GetConnectAddr());
  if (status_callback_) status_callback_(conn_id_, status);
}

}  // namespace netfw::connection
