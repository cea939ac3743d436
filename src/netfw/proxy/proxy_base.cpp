/*
 * Drives a proxy handshake as a chain of asynchronous steps, leaving the packet contents to the
 * subclass. ConnectProxy checks its inputs and sets the first stage; BindProxyRead then arms the
 * read of the reply and has the subclass send its request. The completed read lands in
 * RecvProxyPacket, which asks for more bytes or ends the handshake through connSuccess or DisConn.
 * Each completion carries the handshake number it was started under and is dropped when a newer
 * handshake has begun. The buffers and that number have no lock and belong to the I/O thread.
 */
#include "src/netfw/proxy/proxy_base.h"

#include <arpa/inet.h>

#include <cstring>

#include "src/netfw/proxy/proxy_http.h"
#include "src/netfw/proxy/proxy_socks4.h"
#include "src/netfw/proxy/proxy_socks5.h"
#include "src/netfw/util/address.h"
#include "src/netfw/util/netfw_log.h"

namespace netfw::proxy {

using proxy_struct::enum_ProxyStageType;

namespace {

// The steps that proxy_base itself implements log under its own name, whatever the kind.
std::string BaseFn(const char* function) { return std::string("netfw::proxy::proxy_base::") + function; }

}  // namespace

// The name pointer is kept, not copied, so it must outlive the object; the subclasses pass string
// literals.
proxy_base::proxy_base(enum_ProxyType type, const char* class_name)
    : type_(type), class_name_(class_name) {
  NETFW_LOG(kInfo, Fn(class_name), "");
}

proxy_base::~proxy_base() {
  NETFW_LOG(kInfo, "netfw::proxy::proxy_base::~proxy_base", "");
  stage_callback_ = nullptr;
}

std::string proxy_base::Fn(const char* function) const {
  std::string name = "netfw::proxy::";
  name += class_name_;
  name += "::";
  name += function;
  return name;
}

void proxy_base::SetProxyInfo(const char* addr, const char* user, const char* pwd) {
  // Null arguments become empty strings. The copies are made first so that logging happens outside
  // the lock, and the password is left out of the log line.
  const std::string a = addr ? addr : "", u = user ? user : "";
  NETFW_LOG(kInfo, BaseFn("SetProxyInfo"), "|proxy addr=" << a << "|proxy user" << u);
  std::lock_guard<std::mutex> lock(mutex_);
  proxy_addr_ = a;
  proxy_user_ = u;
  proxy_pwd_ = pwd ? pwd : "";
}

// Holds the link weakly: the handshake does not keep it alive, and each step has to lock it again
// through GetSocket.
void proxy_base::SetConnection(std::weak_ptr<ProxyTransport> connection) {
  connection_ = std::move(connection);
}

void proxy_base::SetDstAddr(const std::string& dst) {
  std::lock_guard<std::mutex> lock(mutex_);
  dst_addr_ = dst;
}

void proxy_base::SetStageCallback(StageCallback callback) { stage_callback_ = std::move(callback); }

std::string proxy_base::GetDstAddr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dst_addr_;
}
std::string proxy_base::GetProxyAddr() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proxy_addr_;
}
std::string proxy_base::GetProxyUser() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proxy_user_;
}
std::string proxy_base::GetProxyPwd() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return proxy_pwd_;
}

std::shared_ptr<ProxyTransport> proxy_base::GetSocket() {
  std::shared_ptr<ProxyTransport> connection = connection_.lock();
  if (!connection) NETFW_LOG(kError, BaseFn("GetSocket"), "|invalid connection .");
  return connection;
}

void proxy_base::SetProxyStage(enum_ProxyStageType stage) {
  // The atomic exchange lets a repeated stage pass silently, so nested failure paths may each call
  // DisConn and the callback still hears of stage 5 once.
  if (stage_.exchange(stage) == stage) return;
  NETFW_LOG(kInfo, BaseFn("SetProxyStage"), "| proxyStage=" << static_cast<int>(stage));
  if (stage_callback_) stage_callback_(stage);
}

