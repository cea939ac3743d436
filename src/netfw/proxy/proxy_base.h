#pragma once
// One proxy handshake that turns a TCP link to a proxy into a tunnel to the real server. A
// connection keeps one object per proxy kind and calls ConnectProxy after each dial; the
// object reports its progress through the stage callback and ends every handshake with stage
// 4 (tunnel) or 5 (failed), the latter reported once however many paths fail.
//
// Thread safety: ConnectProxy and every completion run on the I/O thread. SetProxyInfo and
// the getters may be called from any thread (the strings are guarded); a change applies to the
// next handshake.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/proxy/proxy_transport.h"
#include "src/netfw/proxy/proxy_types.h"

namespace netfw::proxy {

class proxy_base : public std::enable_shared_from_this<proxy_base> {
 public:
  using StageCallback = std::function<void(proxy_struct::enum_ProxyStageType)>;

  virtual ~proxy_base();

  // Starts a handshake to the destination; false (stage already 5) when it cannot start.
  bool ConnectProxy();

  void SetProxyInfo(const char* addr, const char* user, const char* pwd);
  void SetConnection(std::weak_ptr<ProxyTransport> connection);
  void SetDstAddr(const std::string& dst);
  void SetStageCallback(StageCallback callback);

  proxy_struct::enum_ProxyStageType GetStage() const { return stage_.load(); }
  enum_ProxyType GetProxyType() const { return type_; }
  std::string GetDstAddr() const;
  std::string GetProxyAddr() const;
  std::string GetProxyUser() const;
  std::string GetProxyPwd() const;

 protected:
  proxy_base(enum_ProxyType type, const char* class_name);

  // The kind's steps. SendProxyPacket fills send_buffer_ for the current stage and calls
  // SendProxyBuffer; RecvProxyPacket judges recv_buffer_ once a read completes.
  virtual bool SendProxyPacket() = 0;
  virtual bool RecvProxyPacket(const boost::system::error_code& error, std::size_t bytes) = 0;
  // Bytes to read first in the current stage; 0 or less ends the handshake.
  virtual int GetRecvPacketLength() = 0;

  // Empties the receive buffer, arms the read of the stage's reply, then sends its request.
  bool BindProxyRead();
  // Appends a read of exactly `n` more bytes to recv_buffer_; completion is RecvProxyPacket.
  bool ReadMore(std::size_t n);
  bool SendProxyBuffer();
  void SendProxyCallback(const boost::system::error_code& error, std::size_t bytes);

  void SetProxyStage(proxy_struct::enum_ProxyStageType stage);
  void DisConn();
  void connSuccess();

  // Shared first steps of RecvProxyPacket: logs, and on a read error or a short read fails
  // the handshake.
  bool CheckReadResult(const boost::system::error_code& error, std::size_t bytes);
  // Runs `then` with the destination as an IPv4 address in network order and its port: at once
  // for dotted text, after the transport's lookup of the first IPv4 address for a name (then
  // only while the same handshake runs). Returns what `then` returns, true while a lookup is
  // pending, and false after logging and failing the handshake when there is no address.
  using DstThen = std::function<bool(const ProxyTransport::Ipv4& ip, uint16_t port)>;
  bool WithDstIpv4(const char* function, DstThen then);

  std::string Fn(const char* function) const;  // "netfw::proxy::<class>::<function>"

  std::vector<uint8_t> send_buffer_;
  std::vector<uint8_t> recv_buffer_;
  std::size_t last_read_size_ = 0;  // bytes asked of the read in flight

 private:
  std::shared_ptr<ProxyTransport> GetSocket();

  const enum_ProxyType type_;
  const char* const class_name_;
  std::atomic<proxy_struct::enum_ProxyStageType> stage_{proxy_struct::PROXY_STAGE_NEW};
  // Bumped by every ConnectProxy so that completions of an earlier handshake are ignored.
  uint64_t handshake_id_ = 0;
  std::weak_ptr<ProxyTransport> connection_;
  StageCallback stage_callback_;

  mutable std::mutex mutex_;  // guards the four strings below
  std::string dst_addr_;
  std::string proxy_addr_;
  std::string proxy_user_;
  std::string proxy_pwd_;
};

// A new handshake object for `type` (empty for PROXY_TYPE_NONE and unknown values).
std::shared_ptr<proxy_base> CreateProxy(enum_ProxyType type);

}  // namespace netfw::proxy
