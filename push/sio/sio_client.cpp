#include "push/sio/sio_client.h"

#include <boost/asio/ssl/host_name_verification.hpp>
#include <websocketpp/client.hpp>
#include <websocketpp/config/asio_client.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "push/sio/backoff.h"
#include "platform/threading/thread_checker.h"
#include "push/sio/sio_wire.h"
#include "src/logmgr/fw_log.h"

namespace sio {
namespace {

using PlainEndpoint = websocketpp::client<websocketpp::config::asio_client>;
using TlsEndpoint = websocketpp::client<websocketpp::config::asio_tls_client>;
using SslContext = boost::asio::ssl::context;

// With an injected clock, how often the network thread looks at it.
constexpr auto kInjectedClockPoll = std::chrono::milliseconds(5);
// Close() waits this long for the server to answer the WebSocket close before ending anyway.
constexpr auto kCloseGrace = std::chrono::milliseconds(1000);
// What a queued message costs beside its payload: the message object, its header and buffers.
constexpr size_t kQueuedMessageCost = 256;

uint64_t SteadyNowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

std::string NormalNsp(const std::string& nsp) {
  if (nsp.empty()) return "/";
  return nsp[0] == '/' ? nsp : "/" + nsp;
}

template <typename Endpoint>
void Quieten(Endpoint& endpoint) {
  // websocketpp's own logs print the request URI, query and all, to stdout.
  endpoint.clear_access_channels(websocketpp::log::alevel::all);
  endpoint.clear_error_channels(websocketpp::log::elevel::all);
}

}  // namespace

// Everything behind Client and its sockets. Owned by shared pointers: the client's, and the
// network thread's while it runs, so a client deleted from its own listener stays alive until
// the thread has finished. Handlers queued on the I/O context hold a plain `this`: they run only
// inside the thread's run, while it holds its reference, and one that never ran is destroyed
// with the context (a shared pointer there would keep the object alive through itself).
class ClientImpl : public std::enable_shared_from_this<ClientImpl> {
 public:
  explicit ClientImpl(Client::Options options)
      : options_(std::move(options)), backoff_(options_.random), tick_(io_), grace_(io_) {}

  ~ClientImpl() {
    if (thread_.joinable()) thread_.detach();  // only reached from the thread's own last reference
  }

  bool Connect(const std::string& url, const std::map<std::string, std::string>& query) {
    std::string scheme, host, port;
    if (!SplitUrl(url, &scheme, &host, &port)) {
      fw::log::LogError("sio::Client::Connect|unusable push URL %s", fw::log::RedactUrl(url));
      return false;
    }
    std::unique_lock<std::mutex> closing(close_mutex_, std::try_to_lock);
    if (!closing.owns_lock()) return false;  // a Close() elsewhere is still ending the last run
    std::lock_guard<std::mutex> lock(mutex_);
    // A thread that was let go by a Close() from its own listener may still be finishing.
    if (thread_.joinable() || running_) return false;
    running_ = true;
    tls_ = scheme == "https";
    host_ = host;
    ws_url_ = std::string(tls_ ? "wss://" : "ws://") + host + ":" + port + HandshakeResource(query);
    log_url_ = fw::log::RedactUrl(ws_url_);
    closing_ = false;
    stopped_ = false;
    link_ = Link::kIdle;
    sockets_.emplace("/", std::unique_ptr<Socket>(new Socket(weak_from_this(), "/")));
    io_.restart();
    auto self = shared_from_this();
    thread_ = std::thread([self] { self->Run(); });
    net_thread_id_ = thread_.get_id();
    return true;
  }

  Socket* socket(const std::string& nsp_in) {
    const std::string nsp = NormalNsp(nsp_in);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sockets_.find(nsp);
    if (it != sockets_.end()) return it->second.get();
    Socket* s = new Socket(weak_from_this(), nsp);
    sockets_.emplace(nsp, std::unique_ptr<Socket>(s));
    if (thread_.joinable()) {
      boost::asio::post(io_, [this, nsp] { JoinNamespace(nsp); });
    }
    return s;
  }

