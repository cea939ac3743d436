/*
 * Runs a websocketpp server, plain or TLS, on one background thread and keeps a record of what
 * each client did. Start builds the endpoint through Setup, arms the ping timer and then starts
 * the thread. From there the open, message and close handlers change the live links and the
 * records on that thread, while calls that send frames are posted to it through OnServer. Callers
 * on other threads read copies of the records under a mutex, or block in WaitUntil, which wakes
 * when Changed moves the version counter. PushServer forwards to Impl and builds its named waits
 * on WaitUntil.
 */
#include "testing/push_server/push_server.h"

#include <websocketpp/config/asio.hpp>
#include <websocketpp/server.hpp>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "push/sio/sio_wire.h"
#include "testing/http_server/test_ca.h"

namespace qrvl_testing {
namespace {

using PlainEndpoint = websocketpp::server<websocketpp::config::asio>;
using TlsEndpoint = websocketpp::server<websocketpp::config::asio_tls>;

// Splits "/socket.io/?a=b&c=d" into its decoded pairs.
std::map<std::string, std::string> DecodeQuery(const std::string& resource) {
  // A later duplicate key overwrites an earlier one, a name without '=' maps to an empty string,
  // and a pair that fails to decode is left out: "/?a=1&b&a=2" gives a=2 and an empty b.
  std::map<std::string, std::string> out;
  const size_t q = resource.find('?');
  if (q == std::string::npos) return out;
  size_t pos = q + 1;
  // When no '&' is left, pos becomes size + 1 and the loop ends; pos equal to size is still a
  // valid start for substr.
  while (pos <= resource.size()) {
    size_t amp = resource.find('&', pos);
    if (amp == std::string::npos) amp = resource.size();
    const std::string pair = resource.substr(pos, amp - pos);
    const size_t eq = pair.find('=');
    std::string key, value;
    if (!pair.empty() && sio::PercentDecode(pair.substr(0, eq), &key)) {
      if (eq == std::string::npos || sio::PercentDecode(pair.substr(eq + 1), &value)) out[key] = value;
    }
    pos = amp + 1;
  }
  return out;
}

}  // namespace

// State falls in two groups: live_ and the timer belong to the server thread and need no lock,
// while the records, the faults and handshakes_ are shared and need mutex_. Helpers that take
// mutex_ must not be called with it held, as it is not recursive.
class PushServer::Impl {
 public:
  explicit Impl(Options options) : options_(std::move(options)), ping_timer_(io_) {}

  ~Impl() { Stop(); }

  bool Start() {
    if (options_.tls) {
      ca_ = MakeTestCa(options_.server_names);
      if (!ca_.ok) return false;
      tls_ = std::make_unique<TlsEndpoint>();
      // Set before Setup: accepting makes a connection, which needs it.
      tls_->set_tls_init_handler([this](websocketpp::connection_hdl) {
        namespace ssl = boost::asio::ssl;
        auto ctx = websocketpp::lib::make_shared<ssl::context>(ssl::context::tls_server);
        boost::system::error_code ec;
        ctx->use_certificate_chain(boost::asio::buffer(ca_.server_cert_pem), ec);
        ctx->use_private_key(boost::asio::buffer(ca_.server_key_pem), ssl::context::pem, ec);
        return ctx;
      });
      if (!Setup(*tls_)) return false;
    } else {
      plain_ = std::make_unique<PlainEndpoint>();
      if (!Setup(*plain_)) return false;
    }
    ArmPing();  // before the thread: from then on the timer is the server thread's
    thread_ = std::thread([this] { io_.run(); });
    return true;
  }

  // A server that never started, or has already stopped, has no joinable thread, so repeated calls
  // return at once. Must not be called from the server thread, which would be joining itself.
  void Stop() {
    if (!thread_.joinable()) return;
    // Teardown is posted because live_ and the timer may only be touched on the server thread;
    // io_.stop() comes last and lets run() return, which ends the join below.
    boost::asio::post(io_, [this] {
      websocketpp::lib::error_code ec;
      ping_timer_.cancel();
      if (plain_) plain_->stop_listening(ec);
      if (tls_) tls_->stop_listening(ec);
      for (auto& c : live_) c.second.cut();
      live_.clear();
      io_.stop();
    });
    thread_.join();
  }

