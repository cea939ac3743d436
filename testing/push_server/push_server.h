#pragma once
// A socket.io push server on 127.0.0.1 (port 0) for tests of the push client and for the
// simulators: Engine.IO revision 4 over WebSocket, socket.io protocol 5, text frames. It records
// what each client sent (its decoded handshake query, the namespaces it joined, its pongs, its
// events and acks), pushes events to all clients or to those whose query matches, and can
// misbehave in the ways a real server or network does (see Faults). HTTPS/WSS uses the test CA.
//
// Thread safety: every method is safe from any thread while the server runs; the server's own
// thread serves the connections. WaitFor* block the caller (bounded) until the recorded state
// satisfies them.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qrvl_testing {

struct PushClientRecord {
  int id = 0;
  std::string resource;                       // the handshake target as it arrived
  std::map<std::string, std::string> query;   // decoded pairs, EIO and transport included
  std::vector<std::string> namespaces;        // connected, in order
  int pongs = 0;
  bool connected = true;                      // the TCP link is still up
};

struct PushReceivedEvent {
  int client_id = 0;
  std::string nsp;
  std::string name;
  std::vector<std::string> args;  // JSON text of each argument
  bool has_ack_id = false;
  uint64_t ack_id = 0;
  bool is_ack = false;            // an acknowledgement (name empty) rather than an event
};

class PushServer {
 public:
  struct Options {
    bool tls = false;
    // Subject alternative names of the server certificate (TLS only).
    std::string server_names = "IP:127.0.0.1,DNS:localhost";
    uint32_t ping_interval_ms = 25000;
    uint32_t ping_timeout_ms = 20000;
    // Pings every ping interval of real time; off, tests ping with Ping().
    bool auto_ping = true;
    // Namespaces whose connect is refused with "44".
    std::vector<std::string> refused_namespaces;
  };

  // What the server does wrong from the next connection or packet on.
  struct Faults {
    bool refuse_upgrade = false;  // answer the WebSocket upgrade with 403
    bool no_open_packet = false;  // accept the upgrade, never send "0{...}"
    bool stop_pinging = false;    // no more pings, auto or Ping()
    bool ignore_pongs = false;    // pongs are not counted; with auto_ping the client is closed
  };

  PushServer();
  explicit PushServer(Options options);
  ~PushServer();
  PushServer(const PushServer&) = delete;
  PushServer& operator=(const PushServer&) = delete;

  bool Start();
  void Stop();
  uint16_t port() const;
  // "http://127.0.0.1:<port>" or "https://...".
  std::string BaseUrl() const;
  // PEM of the CA that signed the server certificate (TLS only).
  const std::string& CaPem() const;

  void SetFaults(const Faults& faults);

  // Sends 42<nsp>,["event","payload"] (with the ack id when given) to every connected client
  // that joined `nsp`, or only to those whose query has `match_key` = `match_value`. Returns how
  // many clients it was sent to.
  int Push(const std::string& nsp, const std::string& event, const std::string& payload,
           const uint64_t* ack_id = nullptr, const std::string& match_key = std::string(),
           const std::string& match_value = std::string());
  int Ping();
  // Raw text or binary frames to every connected client: malformed packets, huge frames.
  int SendRaw(const std::string& text, bool binary = false);
  // Ends namespace `nsp` for every client ("41/nsp,").
  int CloseNamespace(const std::string& nsp);
  // Cuts every client's TCP link without a WebSocket close.
  int DropAll();

  std::vector<PushClientRecord> Clients() const;
  std::vector<PushReceivedEvent> Events() const;
  int HandshakeCount() const;

  // Bounded waits; true when the condition held in time.
  bool WaitForClients(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForNamespace(int client_id, const std::string& nsp,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForPongs(int client_id, int count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForEvents(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForDisconnect(int client_id, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Waits for `predicate` over the records, re-checked at every change.
  bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qrvl_testing