  void Close() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (std::this_thread::get_id() == net_thread_id_) {
      // From a listener: the thread cannot join itself. It ends the link and finishes on its
      // own, holding its reference to this object until then.
      lock.unlock();
      BeginClose();
      lock.lock();
      ClearListenersLocked();
      if (thread_.joinable()) thread_.detach();  // unless a closer elsewhere is joining it
      return;
    }
    lock.unlock();
    // One closer at a time joins; a second one waits here until the thread has ended.
    std::lock_guard<std::mutex> closing(close_mutex_);
    lock.lock();
    std::thread thread = std::move(thread_);
    lock.unlock();
    const bool joins = thread.joinable();
    if (joins) {
      boost::asio::post(io_, [this] { BeginClose(); });
      thread.join();  // waits for a listener that runs now; none starts after BeginClose
    }
    lock.lock();
    if (joins) net_thread_id_ = std::thread::id();
    ClearListenersLocked();
  }

  // ---- listeners (any thread) ----
  void SetOpen(OpenListener l) { Locked([&] { open_ = std::move(l); }); }
  void SetClose(CloseListener l) { Locked([&] { close_ = std::move(l); }); }
  void SetFail(FailListener l) { Locked([&] { fail_ = std::move(l); }); }
  void ClearConnection() { Locked([&] { close_ = nullptr; fail_ = nullptr; }); }
  void ClearSocket() { Locked([&] { open_ = nullptr; }); }
  void SetEvent(const std::string& nsp, const std::string& event, EventListener l) {
    Locked([&] {
      if (l)
        state_[nsp].events[event] = std::move(l);
      else
        state_[nsp].events.erase(event);
    });
  }
  void ClearEvents(const std::string& nsp) { Locked([&] { state_[nsp].events.clear(); }); }
  void SetError(const std::string& nsp, ErrorListener l) { Locked([&] { state_[nsp].error = std::move(l); }); }
  bool SocketConnected(const std::string& nsp) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = state_.find(nsp);
    return it != state_.end() && it->second.connected;
  }

  bool PostSend(const std::string& nsp, std::string text) {
    // A frame the server would refuse under the same cap is not sent at all.
    if (text.size() > options_.max_frame_bytes || !SocketConnected(nsp)) return false;
    boost::asio::post(io_, [this, text = std::move(text)] {
      if (link_ == Link::kOpen) Send(text);
    });
    return true;
  }

 private:
  enum class Link { kIdle, kHandshake, kAwaitOpen, kOpen, kWaitReconnect, kClosed };

  struct SocketState {
    std::map<std::string, EventListener> events;
    ErrorListener error;
    bool connected = false;
  };

  template <typename F>
  void Locked(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f();
  }

  void ClearListenersLocked() {
    open_ = nullptr;
    close_ = nullptr;
    fail_ = nullptr;
    for (auto& s : state_) {
      s.second.events.clear();
      s.second.error = nullptr;
    }
  }

  static bool SplitUrl(const std::string& url, std::string* scheme, std::string* host, std::string* port) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    *scheme = url.substr(0, colon);
    if (*scheme != "http" && *scheme != "https") return false;
    std::string rest = url.substr(colon + 3);
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
      if (rest.substr(slash) != "/") return false;
      rest.resize(slash);
    }
    if (rest.empty() || rest.find_first_of("?#@ ") != std::string::npos) return false;
    const size_t port_colon = rest.rfind(':');
    if (port_colon != std::string::npos && rest.find(']') == std::string::npos) {
      *host = rest.substr(0, port_colon);
      *port = rest.substr(port_colon + 1);
      if (port->empty() || port->find_first_not_of("0123456789") != std::string::npos) return false;
    } else {
      *host = rest;
      *port = *scheme == "https" ? "443" : "80";
    }
    return !host->empty();
  }

  uint64_t Now() const { return options_.now_ms ? options_.now_ms() : SteadyNowMs(); }

  // ---- network thread ----
  void Run() {
    net_thread_.DetachFromThread();  // each run has a thread of its own
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    plain_ = std::make_unique<PlainEndpoint>();
    tls_endpoint_ = std::make_unique<TlsEndpoint>();
    Quieten(*plain_);
    Quieten(*tls_endpoint_);
    plain_->init_asio(&io_);
    tls_endpoint_->init_asio(&io_);
    StartLink();
    io_.run();
    // Handlers still queued are destroyed with the context; the connections they hold share
    // their loggers with the endpoint, so the endpoints may go first.
    tick_.cancel();
    grace_.cancel();
    plain_.reset();
    tls_endpoint_.reset();
    running_ = false;
  }

  void StartLink() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (closing_) return;
    ++generation_;
    const uint64_t gen = generation_;
    link_ = Link::kHandshake;
    // The WebSocket handshake and the open packet together must come within the open timeout.
    open_deadline_ = Now() + options_.open_timeout_ms;
    fw::log::LogInfo("sio::Client|connecting to %s", log_url_);
    websocketpp::lib::error_code ec;
    if (tls_) {
      const std::string host = host_;
      const std::string ca = options_.ca_file;
      tls_endpoint_->set_tls_init_handler([host, ca](websocketpp::connection_hdl) {
        auto ctx = websocketpp::lib::make_shared<SslContext>(SslContext::tls_client);
        ctx->set_options(SslContext::default_workarounds | SslContext::no_sslv2 | SslContext::no_sslv3 |
                         SslContext::no_tlsv1 | SslContext::no_tlsv1_1);
        ctx->set_verify_mode(boost::asio::ssl::verify_peer);
        boost::system::error_code e;
        if (ca.empty())
          ctx->set_default_verify_paths(e);
        else
          ctx->load_verify_file(ca, e);
        ctx->set_verify_callback(boost::asio::ssl::host_name_verification(host), e);
        return ctx;
      });
      auto con = tls_endpoint_->get_connection(ws_url_, ec);
      if (!ec) {
        Wire(*tls_endpoint_, con, gen);
        tls_endpoint_->connect(con);
      }
    } else {
      auto con = plain_->get_connection(ws_url_, ec);
      if (!ec) {
        Wire(*plain_, con, gen);
        plain_->connect(con);
      }
    }
    if (ec) {
      fw::log::LogError("sio::Client|cannot start a connection to %s: %s", log_url_, ec.message());
      LinkFailed();
    }
    ArmTick();
  }

  template <typename Endpoint>
  void Wire(Endpoint& endpoint, typename Endpoint::connection_ptr con, uint64_t gen) {
    con->set_max_message_size(options_.max_frame_bytes);
    hdl_ = con->get_handle();
    // The bytes still queued on the connection after the send.
    send_ = [this, &endpoint](const std::string& text) -> size_t {
      websocketpp::lib::error_code e;
      auto c = endpoint.get_con_from_hdl(hdl_, e);
      if (!c) return 0;
      e = c->send(text, websocketpp::frame::opcode::text);
      return c->get_buffered_amount();
    };
    // Graceful: the WebSocket close handshake; otherwise the TCP link is cut at once.
    close_link_ = [this, &endpoint](bool graceful) {
      websocketpp::lib::error_code e;
      if (graceful) {
        endpoint.close(hdl_, websocketpp::close::status::normal, std::string(), e);
        if (!e) return;
      }
      auto c = endpoint.get_con_from_hdl(hdl_, e);
      if (!c) return;
      c->terminate(websocketpp::lib::error_code());
      // A terminated connection keeps its socket while a write is pending, and a server that
      // reads nothing never lets the write end: the socket is reset here, its queue freed.
      boost::system::error_code ignored;
      auto& socket = c->get_raw_socket();
      socket.set_option(boost::asio::socket_base::linger(true, 0), ignored);
      socket.close(ignored);
    };
    // Engine.IO keeps the link alive with its own packets; answering WebSocket pings would let a
    // flood of them queue pongs past the output cap's view.
    con->set_ping_handler([](websocketpp::connection_hdl, std::string) { return false; });
    con->set_open_handler([this, gen](websocketpp::connection_hdl) {
      if (gen != generation_ || closing_) return;
      link_ = Link::kAwaitOpen;
    });
    con->set_fail_handler([this, gen, &endpoint](websocketpp::connection_hdl h) {
      if (closing_) StopLoop();
      if (gen != generation_ || closing_) return;
      websocketpp::lib::error_code e;
      auto c = endpoint.get_con_from_hdl(h, e);
      const int status = c ? static_cast<int>(c->get_response_code()) : 0;
      fw::log::LogError("sio::Client|connection to %s failed: %s (HTTP %d)", log_url_,
                        c ? c->get_ec().message() : std::string("gone"), status);
      LinkFailed();
    });
    con->set_close_handler([this, gen, &endpoint](websocketpp::connection_hdl h) {
      if (closing_) StopLoop();
      if (gen != generation_ || closing_) return;
      websocketpp::lib::error_code e;
      auto c = endpoint.get_con_from_hdl(h, e);
      if (c && c->get_local_close_code() == websocketpp::close::status::message_too_big) {
        fw::log::LogError("sio::Client|a frame over %d bytes ended the link", options_.max_frame_bytes);
        LinkFailed();
        return;
      }
      if (link_ == Link::kAwaitOpen) {
        fw::log::LogError("sio::Client|the server closed the link before its open packet");
        LinkFailed();
        return;
      }
      LinkDropped("the server closed the link");
    });
    con->set_message_handler([this, gen](websocketpp::connection_hdl, typename Endpoint::message_ptr msg) {
      if (gen != generation_ || closing_) return;
      if (msg->get_opcode() != websocketpp::frame::opcode::text) {
        fw::log::LogError("sio::Client|dropped a binary frame of %d bytes", msg->get_payload().size());
        return;
      }
      OnFrame(msg->get_payload());
    });
  }

  void Send(const std::string& text) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (!send_) return;
    const size_t pending_bytes = send_(text);
    // The connection tells only the payload bytes it still holds; each queued message costs
    // more than its payload (a one-byte pong most of all), so the messages are counted too.
    // The queue is first in, first out: the pending ones are the last sent whose sizes add up
    // to what it holds.
    sent_sizes_.push_back(text.size());
    sent_bytes_ += text.size();
    while (!sent_sizes_.empty() && sent_bytes_ > pending_bytes) {
      sent_bytes_ -= sent_sizes_.front();
      sent_sizes_.pop_front();
    }
    const size_t cost = pending_bytes + sent_sizes_.size() * kQueuedMessageCost;
    if (cost > options_.max_queued_output_bytes) {
      fw::log::LogError("sio::Client|%d messages (%d bytes) of output unread by %s, over the cap of %d bytes",
                        sent_sizes_.size(), pending_bytes, log_url_, options_.max_queued_output_bytes);
      LinkDropped("the server does not read its output");
    }
  }

  // Leaves the current connection: its later handlers see another generation and do nothing.
  void Abandon() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    // The generation moves first: cutting the link may call its handlers at once.
    ++generation_;
    auto close_link = std::move(close_link_);
    close_link_ = nullptr;
    send_ = nullptr;
    sent_sizes_.clear();
    sent_bytes_ = 0;
    if (close_link) close_link(false);
    MarkSocketsDisconnected();
  }

  // Sends the namespace's connect once per link.
  void JoinNamespace(const std::string& nsp) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (link_ != Link::kOpen || !joined_.insert(nsp).second) return;
    Send(EncodeConnect(nsp));
  }

  void MarkSocketsDisconnected() {
    joined_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : state_) s.second.connected = false;
  }

  // The next attempt is timed before the listeners hear of the end, so a listener (or a test)
  // that moves the clock from there moves it past the wait.
  void LinkFailed() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    Abandon();
    ScheduleReconnect();
    Notify(fail_);
  }

  void LinkDropped(const char* why) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    fw::log::LogInfo("sio::Client|link to %s dropped: %s", log_url_, why);
    const bool was_open = link_ == Link::kOpen;
    // Only a link that stayed up a while earns the short first wait again.
    if (was_open && Now() - opened_at_ >= Client::kStableLinkMs) backoff_.Reset();
    Abandon();
    ScheduleReconnect();
    if (was_open) {
      FireClose(CloseReason::kDrop);
    } else {
      Notify(fail_);
    }
  }

  void ScheduleReconnect() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (closing_) return;
    if (!options_.reconnect) {
      link_ = Link::kClosed;
      return;
    }
    const uint32_t delay = backoff_.NextDelayMs();
    reconnect_at_ = Now() + delay;
    link_ = Link::kWaitReconnect;
    fw::log::LogInfo("sio::Client|reconnecting in %d ms", delay);
    ArmTick();
  }

  void OnFrame(const std::string& text) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    CheckDeadlines();
    if (link_ != Link::kAwaitOpen && link_ != Link::kOpen) return;
    Frame frame;
    std::string error;
    if (!DecodeFrame(text, &frame, &error)) {
      fw::log::LogError("sio::Client|dropped a malformed packet of %d bytes: %s", text.size(), error);
      return;
    }
    if (link_ == Link::kAwaitOpen) {
      OpenData open;
      if (frame.type != EioType::kOpen || !DecodeOpenData(frame.data, &open, &error)) {
        fw::log::LogError("sio::Client|dropped a packet before the open packet");
        return;
      }
      OnOpen(open);
      return;
    }
    switch (frame.type) {
      case EioType::kPing:
        ping_deadline_ = Now() + ping_window_ms_;
        Send(EncodePong() + frame.data);
        break;
      case EioType::kClose:
        LinkDropped("the server sent close");
        break;
      case EioType::kMessage:
        OnPacket(frame.packet);
        break;
      case EioType::kOpen:
      case EioType::kPong:
        fw::log::LogError("sio::Client|dropped an unexpected packet of type %s",
                          std::string(1, static_cast<char>(frame.type)));
        break;
    }
  }

  void OnOpen(const OpenData& open) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    link_ = Link::kOpen;
    // A server's figures outside the bounds would have the client drop a sound link at once or
    // keep a dead one for days.
    const uint64_t interval = std::clamp(open.ping_interval_ms, Client::kMinPingMs, Client::kMaxPingMs);
    const uint64_t timeout = std::clamp(open.ping_timeout_ms, Client::kMinPingMs, Client::kMaxPingMs);
    ping_window_ms_ = interval + timeout;
    opened_at_ = Now();
    ping_deadline_ = opened_at_ + ping_window_ms_;
    fw::log::LogInfo("sio::Client|link to %s open", log_url_);
    std::vector<std::string> nsps;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& s : sockets_) nsps.push_back(s.first);
    }
    for (const auto& nsp : nsps) JoinNamespace(nsp);
    ArmTick();
  }

  void OnPacket(const SioPacket& packet) {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    switch (packet.type) {
      case SioType::kConnect: {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (!sockets_.count(packet.nsp)) return;
          state_[packet.nsp].connected = true;
        }
        fw::log::LogInfo("sio::Client|namespace %s connected", packet.nsp);
        OpenListener l = Copy(open_);
        if (l && !closing_) l(packet.nsp);
        break;
      }
      case SioType::kConnectError: {
        ErrorListener l;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          auto& s = state_[packet.nsp];
          s.connected = false;
          l = s.error;
        }
        fw::log::LogError("sio::Client|namespace %s refused", packet.nsp);
        if (l && !closing_) l(packet.data);
        break;
      }
      case SioType::kDisconnect:
        Locked([&] { state_[packet.nsp].connected = false; });
        fw::log::LogInfo("sio::Client|the server closed namespace %s", packet.nsp);
        break;
      case SioType::kEvent: {
        EventListener l;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          auto it = state_.find(packet.nsp);
          if (it == state_.end() || !it->second.connected) return;
          auto e = it->second.events.find(packet.event);
          if (e != it->second.events.end()) l = e->second;
        }
        if (!l || closing_) return;
        Event event;
        event.nsp = packet.nsp;
        event.name = packet.event;
        event.needs_ack = packet.has_ack_id;
        event.ack_id = packet.ack_id;
        if (!packet.args.empty()) {
          event.is_string = JsonStringValue(packet.args[0], &event.text);
          if (!event.is_string) event.text = packet.args[0];
        }
        l(event);
        break;
      }
      case SioType::kAck:
        break;  // this client asks for no acknowledgements it waits on
    }
  }

  void CheckDeadlines() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (closing_) return;
    const uint64_t now = Now();
    if ((link_ == Link::kHandshake || link_ == Link::kAwaitOpen) && now >= open_deadline_) {
      fw::log::LogError("sio::Client|no open packet from %s", log_url_);
      LinkFailed();
    } else if (link_ == Link::kOpen && now >= ping_deadline_) {
      LinkDropped("no ping within the ping interval and timeout");
    } else if (link_ == Link::kWaitReconnect && now >= reconnect_at_) {
      StartLink();
    }
  }

  void ArmTick() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (closing_) return;
    uint64_t deadline = 0;
    if (link_ == Link::kHandshake || link_ == Link::kAwaitOpen) deadline = open_deadline_;
    if (link_ == Link::kOpen) deadline = ping_deadline_;
    if (link_ == Link::kWaitReconnect) deadline = reconnect_at_;
    if (!deadline) {
      tick_.cancel();
      return;
    }
    std::chrono::milliseconds wait = kInjectedClockPoll;
    if (!options_.now_ms) {
      const uint64_t now = Now();
      wait = std::chrono::milliseconds(deadline > now ? deadline - now : 0);
    }
    tick_.expires_after(wait);
    tick_.async_wait([this](const boost::system::error_code& ec) {
      if (ec) return;
      CheckDeadlines();
      ArmTick();
    });
  }

  void BeginClose() {
    QRVL_DCHECK_CALLED_ON_VALID_THREAD(net_thread_);
    if (closing_) return;
    const bool was_open = link_ == Link::kOpen;
    if (was_open && send_) send_(EncodeClose());  // past any cap: the link ends anyway
    if (was_open || link_ == Link::kAwaitOpen) FireClose(CloseReason::kNormal);
    closing_ = true;
    tick_.cancel();
    const bool has_link = static_cast<bool>(close_link_);
    if (close_link_) close_link_(true);
    send_ = nullptr;
    close_link_ = nullptr;
    link_ = Link::kClosed;
    MarkSocketsDisconnected();
    if (!has_link) {
      StopLoop();
      return;
    }
    // The close or fail handler stops the loop; a server that never answers the close does not
    // hold it up for long.
    grace_.expires_after(kCloseGrace);
    grace_.async_wait([this](const boost::system::error_code& ec) {
      if (!ec) StopLoop();
    });
  }

  void StopLoop() {
    if (stopped_) return;
    stopped_ = true;
    io_.stop();
  }

  void FireClose(CloseReason reason) {
    CloseListener l = Copy(close_);
    if (l) l(reason);
  }

  template <typename L>
  L Copy(const L& l) {
    std::lock_guard<std::mutex> lock(mutex_);
    return l;
  }

  template <typename L>
  void Notify(const L& l) {
    auto copy = Copy(l);
    if (copy && !closing_) copy();
  }

  const Client::Options options_;
  boost::asio::io_context io_;

  std::mutex close_mutex_;  // held by the one Close() that joins the thread
  std::mutex mutex_;        // guards the listeners, sockets_, state_, thread_ and its id
  std::thread thread_;
  std::thread::id net_thread_id_;
  OpenListener open_;
  CloseListener close_;
  FailListener fail_;
  std::map<std::string, std::unique_ptr<Socket>> sockets_;
  std::map<std::string, SocketState> state_;

  std::atomic<bool> closing_{false};
  std::atomic<bool> running_{false};  // from Connect until the network thread's run has ended

  // Set by Connect before the thread starts, then read on the network thread only.
  bool tls_ = false;
  std::string host_;
  std::string ws_url_;
  std::string log_url_;

  // Network thread only.
  platform::ThreadChecker net_thread_;
  Backoff backoff_;
  std::unique_ptr<PlainEndpoint> plain_;
  std::unique_ptr<TlsEndpoint> tls_endpoint_;
  boost::asio::steady_timer tick_;
  boost::asio::steady_timer grace_;
  websocketpp::connection_hdl hdl_;
  std::function<size_t(const std::string&)> send_;
  std::deque<size_t> sent_sizes_;  // payload sizes of the messages the connection may still hold
  size_t sent_bytes_ = 0;          // their sum
  std::function<void(bool graceful)> close_link_;
  Link link_ = Link::kIdle;
  uint64_t generation_ = 0;
  uint64_t open_deadline_ = 0;
  uint64_t ping_deadline_ = 0;
  uint64_t ping_window_ms_ = 0;
  uint64_t opened_at_ = 0;
  uint64_t reconnect_at_ = 0;
  std::set<std::string> joined_;  // namespaces whose connect went out on this link
  bool stopped_ = false;
};