  uint16_t port() const { return port_; }
  std::string BaseUrl() const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  const std::string& CaPem() const { return ca_.ca_cert_pem; }

  void SetFaults(const Faults& faults) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_ = faults;
  }

  // Runs `work` on the server thread and returns its result.
  int OnServer(std::function<int()> work) {
    // The shared pointer keeps the task alive in the queue after the caller has given up at ten
    // seconds. Then -1 is returned although the work may still run. Calling this from the server
    // thread, or with no thread running, ends in that same timeout.
    auto task = std::make_shared<std::packaged_task<int()>>(std::move(work));
    std::future<int> result = task->get_future();
    boost::asio::post(io_, [task] { (*task)(); });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return -1;
    return result.get();
  }

  int Push(const std::string& nsp, const std::string& event, const std::string& payload, const uint64_t* ack_id,
           const std::string& key, const std::string& value) {
    const bool has_ack = ack_id != nullptr;
    const uint64_t ack = has_ack ? *ack_id : 0;
    const std::string frame = sio::EncodeStringEvent(nsp, event, payload, has_ack ? &ack : nullptr);
    // Captured by value, since the lambda can outlive the call after a timeout.
    return OnServer([=] {
      int sent = 0;
      for (auto& c : live_) {
        PushClientRecord record = Record(c.first);
        if (std::find(record.namespaces.begin(), record.namespaces.end(), nsp) == record.namespaces.end()) continue;
        if (!key.empty()) {
          auto it = record.query.find(key);
          if (it == record.query.end() || it->second != value) continue;
        }
        c.second.send(frame, false);
        // Counts frames handed to the endpoint, not delivered ones: the send closure drops its
        // error code.
        ++sent;
      }
      return sent;
    });
  }

  int Ping() {
    return OnServer([this] { return PingAll(); });
  }

  int SendRaw(const std::string& text, bool binary) {
    return OnServer([this, text, binary] {
      for (auto& c : live_) c.second.send(text, binary);
      return static_cast<int>(live_.size());
    });
  }

  int CloseNamespace(const std::string& nsp) {
    return OnServer([this, nsp] {
      int sent = 0;
      for (auto& c : live_) {
        {
          // The lock covers just the record change. It is released before the frame goes out and
          // before Changed, which locks the same mutex.
          std::lock_guard<std::mutex> lock(mutex_);
          auto& spaces = clients_[c.first].namespaces;
          auto it = std::find(spaces.begin(), spaces.end(), nsp);
          if (it == spaces.end()) continue;
          spaces.erase(it);
        }
        c.second.send(sio::EncodeDisconnect(nsp), false);
        ++sent;
      }
      Changed();
      return sent;
    });
  }

  int DropAll() {
    return OnServer([this] {
      const int n = static_cast<int>(live_.size());
      // Entries stay in live_ here: the gone handler from Setup removes each one and marks its
      // record once the endpoint sees the broken link, so a test waits for that with
      // WaitForDisconnect.
      for (auto& c : live_) c.second.cut();
      return n;
    });
  }

