#pragma once
// A push server that attacks its client, for the push client's robustness tests and benches.
// It speaks just enough WebSocket (the upgrade, unmasked server frames) to play what a real
// server library refuses to be, on 127.0.0.1 port 0, one misdeed per server:
// - kPingFlood: the open packet, then Engine.IO pings as fast as the socket takes them; it never
//   reads a byte after the upgrade, so every pong stays queued in the client;
// - kHugeFrame: the open packet, then a text frame announcing 2^62 bytes and streaming its body;
// - kGarbage: bytes that are no WebSocket frame, right after the upgrade;
// - kOpenAndDrop: the open packet, then the TCP link is cut, on every connection;
// - kExtremeTimings: an open packet with the given pingInterval and pingTimeout, then silence
//   (what the client sends is read and thrown away).
// The first `hostile_connections` connections (0: all) get the misdeed; later ones are tunnelled
// byte for byte to `upstream_port` on 127.0.0.1 (a good PushServer), so a test sees the client
// come back to a sound server through the same URL.
//
// Thread safety: Start and Stop from the owning thread; the counters from any thread. Each
// connection runs on a thread of its own; Stop shuts every socket and joins them.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qrvl_testing {

class HostilePushServer {
 public:
  enum class Misdeed { kPingFlood, kHugeFrame, kGarbage, kOpenAndDrop, kExtremeTimings };
  struct Options {
    Misdeed misdeed = Misdeed::kPingFlood;
    size_t hostile_connections = 0;
    uint16_t upstream_port = 0;
    // kExtremeTimings' figures; the others announce 25000 and 20000.
    uint32_t ping_interval_ms = UINT32_MAX;
    uint32_t ping_timeout_ms = UINT32_MAX;
  };

  explicit HostilePushServer(Options options);
  ~HostilePushServer();
  HostilePushServer(const HostilePushServer&) = delete;
  HostilePushServer& operator=(const HostilePushServer&) = delete;

  bool Start();
  void Stop();
  uint16_t port() const { return port_; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // WebSocket upgrades answered, hostile or tunnelled.
  size_t Connections() const { return connections_.load(); }
  // Bytes of the misdeed written so far, over every connection.
  size_t BytesSent() const { return bytes_sent_.load(); }
  // Bytes read from clients after the upgrade (kExtremeTimings only).
  size_t BytesRead() const { return bytes_read_.load(); }
  // Hostile connections that have ended (the client went or the misdeed finished).
  size_t HostileEnded() const { return hostile_ended_.load(); }
  // The moments (steady clock) at which each connection was accepted.
  std::vector<std::chrono::steady_clock::time_point> AcceptTimes() const;

 private:
  struct Connection {
    int fd = -1;
    int upstream_fd = -1;
    std::thread thread;
  };
  void AcceptLoop();
  void Serve(const std::shared_ptr<Connection>& connection, bool hostile);
  void Misbehave(int fd);
  void Tunnel(const std::shared_ptr<Connection>& connection);
  bool WriteAll(int fd, const std::string& bytes, bool count);
  bool Stopping() const { return stopping_.load(); }

  const Options options_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> connections_{0};
  std::atomic<size_t> accepted_{0};
  std::atomic<size_t> bytes_sent_{0};
  std::atomic<size_t> hostile_ended_{0};
  std::atomic<size_t> bytes_read_{0};
  std::thread accept_thread_;
  mutable std::mutex mutex_;
  std::list<std::shared_ptr<Connection>> live_;
  std::vector<std::chrono::steady_clock::time_point> accept_times_;
};

}  // namespace qrvl_testing
