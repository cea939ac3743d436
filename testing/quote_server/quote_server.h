#pragma once
// A local quote server for tests and for running the client: it speaks the quote frames on
// 127.0.0.1 (port 0) through FramedServer, answers the login, keeps each connection's
// subscriptions, pushes quotes only to the connections that subscribed them, answers the query
// commands from a seeded MarketSimulator, and serves files from a data folder (commands 77/76).
//
// Test controls: every client frame is recorded parsed; WaitForFrame waits for one that
// matches; scripted replies (bytes or a function) take the place of the built-in answer;
// faults break the stream on purpose. Tick() runs one simulated second and pushes what it
// changed; the fake_quote_server program calls it once a second.
//
// Thread safety: every public method may be called from any thread. Frames are answered on
// FramedServer's per-connection threads; pushes are written outside the server's lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "testing/framed_server/framed_server.h"
#include "testing/market/market_model.h"
#include "testing/market/sim_clock.h"
#include "testing/quote_server/market_simulator.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

struct QuoteServerOptions {
  // The small fixed table, unless `market` names the whole seeded market (with its clock).
  SimulatorOptions simulator;
  std::shared_ptr<const market::MarketModel> market;
  market::ClockOptions clock;
  std::string data_dir;  // files of the file service; empty: only files set with SetFile
  std::string user = "olh_qhamqp";
  std::string password = "sek_tandor_qlm";
  bool answer_heartbeats = true;  // a 10000 frame answers each client heartbeat
};

// Which client frames a wait or a scripted reply applies to; -1 and an empty pattern match any.
struct FrameMatch {
  int32_t type = -1;
  int32_t command = -1;
  std::string text_pattern;  // ECMAScript regex searched in the text; invalid: matches nothing

  bool Matches(const ClientMessage& m) const;
};

class QuoteServer {
 public:
  // kRejectAndClose answers every login with a refusal and then shuts that connection, as a
  // server that turns a client away does: the client is left without a link, not on one
  // that carries nothing.
  enum class Login { kCheckCredentials, kAcceptAll, kRejectAll, kRejectAndClose };
  enum class Fault {
    // The broken frames of FramedServer, written to every connection (or to the one given).
    kBadFlag, kShortBody, kBadTrailer, kHugeLength,
    // For good and for every connection: no more answers, Tick pushes or keep-alives. Frames
    // are still recorded, and the test's own PushQuote/PushRaw still go out.
    kSilence,
    // Shuts every connection (or the one given) down.
    kClose,
    // The next reply that has a count field claims 0x7FFFFFFF records.
    kOversizedCount,
    // The next file piece reply names an offset one byte past the one asked for.
    kFilePieceWrongOffset,
  };
  static constexpr int32_t kLoginRejected = 401;
  static constexpr int32_t kOversizedCountValue = 0x7FFFFFFF;

  explicit QuoteServer(QuoteServerOptions options = {});
  ~QuoteServer();
  QuoteServer(const QuoteServer&) = delete;
  QuoteServer& operator=(const QuoteServer&) = delete;

  bool Start();
  void Stop();
  uint16_t port() const { return framed_.port(); }
  std::string Address() const { return framed_.Address(); }

  // ---- Behaviour ----
  void SetLogin(Login login);
  // Files set here take the place of the data folder's file of the same name.
  void SetFile(const std::string& name, const std::string& bytes);
  // Pieces of the file service hold at most `bytes` bytes (default: as many as asked).
  void SetFilePieceLimit(int32_t bytes);
  void InjectFault(Fault fault, uint64_t connection = 0);

  // ---- Recording ----
  std::vector<ClientMessage> Frames() const;
  // Waits for a frame recorded after the first `skip` frames that matches; bounded.
  std::optional<ClientMessage> WaitForFrame(const FrameMatch& match, size_t skip = 0,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForConnections(size_t open, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<uint64_t> Connections() const;

  // ---- Scripted replies ----
  using Reply = std::function<std::string(const ClientMessage&)>;
  // The first script whose match fits a frame answers it instead of the server; `once` scripts
  // are dropped after their first use.
  void Script(const FrameMatch& match, Reply reply, bool once = false);
  void ScriptBytes(const FrameMatch& match, const std::string& bytes, bool once = false);
  void ClearScripts();

  // ---- Subscriptions and pushes ----
  // (security, quote types) and full-market (base, kind) keys of one connection.
  std::map<int32_t, std::set<int32_t>> Subscriptions(uint64_t connection) const;
  std::set<std::pair<int32_t, int32_t>> FullMarketSubscriptions(uint64_t connection) const;
  // Sends `frame` to every connection subscribed to `type` of `security`; returns how many.
  size_t PushQuote(int32_t type, int32_t security, const std::string& frame);
  // Sends the simulator's current push of `type` for `security` to its subscribers.
  size_t PushCurrent(int32_t type, int32_t security);
  bool PushRaw(uint64_t connection, const std::string& bytes);
  size_t SendKeepAlives();
  // One simulated second: the market moves and every connection gets the pushes of what it
  // subscribed, and an ADD of each full-market matrix it holds. Returns the frames sent.
  size_t Tick();
  int32_t TradeDate() const;
  int32_t TimeHhmmss() const;  // the simulated clock
  // The chip history file of `security` for `year` (ChipFileBytes), from the market's day
  // bars before the trade date: the trade date's own record is the chip answer's. Empty bytes
  // for a year without such a day; nullopt for a security the market does not have.
  std::optional<std::string> ChipYearFile(int32_t security, int32_t year);
  // The records of that file.
  std::optional<std::vector<Chip>> ChipYear(int32_t security, int32_t year);

 private:
  struct Session {
    std::map<int32_t, std::set<int32_t>> quotes;
    std::map<std::pair<int32_t, int32_t>, Matrix> full;  // last matrix sent per key
    std::map<std::pair<int32_t, int32_t>, size_t> trades_sent;  // (type 130/136, security)
    bool logged_in = false;
    bool close_after_reply = false;
  };
  struct ScriptEntry {
    FrameMatch match;
    Reply reply;
    bool once = false;
  };
  using Outbox = std::vector<std::pair<uint64_t, std::string>>;

  std::string OnFrame(const FramedServer::ClientFrame& frame);
  // Built-in answers; called with mutex_ held.
  std::string Answer(const ClientMessage& m, Session& session);
  std::string AnswerLogin(const ClientMessage& m, Session& session);
  std::string AnswerSubscribe(const ClientMessage& m, Session& session);
  std::string AnswerCommand(const ClientMessage& m);
  std::string AnswerFile(const ClientMessage& m);
  std::string CurrentPush(int32_t type, int32_t security, Session* session);
  bool ReadFile(const std::string& name, std::string* bytes) const;
  // -1, or the lying count of an armed kOversizedCount fault (which it disarms).
  int32_t CountOverride();
  void Send(const Outbox& outbox, size_t* sent);

  const QuoteServerOptions options_;
  FramedServer framed_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<MarketSource> market_;
  Login login_ = Login::kCheckCredentials;
  std::map<uint64_t, Session> sessions_;
  std::vector<ClientMessage> frames_;
  std::vector<ScriptEntry> scripts_;
  std::map<std::string, std::string> files_;
  int32_t piece_limit_ = 0;
  bool oversized_count_ = false;
  bool wrong_piece_offset_ = false;
  std::atomic<bool> silent_{false};
};

}  // namespace qrvl_testing::quote