  std::vector<PushClientRecord> Clients() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PushClientRecord> out;
    // Records of departed clients are kept, so this lists every client that ever opened, in id
    // order.
    for (const auto& c : clients_) out.push_back(c.second);
    return out;
  }
  std::vector<PushReceivedEvent> Events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  int HandshakeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handshakes_;
  }

  bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      uint64_t seen;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken before the predicate runs. If seen is 4, the predicate fails and a frame then
        // moves version_ to 5, the wait below returns at once instead of sleeping through the
        // change.
        seen = version_;
      }
      if (predicate()) return true;  // takes the lock itself through the accessors
      std::unique_lock<std::mutex> lock(mutex_);
      if (!changed_.wait_until(lock, deadline, [&] { return version_ != seen; })) {
        // The predicate's accessors lock the same mutex, so it has to be free for this last look
        // at the deadline.
        lock.unlock();
        return predicate();
      }
    }
  }

  PushClientRecord Record(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clients_.find(id);
    // An unknown id gives a default record instead of a failure, so a wait can begin before its
    // client connects.
    return it == clients_.end() ? PushClientRecord() : it->second;
  }

 private:
  struct Live {
    std::function<void(const std::string&, bool binary)> send;
    std::function<void()> cut;    // the TCP link, without a WebSocket close
    std::function<void()> close;  // a WebSocket close, as a server that gave up on the client
    bool awaiting_pong = false;   // pinged by the automatic ping and not answered yet
  };

  void Changed() {
    {
      // Moving the version under the lock keeps a waiter from checking it and then going to sleep
      // between the change and the notify.
      std::lock_guard<std::mutex> lock(mutex_);
      ++version_;
    }
    changed_.notify_all();
  }

  Faults CurrentFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
  }

  template <typename Endpoint>
  bool Setup(Endpoint& endpoint) {
    endpoint.clear_access_channels(websocketpp::log::alevel::all);
    endpoint.clear_error_channels(websocketpp::log::elevel::all);
    // The endpoint shares io_ with the timer and the posted tasks, so the single thread in run()
    // executes all handlers one after another.
    endpoint.init_asio(&io_);
    endpoint.set_reuse_addr(true);
    endpoint.set_validate_handler([this, &endpoint](websocketpp::connection_hdl hdl) {
      auto con = endpoint.get_con_from_hdl(hdl);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before the fault check, so refused upgrades are in HandshakeCount too, though
        // they never get an id or a record.
        ++handshakes_;
      }
      Changed();
      if (CurrentFaults().refuse_upgrade) {
        con->set_status(websocketpp::http::status_code::forbidden);
        return false;
      }
      return true;
    });
    endpoint.set_open_handler([this, &endpoint](websocketpp::connection_hdl hdl) {
      auto con = endpoint.get_con_from_hdl(hdl);
      const int id = ++next_id_;
      PushClientRecord record;
      record.id = id;
      record.resource = con->get_resource();
      record.query = DecodeQuery(record.resource);
      Live live;
      live.send = [&endpoint, hdl](const std::string& text, bool binary) {
        websocketpp::lib::error_code ec;
        endpoint.send(hdl, text, binary ? websocketpp::frame::opcode::binary : websocketpp::frame::opcode::text, ec);
      };
      live.cut = [&endpoint, hdl] {
        websocketpp::lib::error_code ec;
        auto c = endpoint.get_con_from_hdl(hdl, ec);
        if (!c) return;
        boost::system::error_code ignored;
        c->get_raw_socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
      };
      live.close = [&endpoint, hdl] {
        websocketpp::lib::error_code ec;
        endpoint.close(hdl, websocketpp::close::status::going_away, "ping timeout", ec);
      };
      con->set_message_handler([this, id](websocketpp::connection_hdl, typename Endpoint::message_ptr msg) {
        // Binary frames are ignored. The handler holds the id rather than a pointer, because the
        // live_ entry can vanish before the connection does.
        if (msg->get_opcode() == websocketpp::frame::opcode::text) OnFrame(id, msg->get_payload());
      });
      auto gone = [this, id](websocketpp::connection_hdl) {
        // Erasing is harmless when ArmPing already removed the entry. The record stays, with
        // connected false, so that waits can still see it.
        live_.erase(id);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          clients_[id].connected = false;
        }
        Changed();
      };
      con->set_close_handler(gone);
      con->set_fail_handler(gone);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        clients_[id] = record;
      }
      live_[id] = live;
      if (!CurrentFaults().no_open_packet) {
        sio::OpenData open;
        open.sid = "sid-" + std::to_string(id);
        open.ping_interval_ms = options_.ping_interval_ms;
        open.ping_timeout_ms = options_.ping_timeout_ms;
        live.send(sio::EncodeOpen(open), false);
      }
      Changed();
    });
    websocketpp::lib::error_code ec;
    // Port 0 lets the kernel choose; the actual number is read back below, before the thread
    // starts, which is why port() needs no lock.
    endpoint.listen(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0), ec);
    if (ec) return false;
    endpoint.start_accept(ec);
    if (ec) return false;
    boost::system::error_code asio_ec;
    auto local = endpoint.get_local_endpoint(asio_ec);
    if (asio_ec) return false;
    port_ = local.port();
    return true;
  }

  void OnFrame(int id, const std::string& text) {
    auto live = live_.find(id);
    if (live == live_.end()) return;
    sio::Frame frame;
    std::string error;
    if (!sio::DecodeFrame(text, &frame, &error)) return;
    if (frame.type == sio::EioType::kPong) {
      // Returning before awaiting_pong is cleared makes the next automatic ping treat the client
      // as silent.
      if (CurrentFaults().ignore_pongs) return;
      live->second.awaiting_pong = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++clients_[id].pongs;
      }
      Changed();
      return;
    }
    if (frame.type != sio::EioType::kMessage) return;
    const sio::SioPacket& p = frame.packet;
    switch (p.type) {
      case sio::SioType::kConnect: {
        const bool refused = std::find(options_.refused_namespaces.begin(), options_.refused_namespaces.end(),
                                       p.nsp) != options_.refused_namespaces.end();
        if (refused) {
          live->second.send(sio::EncodeConnectError(p.nsp, "{\"message\":\"Invalid namespace\"}"), false);
          return;
        }
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // Recorded before the reply is sent, so a test that sees its client connected finds the
          // namespace in Clients() as well.
          clients_[id].namespaces.push_back(p.nsp);
        }
        live->second.send(sio::EncodeConnect(p.nsp, "{\"sid\":\"nsp-" + std::to_string(id) + "\"}"), false);
        Changed();
        return;
      }
      case sio::SioType::kDisconnect: {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& spaces = clients_[id].namespaces;
        spaces.erase(std::remove(spaces.begin(), spaces.end(), p.nsp), spaces.end());
        break;
      }
      case sio::SioType::kEvent:
      case sio::SioType::kAck: {
        PushReceivedEvent e;
        e.client_id = id;
        e.nsp = p.nsp;
        e.name = p.event;
        e.args = p.args;
        e.has_ack_id = p.has_ack_id;
        e.ack_id = p.ack_id;
        e.is_ack = p.type == sio::SioType::kAck;
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(e));
        break;
      }
      case sio::SioType::kConnectError:
        return;
    }
    Changed();
  }

  int PingAll() {
    // With this fault on the result is 0, so ArmPing marks nobody as awaiting a pong for a ping
    // that was not sent.
    if (CurrentFaults().stop_pinging) return 0;
    for (auto& c : live_) c.second.send(sio::EncodePing(), false);
    return static_cast<int>(live_.size());
  }

  // The automatic ping, as an Engine.IO server does it: a client that has not answered the
  // previous ping by the next one is closed (this server looks once per interval, not after
  // the ping timeout).
  void ArmPing() {
    if (!options_.auto_ping) return;
    ping_timer_.expires_after(std::chrono::milliseconds(options_.ping_interval_ms));
    ping_timer_.async_wait([this](const boost::system::error_code& ec) {
      if (ec) return;
      // Ids are collected first because erasing entries would break the loop over live_.
      std::vector<int> silent;
      for (auto& c : live_)
        if (c.second.awaiting_pong) silent.push_back(c.first);
      for (int id : silent) {
        live_[id].close();
        live_.erase(id);
      }
      // Pings from Ping() do not set awaiting_pong, so leaving those unanswered closes nobody.
      // With the default interval of 25000 ms, a silent client pinged at the 25 s tick is closed
      // at the 50 s tick.
      if (PingAll() > 0)
        for (auto& c : live_) c.second.awaiting_pong = true;
      ArmPing();
    });
  }

  const Options options_;
  // Declared before the timer and the endpoints, which use it: members are built in this order and
  // destroyed in reverse.
  boost::asio::io_context io_;
  boost::asio::steady_timer ping_timer_;
  std::unique_ptr<PlainEndpoint> plain_;
  std::unique_ptr<TlsEndpoint> tls_;
  TestCa ca_;
  std::thread thread_;
  uint16_t port_ = 0;

  // Server thread only.
  std::map<int, Live> live_;
  int next_id_ = 0;

  mutable std::mutex mutex_;  // guards what the test threads read
  std::condition_variable changed_;
  Faults faults_;
  std::map<int, PushClientRecord> clients_;
  std::vector<PushReceivedEvent> events_;
  int handshakes_ = 0;
  uint64_t version_ = 0;  // moves at every change, so a waiter misses none
};