// Changes the stage and nothing else: the link is not closed and a pending read is not cancelled.
// Its completion can still arrive under the same handshake number, which is why the subclasses
// check the stage again in RecvProxyPacket.
void proxy_base::DisConn() {
  NETFW_LOG(kInfo, BaseFn("DisConn"), "");
  SetProxyStage(proxy_struct::PROXY_STAGE_FAILED);
}

void proxy_base::connSuccess() {
  NETFW_LOG(kInfo, BaseFn("connSuccess"), "");
  SetProxyStage(proxy_struct::PROXY_STAGE_ESTABLISHED);
}

bool proxy_base::ConnectProxy() {
  // Bumped before the checks, so even an attempt that fails to start cuts off the completions of
  // the previous one.
  ++handshake_id_;
  const std::string dst = GetDstAddr(), proxy_addr = GetProxyAddr();
  if (!util::IsAddrValid(dst) || !util::IsAddrValid(proxy_addr)) {
    NETFW_LOG(kError, BaseFn("ConnectProxy"), "|invalid addr. " << dst << "| proxy addr" << proxy_addr);
    DisConn();
    return false;
  }
  if (!GetSocket()) {
    NETFW_LOG(kError, BaseFn("ConnectProxy"), "|invalid socket. ");
    DisConn();
    return false;
  }
  if (!stage_callback_) {
    NETFW_LOG(kError, BaseFn("ConnectProxy"), "|invalid proxy_stage_changedCallback. ");
    DisConn();
    return false;
  }
  // Must precede BindProxyRead, because GetRecvPacketLength and SendProxyPacket choose their
  // answer by the stage.
  SetProxyStage(proxy_struct::PROXY_STAGE_FIRST_SENT);
  return BindProxyRead();
}

bool proxy_base::BindProxyRead() {
  if (!GetSocket()) {
    NETFW_LOG(kError, BaseFn("BindProxyRead"), "|get conn socket fail. ");
    DisConn();
    return false;
  }
  NETFW_LOG(kInfo, BaseFn("ResetProxyRecvBuffer"), "");
  recv_buffer_.clear();
  const int n = GetRecvPacketLength();
  if (n <= 0) {
    NETFW_LOG(kWarn, BaseFn("BindProxyRead"), "|nRecvPacketLength <= 0. ");
    DisConn();
    return false;
  }
  // The read is armed before the request goes out, so a reply finds its reader waiting.
  if (!ReadMore(static_cast<std::size_t>(n))) return false;
  return SendProxyPacket();
}

bool proxy_base::ReadMore(std::size_t n) {
  std::shared_ptr<ProxyTransport> socket = GetSocket();
  const std::size_t start = recv_buffer_.size();
  // Resizing may move the storage, so the read pointer is taken afterwards and the buffer must
  // keep its size until the read completes. With 4 bytes held, ReadMore(4) grows it to 8 and fills
  // from offset 4.
  recv_buffer_.resize(start + n);
  last_read_size_ = n;
  // The captured pointer keeps this object, and with it the buffer being filled, alive until the
  // completion has run.
  auto self = shared_from_this();
  const uint64_t id = handshake_id_;
  if (!socket || !socket->AsyncReadExactly(recv_buffer_.data() + start, n,
                                           [self, id](const boost::system::error_code& ec, std::size_t bytes) {
                                             if (id != self->handshake_id_) return;
                                             self->RecvProxyPacket(ec, bytes);
                                           })) {
    NETFW_LOG(kError, BaseFn("BindProxyRead"), "|get conn socket fail. ");
    DisConn();
    return false;
  }
  return true;
}

// The transport is given a pointer into send_buffer_, so the buffer must stay unchanged until
// SendProxyCallback clears it.
bool proxy_base::SendProxyBuffer() {
  if (send_buffer_.empty()) {
    NETFW_LOG(kError, BaseFn("SendProxyBuffer"), "|ProxySendBuffer is null");
    DisConn();
    return false;
  }
  std::shared_ptr<ProxyTransport> socket = GetSocket();
  NETFW_LOG(kDebug, BaseFn("SendProxyBuffer"), "|length=" << send_buffer_.size());
  auto self = shared_from_this();
  const uint64_t id = handshake_id_;
  if (!socket || !socket->AsyncWriteAll(send_buffer_.data(), send_buffer_.size(),
                                        [self, id](const boost::system::error_code& ec, std::size_t bytes) {
                                          if (id != self->handshake_id_) return;
                                          self->SendProxyCallback(ec, bytes);
                                        })) {
    NETFW_LOG(kError, BaseFn("SendProxyBuffer"), "|get conn socket fail.");
    DisConn();
    return false;
  }
  return true;
}

