#pragma once
// One client TCP connection of the network framework: dials host:port (directly or through a
// proxy handshake), cuts the received byte stream into whole frames for the receive callback,
// sends payloads with or without the framework header, reports status changes, asks its owner
// for a heartbeat after 30 s without sending and drops a link silent for 300 s. The connection
// manager creates and owns connections and drives reconnects and the two checks.
//
// Host names are looked up through the connection's resolver (off the I/O thread), and every
// address found is dialled in turn until one answers; numeric addresses are dialled at once.
// The connect deadline covers the lookup, the dial and the proxy handshake.
//
// Thread safety: all socket work runs on the I/O worker thread (checked in debug builds).
// Send, DirectSend, DisConn, ReConnect, Start, SetProxyInfo, SendHeartBeat, CheckServerStatus
// and the accessors are safe from any thread; DisConn from another thread runs on the worker
// and waits for it, so the status callback has run when it returns. The four callbacks must be
// set before the first Start and not changed afterwards. Callbacks run on the worker thread
// (DisConn: on the thread that asked, when that is the worker or the worker is stopped).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "src/netfw/proxy/proxy_base.h"
#include "src/netfw/proxy/proxy_transport.h"
#include "src/netfw/socket/connection_types.h"
#include "src/netfw/socket/frame_reader.h"
#include "src/netfw/socket/host_resolver.h"
#include "src/netfw/socket/io_worker.h"
#include "src/netfw/socket/posted_step_memory.h"

namespace netfw::connection {

class Connection : public proxy::ProxyTransport, public std::enable_shared_from_this<Connection> {
 public:
  static std::shared_ptr<Connection> Create(IoWorker* worker, const ConnectionSettings& settings);
  ~Connection() override;

  // Posts the first dial; true.
  bool Start();
  // Posts a new dial when auto-reconnect is on and the counter allows it (then counts it).
  bool ReConnect();
  // Request id, or -1 when refused (no data, not connected, or the send backlog is over
  // settings.max_queued_send_bytes and has not yet fallen below half of it).
  long Send(const char* data, unsigned int len);
  long DirectSend(const char* data, unsigned int len);
  void DisConn();
  // DisConn for good: steps still queued for this connection (a redial) do nothing.
  void Close();
  void SetProxyInfo(enum_ProxyType type, const char* addr, const char* user, const char* pwd);
  // The two checks of the manager's tick.
  void SendHeartBeat();
  void CheckServerStatus();

  long GetConnId() const { return conn_id_; }
  enum_ConnStatus GetStatus() const { return status_.load(); }
  // True from the start of a dial (its name lookup included) until the link drops.
  bool IsSocketOpen() const { return socket_open_.load(); }
  std::string GetServerAddr() const;
  void SetServerAddr(const std::string& addr);
  void SetAutoReconnect(bool on) { auto_reconnect_.store(on); }
  bool IsAutoReconnect() const { return auto_reconnect_.load(); }
  void EnableHeartBeat(bool on) { heartbeat_enabled_.store(on); }
  int GetReconnectTimes() const { return reconnect_counter_.load(); }
  // Bytes of accepted requests not yet completed (written, or failed with their link).
  std::size_t QueuedSendBytes() const { return queued_send_bytes_.load(); }
  void SetReconnectTimes(int value) { reconnect_counter_.store(value); }

  void SetRecvDataCallback(RecvDataCallback cb) { recv_callback_ = std::move(cb); }
  void SetSendDataCallback(SendDataCallback cb) { send_callback_ = std::move(cb); }
  void SetConnStatusCallback(ConnStatusCallback cb) { status_callback_ = std::move(cb); }
  void SetHeartbeatCallback(HeartbeatCallback cb) { heartbeat_callback_ = std::move(cb); }

  // ProxyTransport (worker thread only).
  bool AsyncReadExactly(void* buf, std::size_t n, IoHandler handler) override;
  bool AsyncWriteAll(const void* buf, std::size_t n, IoHandler handler) override;
  bool AsyncResolveIpv4(const std::string& host, ResolveHandler handler) override;

 private:
  // One outbound request: the bytes that go on the wire.
  struct SendBuffer {
    std::vector<char> bytes;
    long req_id = 0;
    bool direct = false;
    uint64_t link = 0;  // the link the request was accepted for
  };

  Connection(IoWorker* worker, const ConnectionSettings& settings);