PushServer::PushServer() : PushServer(Options()) {}
PushServer::PushServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here, where Impl is complete; the header only declares it, and unique_ptr needs the full
// type to delete it.
PushServer::~PushServer() = default;
bool PushServer::Start() { return impl_->Start(); }
void PushServer::Stop() { impl_->Stop(); }
uint16_t PushServer::port() const { return impl_->port(); }
std::string PushServer::BaseUrl() const { return impl_->BaseUrl(); }
const std::string& PushServer::CaPem() const { return impl_->CaPem(); }
void PushServer::SetFaults(const Faults& faults) { impl_->SetFaults(faults); }
int PushServer::Push(const std::string& nsp, const std::string& event, const std::string& payload,
                     const uint64_t* ack_id, const std::string& match_key, const std::string& match_value) {
  return impl_->Push(nsp, event, payload, ack_id, match_key, match_value);
}
int PushServer::Ping() { return impl_->Ping(); }
int PushServer::SendRaw(const std::string& text, bool binary) { return impl_->SendRaw(text, binary); }
int PushServer::CloseNamespace(const std::string& nsp) { return impl_->CloseNamespace(nsp); }
int PushServer::DropAll() { return impl_->DropAll(); }
std::vector<PushClientRecord> PushServer::Clients() const { return impl_->Clients(); }
std::vector<PushReceivedEvent> PushServer::Events() const { return impl_->Events(); }
int PushServer::HandshakeCount() const { return impl_->HandshakeCount(); }

