#pragma once
// Scripted SOCKS4, SOCKS5 and HTTP CONNECT proxies for tests, on 127.0.0.1 port 0. A proxy
// checks the client's handshake against its script (credentials, grant or refuse, stall),
// records the bytes the client sent, and on success tunnels to the requested destination.
//
// Thread safety: public methods may be called from any thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrvl_testing {

struct ProxyScript {
  enum class Kind { kSocks4, kSocks5, kHttp };
  Kind kind = Kind::kSocks5;
  // SOCKS5: non-empty = demand user/password and check it; HTTP: demand Basic credentials.
  std::string user;
  std::string password;
  // SOCKS5: choose user/password even when no user is scripted (then empty ones pass).
  bool socks5_require_auth = false;
  // Refuse the connect request (SOCKS4 0x5B, SOCKS5 reply 0x05, HTTP 403).
  bool refuse = false;
  // Accept the TCP connection and never answer.
  bool stall = false;
  // SOCKS5 address type of the bound address in the connect reply: 1 IPv4, 3 name, 4 IPv6.
  uint8_t socks5_bound_address_type = 1;
  // HTTP status line of a granted CONNECT.
  std::string http_success_line = "HTTP/1.0 200 Connection established";
};

class ScriptedProxy {
 public:
  explicit ScriptedProxy(ProxyScript script);
  ~ScriptedProxy();

  bool Start();
  void Stop();
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Handshake bytes each client sent before the tunnel (or refusal), in accept order.
  std::vector<std::string> Handshakes() const;
  size_t Tunnels() const;
  bool WaitForAccepts(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  void AcceptLoop();
  void Serve(int fd, size_t index);
  // Each returns the connected upstream socket, or -1 when the tunnel is refused.
  int HandshakeSocks4(int fd, std::string& seen);
  int HandshakeSocks5(int fd, std::string& seen);
  int HandshakeHttp(int fd, std::string& seen);
  bool ReadRecorded(int fd, void* buf, size_t n, std::string& seen);
  void Record(size_t index, const std::string& seen);

  const ProxyScript script_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::thread accept_thread_;
  std::atomic<bool> stopping_{false};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> fds_;
  std::vector<std::thread> threads_;
  std::vector<std::string> handshakes_;
  // Which handshake record a connection writes to: bytes are recorded as they are read, so a
  // client that sees the proxy's reply also sees its own request in the record.
  std::map<int, size_t> record_of_fd_;
  size_t tunnels_ = 0;
};

}  // namespace qrvl_testing
