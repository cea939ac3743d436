#pragma once
// A raw TCP server on 127.0.0.1 (port 0) whose every connection runs a script written by the
// test: read a request head, write any bytes (well-formed or not), pause, reset or half-close.
// It plays the hostile servers that a real HTTP server library refuses to be: endless bodies,
// gzip bombs, absurd chunk sizes, header slowloris, trickling bodies, silence and non-TLS
// bytes on a TLS port.
//
// Thread safety: Start/Stop from the owning thread; each connection runs its script on a
// thread of its own. Stop interrupts every pause and blocked write and joins the threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qrvl_testing {

class ScriptedTcpServer {
 public:
  // One accepted connection as its script sees it. Every call returns false (or empty) once
  // the peer has gone or the server is stopping, so a script's loops end by themselves.
  class Peer {
   public:
    // Reads up to and including the blank line that ends a request head.
    std::string ReadRequestHead();
    bool Write(const std::string& bytes);
    // Writes `bytes` one byte at a time, `gap` apart.
    bool Trickle(const std::string& bytes, std::chrono::milliseconds gap);
    bool Pause(std::chrono::milliseconds duration);
    // Aborts the connection with a TCP reset as the script returns (call it last).
    void Reset();
    // Sends FIN and stops writing.
    void Close();

   private:
    friend class ScriptedTcpServer;
    Peer(ScriptedTcpServer* server, int fd) : server_(server), fd_(fd) {}
    ScriptedTcpServer* server_;
    const int fd_;
    bool reset_ = false;
    std::string pending_;  // read past the last request head
  };
  using Script = std::function<void(Peer&)>;

  explicit ScriptedTcpServer(Script script);
  ~ScriptedTcpServer();
  ScriptedTcpServer(const ScriptedTcpServer&) = delete;
  ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

  bool Start();
  void Stop();

  uint16_t port() const { return port_; }
  // "<scheme>://127.0.0.1:<port><path>".
  std::string Url(const std::string& path, const std::string& scheme = "http") const;
  size_t ConnectionCount() const { return connection_count_.load(); }

 private:
  struct Connection {
    int fd = -1;  // guarded by mutex_; -1 once closed
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void AcceptLoop();
  bool Stopping() const { return stopping_.load(); }

  const Script script_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> connection_count_{0};
  std::thread accept_thread_;
  std::mutex mutex_;
  std::condition_variable stop_cv_;
  std::list<std::shared_ptr<Connection>> connections_;
};

}  // namespace qrvl_testing
