#pragma once
// A socket.io client (Engine.IO revision 4 over WebSocket only, text frames only) with its own
// network thread. It connects to a push server with a key-value query, keeps the link alive by
// answering the server's pings, notices a silent server, and reconnects after a drop with a
// capped, jittered backoff.
//
// A server cannot exhaust or pin the client: output it does not read is capped (past the cap
// the link is dropped and redialled), its ping interval and timeout are taken within
// kMinPingMs..kMaxPingMs each, and the backoff starts again from its first wait only after a
// link has stayed open for kStableLinkMs, so a server that opens and drops at once is redialled
// ever more slowly. Every namespace socket connects again after a reconnect, and the
// socket-open listener runs again for each.
//
// Use it for the push link only; request-reply HTTP belongs to the network framework.
//
// Listeners run on the client's network thread, one at a time, without any lock of the client
// held; a listener may call any method of the client or its sockets, deleting the client
// included.
//
// Thread safety: every method is safe to call from any thread. Close() (and the destructor)
// called from another thread waits until a listener that is running has returned and the
// network thread has ended; no listener runs after it returns. Called from a listener itself,
// it ends the link and lets the network thread finish on its own.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sio {

enum class CloseReason {
  kNormal,  // Close() was called
  kDrop,    // the link broke: the server closed it, went silent or the TCP link fell
};

// One pushed event. `is_string` tells whether the (first) argument was a JSON string; `text`
// then holds its value, otherwise the argument's JSON text (empty when there was none).
struct Event {
  std::string nsp;
  std::string name;
  bool is_string = false;
  std::string text;
  bool needs_ack = false;
  uint64_t ack_id = 0;
};

using EventListener = std::function<void(const Event& event)>;
// A refused namespace connect ("44"): the JSON text the server gave.
using ErrorListener = std::function<void(const std::string& json)>;
using OpenListener = std::function<void(const std::string& nsp)>;
using CloseListener = std::function<void(CloseReason reason)>;
using FailListener = std::function<void()>;

class ClientImpl;

// One namespace on the link. Obtained from Client::socket(); lives as long as the client.
class Socket {
 public:
  // Registering an event again replaces its listener.
  void On(const std::string& event, EventListener listener);
  void Off(const std::string& event);
  void OffAll();
  void OnError(ErrorListener listener);
  void OffError();
  // Sends an event with one string argument; false (and nothing sent) while the namespace is
  // not connected or when the frame would pass the frame cap. With `ack_id` the server is asked
  // to acknowledge it.
  bool Emit(const std::string& event, const std::string& payload, const uint64_t* ack_id = nullptr);
  // Answers an event that asked for an acknowledgement.
  bool Ack(uint64_t ack_id, const std::string& payload);
  const std::string& nsp() const { return nsp_; }
  bool connected() const;

 private:
  friend class ClientImpl;
  Socket(std::weak_ptr<ClientImpl> client, std::string nsp) : client_(std::move(client)), nsp_(std::move(nsp)) {}
  std::weak_ptr<ClientImpl> client_;
  std::string nsp_;
};

class Client {
 public:
  // The bounds on the server's pingInterval and pingTimeout, each.
  static constexpr uint32_t kMinPingMs = 5000;
  static constexpr uint32_t kMaxPingMs = 120000;
  // A link open this long resets the reconnection backoff when it drops.
  static constexpr uint64_t kStableLinkMs = 30000;

  struct Options {
    // Milliseconds of a monotonic clock; empty: std::chrono::steady_clock. With a clock given,
    // the network thread looks at it every few real milliseconds, so a test's manual clock
    // moves the heartbeat and reconnection deadlines.
    std::function<uint64_t()> now_ms;
    // Uniform 32-bit values for the reconnection jitter; empty: seeded from the random device.
    std::function<uint32_t()> random;
    // PEM file of the CAs that an https server's certificate must chain to; empty: the system's.
    std::string ca_file;
    // The open packet must arrive this long after the WebSocket opened.
    uint32_t open_timeout_ms = 20000;
    // Frames longer than this end the link as a failure.
    size_t max_frame_bytes = size_t{1} << 20;
    // Output queued for a server that does not read it (pongs to a ping flood ...), each
    // message counted with its overhead: past this the link is dropped as broken. Room for a
    // frame at the frame cap and more.
    size_t max_queued_output_bytes = size_t{4} << 20;
    bool reconnect = true;
  };

  Client();
  explicit Client(Options options);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Connects to `url` ("http://host:port" or "https://host:port"; a path other than "/" is
  // refused) with `query` appended to the handshake. Starts the network thread. False when the
  // URL cannot be used or a connection is already running.
  bool Connect(const std::string& url, const std::map<std::string, std::string>& query);
  // The socket of namespace `nsp` ("" or "/" for the default, "/client" ...), created on first
  // use and connected as soon as the link is open.
  Socket* socket(const std::string& nsp = std::string());

  void SetOpenListener(OpenListener listener);
  void SetCloseListener(CloseListener listener);
  void SetFailListener(FailListener listener);
  void ClearConnectionListeners();  // close and failure
  void ClearSocketListeners();      // socket-open

  // Ends the link (sending "1" when it is open) and the network thread. See Thread safety.
  void Close();

 private:
  std::shared_ptr<ClientImpl> impl_;
};

}  // namespace sio