  long QueueSend(const char* data, unsigned int len, bool direct);
  std::unique_ptr<SendBuffer> TakeSendBuffer();
  void ReturnSendBuffer(std::unique_ptr<SendBuffer> buffer);

  // Any thread (they work under settings_mutex_).
  bool UpdateProxyInfo();
  bool ReCreateProxyPtr();

  // Worker thread only.
  bool Connect();
  void OnResolved(const boost::system::error_code& error, HostResolver::Endpoints endpoints, uint64_t link);
  // Dials the next address of endpoints_; false (nothing dialled) when none is left.
  bool DialNext(uint64_t link);
  // A dial that ended before any connect: logs, marks the link down and arms the redial.
  void FailDial(const std::string& addr, const std::string& reason);
  void ConnectCallback(const boost::system::error_code& error, uint64_t link);
  void OnDeadline(const boost::system::error_code& error, uint64_t link);
  bool StartProxyConnect();
  void OnProxyStageChanged(proxy::proxy_struct::enum_ProxyStageType stage, uint64_t link);
  void StartReceiving();
  void RecvSome();
  void HandleRead(const boost::system::error_code& error, std::size_t bytes, uint64_t link);
  void LogFrameError(const frame::FrameError& error);
  void PostSend(std::unique_ptr<SendBuffer> buffer);
  void WriteNext();
  void SendCallback(const boost::system::error_code& error, std::size_t bytes, uint64_t link);
  void FailQueuedSends();
  void CompleteSend(std::unique_ptr<SendBuffer> buffer, bool success);
  void SendHeartBeatInner();
  void CheckServerStatusInner();
  void DisConnInner();
  void SetConnStatus(enum_ConnStatus status);
  void ReleaseBuffers();

  std::string GetConnectAddr() const;
  int64_t Now() const;

  IoWorker* const worker_;
  const ConnectionSettings settings_;
  const long conn_id_;

  // Guards the address and proxy settings, written by callers and read on the worker.
  mutable std::mutex settings_mutex_;
  std::string server_addr_;
  enum_ProxyType proxy_type_ = PROXY_TYPE_NONE;
  std::string proxy_addr_;
  std::string proxy_user_;
  std::string proxy_pwd_;
  std::shared_ptr<proxy::proxy_base> proxy_;  // touched under settings_mutex_

  std::atomic<bool> closed_{false};
  std::atomic<bool> auto_reconnect_{false};
  std::atomic<enum_ConnStatus> status_{CONN_STATUS_DISCONNECTED};
  std::atomic<bool> heartbeat_enabled_{true};
  std::atomic<int> reconnect_counter_{0};
  std::atomic<bool> socket_open_{false};
  std::atomic<int64_t> last_send_{0};
  std::atomic<int64_t> last_recv_{0};
  std::atomic<int64_t> last_activity_{0};

  RecvDataCallback recv_callback_;
  SendDataCallback send_callback_;
  ConnStatusCallback status_callback_;
  HeartbeatCallback heartbeat_callback_;

  // Worker-thread state.
  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer deadline_;
  const std::unique_ptr<HostResolver> resolver_;
  // The link whose host lookup is in flight (0: none); a lookup belongs to its link, and one
  // that DisConn abandoned must not dial when its answer comes in anyway.
  uint64_t resolving_link_ = 0;
  // The addresses of the current dial, tried in order; next_endpoint_ is the next to try.
  HostResolver::Endpoints endpoints_;
  std::size_t next_endpoint_ = 0;
  // Bumped by every dial so that completions belonging to an earlier link are ignored.
  // Written on the worker only; read elsewhere to tag send requests with their link.
  std::atomic<uint64_t> link_{0};
  bool dial_via_proxy_ = false;
  frame::FrameReader reader_;
  std::vector<std::unique_ptr<SendBuffer>> write_queue_;  // [write_head_] is being written
  std::size_t write_head_ = 0;
  bool writing_ = false;

  // Send backlog accounting: raised by the sending thread, lowered as requests complete.
  std::atomic<std::size_t> queued_send_bytes_{0};
  std::atomic<bool> refusing_sends_{false};

  const std::shared_ptr<PostedStepMemory> step_memory_ = std::make_shared<PostedStepMemory>();
  std::mutex free_sends_mutex_;  // guards free_sends_
  std::vector<std::unique_ptr<SendBuffer>> free_sends_;
};

}  // namespace netfw::connection