// ---- Socket ----

void Socket::On(const std::string& event, EventListener listener) {
  if (auto c = client_.lock()) c->SetEvent(nsp_, event, std::move(listener));
}
void Socket::Off(const std::string& event) {
  if (auto c = client_.lock()) c->SetEvent(nsp_, event, nullptr);
}
void Socket::OffAll() {
  if (auto c = client_.lock()) c->ClearEvents(nsp_);
}
void Socket::OnError(ErrorListener listener) {
  if (auto c = client_.lock()) c->SetError(nsp_, std::move(listener));
}
void Socket::OffError() {
  if (auto c = client_.lock()) c->SetError(nsp_, nullptr);
}
bool Socket::Emit(const std::string& event, const std::string& payload, const uint64_t* ack_id) {
  auto c = client_.lock();
  return c && c->PostSend(nsp_, EncodeStringEvent(nsp_, event, payload, ack_id));
}
bool Socket::Ack(uint64_t ack_id, const std::string& payload) {
  auto c = client_.lock();
  return c && c->PostSend(nsp_, EncodeStringAck(nsp_, ack_id, payload));
}
bool Socket::connected() const {
  auto c = client_.lock();
  return c && c->SocketConnected(nsp_);
}

// ---- Client ----

Client::Client() : Client(Options()) {}
Client::Client(Options options) : impl_(std::make_shared<ClientImpl>(std::move(options))) {}
Client::~Client() { Close(); }
bool Client::Connect(const std::string& url, const std::map<std::string, std::string>& query) {
  return impl_->Connect(url, query);
}
Socket* Client::socket(const std::string& nsp) { return impl_->socket(nsp); }
void Client::SetOpenListener(OpenListener l) { impl_->SetOpen(std::move(l)); }
void Client::SetCloseListener(CloseListener l) { impl_->SetClose(std::move(l)); }
void Client::SetFailListener(FailListener l) { impl_->SetFail(std::move(l)); }
void Client::ClearConnectionListeners() { impl_->ClearConnection(); }
void Client::ClearSocketListeners() { impl_->ClearSocket(); }
void Client::Close() { impl_->Close(); }

}  // namespace sio