// A successful write does not advance the stage; the handshake moves on when the read armed
// beforehand completes.
void proxy_base::SendProxyCallback(const boost::system::error_code& error, std::size_t bytes) {
  NETFW_LOG(kDebug, BaseFn("SendProxyCallback"), "|error=" << error.message() << ", bytes_trans=" << bytes);
  NETFW_LOG(kInfo, BaseFn("ResetProxySendBuffer"), "");
  // The request may hold credentials: wipe it before letting go of the memory.
  std::fill(send_buffer_.begin(), send_buffer_.end(), 0);
  send_buffer_.clear();
  if (error) {
    NETFW_LOG(kError, BaseFn("SendProxyCallback"), "|send fail. error=" << error.message());
    DisConn();
  }
}

bool proxy_base::CheckReadResult(const boost::system::error_code& error, std::size_t bytes) {
  NETFW_LOG(kDebug, Fn("RecvProxyPacket"), "|error=" << error.message() << ", bytes_trans=" << bytes);
  if (error || bytes == 0) {
    NETFW_LOG(kError, Fn("RecvProxyPacket"), "|read fail. addr=" << GetProxyAddr() << ", error="
                                                 << error.message() << "|buffer length = " << bytes);
    DisConn();
    return false;
  }
  // Compared with the size of the latest read, not the whole buffer. A short count fails even
  // without an error code, so subclasses may index the bytes they asked for.
  if (bytes != last_read_size_) {
    NETFW_LOG(kError, Fn("RecvProxyPacket"), "|proxy timeout");
    DisConn();
    return false;
  }
  return true;
}

bool proxy_base::WithDstIpv4(const char* function, DstThen then) {
  const std::string dst = GetDstAddr();
  std::string host;
  int port_value = 0;
  // The range is checked before the cast to 16 bits, which would otherwise turn port 70000 into
  // 4464.
  const bool parsed = util::GetIpPortFromAddr(dst, host, port_value) && port_value >= 0 &&
                      port_value <= 65535 && !host.empty();
  const uint16_t port = static_cast<uint16_t>(port_value);
  in_addr addr{};
  std::shared_ptr<ProxyTransport> socket;
  if (parsed && inet_pton(AF_INET, host.c_str(), &addr) == 1) {
    ProxyTransport::Ipv4 ip;
    std::memcpy(ip.data(), &addr, 4);
    return then(ip, port);
  }
  if (parsed) socket = GetSocket();
  auto self = shared_from_this();
  const uint64_t id = handshake_id_;
  // Holding self also protects `then`, which may capture a bare this, as the SOCKS4 step does.
  if (socket && socket->AsyncResolveIpv4(host, [self, id, function, dst, port, then](
                                                   const boost::system::error_code& error,
                                                   const ProxyTransport::Ipv4& ip) {
        if (id != self->handshake_id_) return;
        if (error) {
          NETFW_LOG(kError, self->Fn(function), "|proxy invalid dst addr=" << dst << ", error=" << error.message());
          self->DisConn();
          return;
        }
        then(ip, port);
      })) {
    return true;
  }
  // Common exit for an address that does not parse, a link that is gone and a lookup that could
  // not be started.
  NETFW_LOG(kError, Fn(function), "|proxy invalid dst addr=" << dst);
  DisConn();
  return false;
}

// Objects must come from make_shared, since the read and write steps call shared_from_this.
std::shared_ptr<proxy_base> CreateProxy(enum_ProxyType type) {
  switch (type) {
    case PROXY_TYPE_HTTP: return std::make_shared<proxy_http>();
    case PROXY_TYPE_SOCKS4: return std::make_shared<proxy_socks4>();
    case PROXY_TYPE_SOCKS5: return std::make_shared<proxy_socks5>();
    default: return nullptr;
  }
}

}  // namespace netfw::proxy