bool PushServer::WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  return impl_->WaitUntil(predicate, timeout);
}
bool PushServer::WaitForClients(int count, std::chrono::milliseconds timeout) {
  // Counts every client since the start, gone ones included, not just those connected now.
  return WaitUntil([&] { return static_cast<int>(Clients().size()) >= count; }, timeout);
}
bool PushServer::WaitForNamespace(int client_id, const std::string& nsp, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        const PushClientRecord r = impl_->Record(client_id);
        return std::find(r.namespaces.begin(), r.namespaces.end(), nsp) != r.namespaces.end();
      },
      timeout);
}
bool PushServer::WaitForPongs(int client_id, int count, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return impl_->Record(client_id).pongs >= count; }, timeout);
}
bool PushServer::WaitForEvents(size_t count, std::chrono::milliseconds timeout) {
  // The list is not emptied between waits and holds acks too, so count is a total since the start,
  // not a number of new events.
  return WaitUntil([&] { return Events().size() >= count; }, timeout);
}
bool PushServer::WaitForDisconnect(int client_id, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        const PushClientRecord r = impl_->Record(client_id);
        // The default record for an unseen id has id 0 and connected true, so the wait goes on
        // until that client has come and gone.
        return r.id == client_id && !r.connected;
      },
      timeout);
}

}  // namespace qrvl_testing
