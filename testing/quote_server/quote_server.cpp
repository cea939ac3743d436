/*
 * Answers client frames out of a market source and pushes that market's changes to the connections
 * that subscribed. An incoming frame is parsed, offered to the scripted replies, and otherwise
 * answered by type; subscriptions are kept per connection, and Tick() steps the market and sends
 * what they ask for. One mutex guards the sessions, scripts, files, recorded frames and the
 * market, which has no locking of its own. Pushes are therefore gathered in an outbox under the
 * lock and sent after it is released. Some faults act at once, while others are flags that a later
 * reply uses up.
 */
#include "testing/quote_server/quote_server.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/chip_history.h"
#include "testing/quote_server/whole_market_simulator.h"

namespace qrvl_testing::quote {

namespace {
// The market events of "888001" travel as trade records (type 130) only.
bool IsEventPush(int32_t type, int32_t security) { return security == MarketSource::kEventSecurity && type == 130; }
// The market statistics travel as breadth records (type 170) only.
bool IsStatisticsPush(int32_t type, int32_t security) {
  return MarketSource::IsStatisticsSecurity(security) && type == 170;
}
}  // namespace


namespace {

// Larger files are not served; the file service is for data files of a few megabytes.
constexpr std::streamoff kMaxServedFile = 64 * 1024 * 1024;
// A tick page holds at most this many records.
constexpr int32_t kTickPage = 500;
// The first trade push of a subscription carries at most the latest this many trades.
constexpr size_t kFirstTradePush = 1000;

// Empty items are dropped, so "1,,2" gives 1 and 2. An item that does not start with a number
// becomes 0, as strtol reports it.
std::vector<int32_t> SplitInts(const std::string& text) {
  std::vector<int32_t> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) out.push_back(static_cast<int32_t>(std::strtol(item.c_str(), nullptr, 10)));
  }
  return out;
}

// The key must stand at the start of a line and include its "=": "UserName=" on the line
// "UserName=ab" gives "ab". A missing key and an empty value both come back as an empty string.
std::string LineValue(const std::string& text, const std::string& key) {
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  }
  return std::string();
}

// A file name the data folder may serve: one plain name, no path.
bool PlainName(const std::string& name) {
  // Both kinds of separator are refused, so a name cannot lead out of the data folder on any
  // platform. A NUL is refused because it would end the path early when the file is opened.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

// A type or command of -1 matches any value, and an empty pattern any text. The pattern is
// searched for anywhere in the text, so it needs ^ and $ to match the whole of it.
bool FrameMatch::Matches(const ClientMessage& m) const {
  if (type != -1 && m.type != type) return false;
  if (command != -1 && m.command != command) return false;
  if (text_pattern.empty()) return true;
  try {
    return std::regex_search(m.text, std::regex(text_pattern));
  } catch (const std::regex_error&) {
    return false;  // a pattern that does not compile matches nothing
  }
}

namespace {
// A shared market model in the options selects the whole market and its clock; without one the
// small simulator runs on its own options, and options.clock is not used.
std::unique_ptr<MarketSource> MakeMarket(const QuoteServerOptions& options) {
  if (options.market) return std::make_unique<WholeMarketSimulator>(options.market, options.clock);
  return std::make_unique<MarketSimulator>(options.simulator);
}
}  // namespace

// The market is built from the member options_, not from the parameter, which has been moved from
// by then. This needs options_ to be declared before market_ in the class.
QuoteServer::QuoteServer(QuoteServerOptions options)
    : options_(std::move(options)), market_(MakeMarket(options_)) {}

QuoteServer::~QuoteServer() { Stop(); }

bool QuoteServer::Start() {
  // Both handlers are installed before the listener starts, so that the first connection already
  // finds them. They capture this, which is why the destructor stops the server first.
  framed_.SetScript([this](const FramedServer::ClientFrame& frame) { return OnFrame(frame); });
  framed_.SetClosedHandler([this](uint64_t connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Dropping the session also drops its subscriptions and trade positions; the notify wakes
    // WaitForConnections, which watches the number of sessions.
    sessions_.erase(connection);
    changed_.notify_all();
  });
  return framed_.Start();
}

void QuoteServer::Stop() { framed_.Stop(); }

void QuoteServer::SetLogin(Login login) {
  std::lock_guard<std::mutex> lock(mutex_);
  login_ = login;
}

void QuoteServer::SetFile(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  files_[name] = bytes;
}

// A limit of 0 or less means none; AnswerFile applies it only when it is positive.
void QuoteServer::SetFilePieceLimit(int32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  piece_limit_ = bytes;
}

// Connection 0 stands for all clients. Only the framing faults and kClose look at the connection:
// silence covers the whole server, and the count and offset faults go to whichever connection's
// reply uses them up first.
void QuoteServer::InjectFault(Fault fault, uint64_t connection) {
  switch (fault) {
    case Fault::kBadFlag:
    case Fault::kShortBody:
    case Fault::kBadTrailer:
    case Fault::kHugeLength: {
      // The fault's own value is the index here, so the four framing faults must be the first four
      // enumerators, numbered from 0 in this same order.
      static const FramedServer::Fault kFramed[] = {
          FramedServer::Fault::kBadFlag, FramedServer::Fault::kShortBody,
          FramedServer::Fault::kBadTrailer, FramedServer::Fault::kHugeLength};
      const std::string bytes = FramedServer::FaultBytes(kFramed[static_cast<int>(fault)]);
      if (connection == 0) {
        framed_.Push(bytes);
      } else {
        framed_.PushTo(connection, bytes);
      }
      return;
    }
    case Fault::kSilence:
      silent_.store(true);
      return;
    case Fault::kClose:
      if (connection == 0) {
        framed_.CloseClients();
      } else {
        framed_.CloseConnection(connection);
      }
      return;
    case Fault::kOversizedCount: {
      std::lock_guard<std::mutex> lock(mutex_);
      oversized_count_ = true;
      return;
    }
    case Fault::kFilePieceWrongOffset: {
      std::lock_guard<std::mutex> lock(mutex_);
      wrong_piece_offset_ = true;
      return;
    }
  }
}

std::vector<ClientMessage> QuoteServer::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

// The first `skip` recorded frames are ignored: passing the size of Frames() taken earlier waits
// for a frame that came after it. The predicate runs once before waiting and again on each notify,
// so a frame that is already there is found at once. A timeout gives nullopt.
std::optional<ClientMessage> QuoteServer::WaitForFrame(const FrameMatch& match, size_t skip,
                                                       std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  std::optional<ClientMessage> found;
  changed_.wait_for(lock, timeout, [&] {
    for (size_t i = skip; i < frames_.size(); ++i) {
      if (match.Matches(frames_[i])) {
        found = frames_[i];
        return true;
      }
    }
    return false;
  });
  return found;
}

// Waits for exactly `open` sessions, not at least that many. A client that has connected but sent
// no frame has no session yet and is not counted.
bool QuoteServer::WaitForConnections(size_t open, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return sessions_.size() == open; });
}

std::vector<uint64_t> QuoteServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint64_t> ids;
  for (const auto& entry : sessions_) ids.push_back(entry.first);
  return ids;
}

// Entries are tried in the order they were added and the first match wins, so a narrow match must
// be added before a broad one. A `once` entry is removed by the first frame that matches it.
void QuoteServer::Script(const FrameMatch& match, Reply reply, bool once) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.push_back(ScriptEntry{match, std::move(reply), once});
}

void QuoteServer::ScriptBytes(const FrameMatch& match, const std::string& bytes, bool once) {
  Script(match, [bytes](const ClientMessage&) { return bytes; }, once);
}

void QuoteServer::ClearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

// Hands out a copy taken under the lock; an unknown connection looks the same as one without
// subscriptions.
std::map<int32_t, std::set<int32_t>> QuoteServer::Subscriptions(uint64_t connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(connection);
  return it == sessions_.end() ? std::map<int32_t, std::set<int32_t>>() : it->second.quotes;
}

std::set<std::pair<int32_t, int32_t>> QuoteServer::FullMarketSubscriptions(uint64_t connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<std::pair<int32_t, int32_t>> keys;
  auto it = sessions_.find(connection);
  if (it != sessions_.end()) {
    for (const auto& entry : it->second.full) keys.insert(entry.first);
  }
  return keys;
}

int32_t QuoteServer::TradeDate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return market_->trade_date();
}

// nullopt means that the market does not know the security.
std::optional<std::string> QuoteServer::ChipYearFile(int32_t security, int32_t year) {
  std::optional<std::vector<Chip>> records = ChipYear(security, year);
  if (!records) return std::nullopt;
  return ChipFileBytes(*records);
}

std::optional<std::vector<Chip>> QuoteServer::ChipYear(int32_t security, int32_t year) {
  std::vector<Bar> days;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!market_->Has(security)) return std::nullopt;
    // Dates as numbers: the day before the trade date's number bounds the earlier days, even
    // on a first of a month.
    const int32_t last = std::min(year * 10000 + 1231, market_->trade_date() - 1);
    days = market_->KLines(security, kCmdKLineDay, last, 10000);
  }
  // The distribution is worked out without the lock: the quote service goes on meanwhile.
  return ChipHistoryOfYear(days, year);
}

int32_t QuoteServer::TimeHhmmss() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return market_->TimeHhmmss();
}

// Parses one frame, picks a scripted or built-in answer and returns the bytes to send, empty for
// none. A script takes the place of Answer() altogether, so a scripted login or subscription
// leaves the session unchanged.
std::string QuoteServer::OnFrame(const FramedServer::ClientFrame& frame) {
  ClientMessage m = ParseClientBody(frame.type, frame.payload);
  m.connection = frame.connection;
  std::optional<std::string> closing;
  m.trailer_ok = frame.trailer_ok;
  // A silenced server or a bad trailer only suppresses the answer: the frame is still recorded,
  // and it can still use up a `once` script.
  const bool answered = !silent_.load() && m.trailer_ok;
  Reply scripted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Session& session = sessions_[m.connection];  // a connection counts from its first frame
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (!it->match.Matches(m)) continue;
      // The reply is copied out before the erase, which destroys the entry that holds it.
      scripted = it->reply;
      if (it->once) scripts_.erase(it);
      break;
    }
    // A frame is recorded once its subscriptions are applied: a test that has seen a frame
    // reads the state after it and every frame before it, never one half-way through.
    std::string reply;
    if (!scripted && answered && m.well_formed) reply = Answer(m, session);
    frames_.push_back(m);
    changed_.notify_all();
    // An ordinary reply leaves here. A login that must be refused and closed carries its reply out
    // of the locked block, and a scripted frame goes on to the call at the end.
    if (!scripted && !session.close_after_reply) return reply;
    if (!scripted) closing = std::move(reply);
  }
  if (closing) {
    // The refusal goes out first, then the connection is shut (its serving thread closes it).
    if (!closing->empty()) framed_.PushTo(m.connection, *closing);
    // The reply was pushed directly above, so the empty return value keeps it from being sent
    // twice.
    framed_.CloseConnection(m.connection);
    return std::string();
  }
  // A script may call back into the server, so it runs without the lock.
  return answered ? scripted(m) : std::string();
}

// Runs with mutex_ already held by OnFrame, as do the Answer helpers, ReadFile and CurrentPush.
// None of them may take the lock again, because std::mutex is not recursive.
std::string QuoteServer::Answer(const ClientMessage& m, Session& session) {
  switch (m.type) {
    case kMsgHeartbeat:
      return options_.answer_heartbeats ? KeepAlive(market_->TimeHhmmss()) : std::string();
    case kMsgLogin:
      return AnswerLogin(m, session);
    case kMsgSubscribe:
      return AnswerSubscribe(m, session);
    case kMsgCommand:
      return AnswerCommand(m);
    default:
      return std::string();
  }
}

// Any mode other than accept-all or credential checking refuses. For credentials the three values
// must equal the rest of their lines exactly. With kRejectAndClose the flag set here makes OnFrame
// push the refusal and then close the connection.
std::string QuoteServer::AnswerLogin(const ClientMessage& m, Session& session) {
  bool accept = login_ == Login::kAcceptAll;
  if (login_ == Login::kCheckCredentials) {
    accept = LineValue(m.text, "Version=") == "1.20" &&
             LineValue(m.text, "UserName=") == options_.user &&
             LineValue(m.text, "Password=") == options_.password;
  }
  session.logged_in = accept;
  session.close_after_reply = login_ == Login::kRejectAndClose;
  return LoginReply(accept ? kLoginAccepted : kLoginRejected, market_->TimeHhmmss());
}

// Takes "ids=items", where each signed item applies to every id: "1,2=+100,-120" adds type 100 to
// securities 1 and 2, then removes type 120 from both. The current state of each added pair is
// returned as one run of frames, so a subscriber need not wait for the next tick.
std::string QuoteServer::AnswerSubscribe(const ClientMessage& m, Session& session) {
  const size_t eq = m.text.find('=');
  if (eq == std::string::npos) return std::string();
  const std::string rest = m.text.substr(eq + 1);
  if (m.command == 1) {
    // Full market: "base=+kind" or "base=-kind".
    int32_t base = 0;
    int32_t kind = 0;
    char sign = 0;
    if (std::sscanf(m.text.c_str(), "%d=%c%d", &base, &sign, &kind) != 3) return std::string();
    const auto key = std::make_pair(base, kind);
    if (sign == '-') {
      session.full.erase(key);
      return std::string();
    }
    Matrix matrix;
    if (sign != '+' || !market_->FullMatrix(base, kind, &matrix)) return std::string();
    // The matrix just sent is kept as the baseline that Tick() compares with and builds its
    // differences from.
    session.full[key] = matrix;
    return FullMarketAll(base, kind, matrix);
  }
  const std::vector<int32_t> securities = SplitInts(m.text.substr(0, eq));
  if (rest.empty()) {
    // "id=": the minute line's cancel.
    for (int32_t security : securities) {
      auto it = session.quotes.find(security);
      if (it == session.quotes.end()) continue;
      it->second.erase(120);
      // A security whose last type is gone is removed, so that Subscriptions() lists only ids with
      // something subscribed.
      if (it->second.empty()) session.quotes.erase(it);
    }
    return std::string();
  }
  std::string pushes;
  std::stringstream in(rest);
  std::string item;
  while (std::getline(in, item, ',')) {
    // An item without a sign, or a sign with nothing after it, is skipped; the rest of the list
    // still applies.
    if (item.size() < 2 || (item[0] != '+' && item[0] != '-')) continue;
    const int32_t type = static_cast<int32_t>(std::strtol(item.c_str() + 1, nullptr, 10));
    for (int32_t security : securities) {
      if (item[0] == '-') {
        auto it = session.quotes.find(security);
        if (it == session.quotes.end()) continue;
        it->second.erase(type);
        // Forgetting the position makes a later subscription start over with the first trade push
        // instead of only the trades since.
        session.trades_sent.erase(std::make_pair(type, security));
        if (it->second.empty()) session.quotes.erase(it);
        continue;
      }
      // The subscription is recorded even if the market does not know the security; only the push
      // is held back, here and in Tick().
      session.quotes[security].insert(type);
      if (market_->Has(security) || IsEventPush(type, security) || IsStatisticsPush(type, security)) {
        pushes += CurrentPush(type, security, &session);
      }
    }
  }
  return pushes;
}

// Returns -1 when the fault is not armed. Otherwise the one reply that calls this uses it up. The
// callers ask only while building a reply, so a request that fails to parse leaves the fault
// armed.
int32_t QuoteServer::CountOverride() {
  if (!oversized_count_) return -1;
  oversized_count_ = false;
  return kOversizedCountValue;
}

// Text that does not parse gets no reply at all. For ticks, bars and money flow, an unknown
// security still gets one, with an empty list, so the client's request is not left open.
std::string QuoteServer::AnswerCommand(const ClientMessage& m) {
  const int32_t time = market_->TimeHhmmss();
  const int32_t cmd = m.command;
  if (cmd == kCmdFileInfo || cmd == kCmdFilePiece) return AnswerFile(m);
  int32_t security = 0;
  int32_t a = 0;
  int32_t b = 0;
  if (cmd == kCmdTick) {
    if (std::sscanf(m.text.c_str(), "%d=%d-%d", &security, &a, &b) != 3) return std::string();
    std::vector<Trade> page;
    if ((market_->Has(security) || security == MarketSource::kEventSecurity) && a >= 0) {
      const std::vector<Trade>& trades = market_->Trades(security);
      // Both ends are included. For "0-999" on 2000 trades, last is min(999, 499, 1999) = 499, a
      // full page of 500. A start beyond the end leaves last below a and the page empty. The
      // 64-bit sum cannot overflow when a is near the int32 limit.
      const int64_t last = std::min<int64_t>({b, int64_t{a} + kTickPage - 1,
                                              static_cast<int64_t>(trades.size()) - 1});
      for (int64_t i = a; i <= last; ++i) page.push_back(trades[static_cast<size_t>(i)]);
    }
    return TickPageReply(m.req_id, time, a, page, CountOverride());
  }
  if ((cmd >= kCmdKLineDay && cmd <= kCmdKLineYear) ||
      (cmd >= kCmdKLineMin1 && cmd <= kCmdKLineMin60)) {
    if (std::sscanf(m.text.c_str(), "%d=%d,%d", &security, &a, &b) != 3) return std::string();
    std::vector<Bar> bars;
    int32_t sub_kind = 0;
    if (market_->Has(security)) {
      // For one-minute bars, sub-kind 2 asks for the single day a and sub-kind 3 for b days ending
      // at a. Everything else reads a as the end date and b as the number of bars, and is answered
      // with sub-kind 0.
      if (cmd == kCmdKLineMin1 && (m.sub_kind == 2 || m.sub_kind == 3)) {
        sub_kind = m.sub_kind;
        bars = market_->HistoryMinutes(security, a, m.sub_kind == 2 ? 1 : b);
      } else {
        bars = market_->KLines(security, cmd, a, b);
      }
    }
    return BarsReply(m.req_id, sub_kind, time, cmd, security, bars, CountOverride());
  }
  if (cmd == kCmdMoneyFlowByDay || cmd == kCmdMoneyFlowByDayEx) {
    if (std::sscanf(m.text.c_str(), "%d=%d,%d", &security, &a, &b) != 3) return std::string();
    std::vector<MoneyFlow> days;
    if (market_->Has(security)) days = market_->FlowDays(security, a, b);
    return MoneyFlowByDayReply(cmd == kCmdMoneyFlowByDayEx, m.req_id, time, security, days,
                               CountOverride());
  }
  if (cmd == kCmdRank) {
    int32_t sort = 0;
    int32_t rank_class = 0;
    int32_t first = 0;
    int32_t n = 0;
    char sign = 0;
    // The form is sort=±class;first-last, and all five parts must be read. A minus sign ranks the
    // largest first.
    if (std::sscanf(m.text.c_str(), "%d=%c%d;%d-%d", &sort, &sign, &rank_class, &first, &n) != 5) {
      return std::string();
    }
    // The range names the first and the last place, both included: the top 16 are "0-15".
    const int32_t count = n >= first ? n - first + 1 : 0;
    const std::vector<RankItem> items = market_->Rank(sort, count, sign == '-');
    return RankReply(m.req_id, 0, time, sort, rank_class, items, CountOverride());
  }
  if (cmd == kCmdNxm) {
    if (std::sscanf(m.text.c_str(), "%d=NXM;", &security) != 1) return std::string();
    return NxmReply(m.req_id, time, security, 1, market_->NxmValue());
  }
  if (cmd == kCmdChip) {
    if (std::sscanf(m.text.c_str(), "%d=CMFB;", &security) != 1 || !market_->Has(security)) {
      return std::string();
    }
    // The trade date's record of the published history, carried on by today's bar so far.
    const int32_t date = market_->trade_date();
    const Chip chip = ChipOnDate(market_->KLines(security, kCmdKLineDay, date, 10000), date);
    return ChipReply(m.req_id, time, chip, CountOverride());
  }
  return std::string();
}

std::string QuoteServer::AnswerFile(const ClientMessage& m) {
  const int32_t time = market_->TimeHhmmss();
  // The last "=" splits name from range, so a name may itself contain one.
  const size_t eq = m.text.rfind('=');
  if (eq == std::string::npos) return std::string();
  const std::string name = m.text.substr(0, eq);
  std::string bytes;
  const bool found = ReadFile(name, &bytes);
  if (m.command == kCmdFileInfo) {
    // A size of 0 answers for a missing file as well as for an empty one.
    return FileInfoReply(m.req_id, time, name, found ? static_cast<int32_t>(bytes.size()) : 0);
  }
  int32_t first = 0;
  int32_t last = 0;
  if (std::sscanf(m.text.c_str() + eq + 1, "%d-%d", &first, &last) != 2) return std::string();
  std::string piece;
  const int64_t size = static_cast<int64_t>(bytes.size());
  // A range that starts outside the file or runs backwards is still answered, with an empty piece.
  if (found && first >= 0 && first < size && last >= first) {
    int64_t end = std::min<int64_t>(last, size - 1);
    // The range is inclusive, hence the - 1. For "0-999" on a file of 100 bytes, end is 99; a
    // piece limit of 30 lowers it to 29, which gives 30 bytes.
    if (piece_limit_ > 0) end = std::min<int64_t>(end, int64_t{first} + piece_limit_ - 1);
    piece = bytes.substr(static_cast<size_t>(first), static_cast<size_t>(end - first + 1));
  }
  int32_t offset = first;
  if (wrong_piece_offset_) {
    wrong_piece_offset_ = false;
    // Only the reported offset is shifted; the bytes are still those from `first`. The addition is
    // unsigned because a signed one would be undefined at the largest int32.
    offset = static_cast<int32_t>(static_cast<uint32_t>(first) + 1u);
  }
  return FilePieceReply(m.req_id, 0, time, name, offset, piece);
}

// Bytes given through SetFile come before a file of the same name in the data folder, and the
// generated GlobalInfo.dat is the last resort.
bool QuoteServer::ReadFile(const std::string& name, std::string* bytes) const {
  auto it = files_.find(name);
  if (it != files_.end()) {
    *bytes = it->second;
    return true;
  }
  if (!options_.data_dir.empty() && PlainName(name)) {
    // Opening at the end makes tellg() the file's size, which is checked before memory is set
    // aside. The position must go back to 0 before reading.
    std::ifstream in(options_.data_dir + "/" + name, std::ios::binary | std::ios::ate);
    if (in && in.tellg() >= 0 && in.tellg() <= kMaxServedFile) {
      bytes->assign(static_cast<size_t>(in.tellg()), '\0');
      in.seekg(0);
      if (in.read(&(*bytes)[0], static_cast<std::streamsize>(bytes->size()))) return true;
    }
  }
  if (name == "GlobalInfo.dat") {
    // Without a file of its own the server makes one that carries its trade date at byte 4.
    bytes->assign(16, '\0');
    netfw::frame::PutInt32Le(&(*bytes)[4], market_->trade_date());
    return true;
  }
  return false;
}

// Builds one frame of the current state; an empty string means there is nothing to push. The
// market calls need a security they know, so callers check Has() first and let the virtual
// securities through only with their own type.
std::string QuoteServer::CurrentPush(int32_t type, int32_t security, Session* session) {
  switch (type) {
    case 100:
      return SnapshotPush(market_->SnapshotOf(security));
    case 102:
      return ValuationPush(market_->ValuationOf(security));
    case 110:
      return DepthPush(market_->DepthOf(security));
    case 170: {
      if (MarketSource::IsStatisticsSecurity(security)) {
        const std::vector<BreadthRecord> records = market_->StatisticsOf(security);
        return records.empty() ? std::string() : BreadthPush(records);
      }
      return market_->HasBreadth(security) ? BreadthPush({market_->BreadthOf(security)}) : std::string();
    }
    case 120: {
      const std::vector<Bar> line = market_->MinuteLine(security);
      return line.empty() ? std::string() : MinutePush(120, security, line);
    }
    case 123:
      return MinutePush(123, security, market_->AuctionMinutes(security));
    case 130:
    case 136: {
      const std::vector<Trade>& trades = market_->Trades(security);
      // The position belongs to a type and security pair, so 130 and 136 advance separately. With
      // 2500 trades at the first push, sent starts at 1500, the latest 1000 go out and sent
      // becomes 2500; if one more trade follows, the next push holds just that one.
      size_t& sent = session->trades_sent[std::make_pair(type, security)];
      if (sent == 0 && trades.size() > kFirstTradePush) sent = trades.size() - kFirstTradePush;
      if (sent >= trades.size()) return std::string();
      const std::vector<Trade> fresh(trades.begin() + static_cast<std::ptrdiff_t>(sent), trades.end());
      sent = trades.size();
      return type == 130 ? TradePush(security, fresh) : TradeMultiPush(security, fresh);
    }
    case 132:
    case 134:
      return MoneyFlowPush(type == 134, market_->FlowOf(security));
    default:
      return std::string();
  }
}

// Sends the caller's bytes to the subscribers of the pair and returns how many connections took
// them. Unlike PushCurrent, it checks neither silence nor whether the market knows the security.
size_t QuoteServer::PushQuote(int32_t type, int32_t security, const std::string& frame) {
  Outbox outbox;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : sessions_) {
      auto it = entry.second.quotes.find(security);
      if (it != entry.second.quotes.end() && it->second.count(type)) {
        outbox.emplace_back(entry.first, frame);
      }
    }
  }
  size_t sent = 0;
  Send(outbox, &sent);
  return sent;
}

size_t QuoteServer::PushCurrent(int32_t type, int32_t security) {
  if (silent_.load()) return 0;
  Outbox outbox;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!market_->Has(security)) return 0;
    for (auto& entry : sessions_) {
      auto it = entry.second.quotes.find(security);
      if (it == entry.second.quotes.end() || !it->second.count(type)) continue;
      // Built anew for each session, because the trade types depend on how far that session has
      // been served.
      std::string frame = CurrentPush(type, security, &entry.second);
      if (!frame.empty()) outbox.emplace_back(entry.first, std::move(frame));
    }
  }
  size_t sent = 0;
  Send(outbox, &sent);
  return sent;
}

bool QuoteServer::PushRaw(uint64_t connection, const std::string& bytes) {
  return framed_.PushTo(connection, bytes);
}

size_t QuoteServer::SendKeepAlives() {
  if (silent_.load()) return 0;
  Outbox outbox;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : sessions_) outbox.emplace_back(entry.first, KeepAlive(market_->TimeHhmmss()));
  }
  size_t sent = 0;
  Send(outbox, &sent);
  return sent;
}

size_t QuoteServer::Tick() {
  Outbox outbox;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The market moves on even while the server is silent; only the pushes stop.
    market_->Step();
    if (silent_.load()) return 0;
    for (auto& entry : sessions_) {
      Session& session = entry.second;
      for (const auto& quote : session.quotes) {
        const bool events = quote.first == MarketSource::kEventSecurity;
        const bool statistics = MarketSource::IsStatisticsSecurity(quote.first);
        if (!market_->Has(quote.first) && !events && !statistics) continue;
        for (int32_t type : quote.second) {
          if (type == 123) continue;  // the call auction is over before the first tick
          if (events && !IsEventPush(type, quote.first)) continue;
          if (statistics && !IsStatisticsPush(type, quote.first)) continue;
          std::string frame = CurrentPush(type, quote.first, &session);
          if (!frame.empty()) outbox.emplace_back(entry.first, std::move(frame));
        }
      }
      for (auto& full : session.full) {
        Matrix now;
        // The key was accepted by FullMatrix when it was subscribed, so the result is not checked
        // again.
        market_->FullMatrix(full.first.first, full.first.second, &now);
        if (now.cells == full.second.cells) continue;
        // A difference can only be expressed between matrices with the same number of rows; if
        // that number changed, the whole matrix is sent again.
        if (now.rows != full.second.rows) {
          outbox.emplace_back(entry.first, FullMarketAll(full.first.first, full.first.second, now));
        } else {
          outbox.emplace_back(entry.first,
                              FullMarketAdd(full.first.first, full.first.second, full.second, now));
        }
        // Done only after the difference is built, since that needs the old cells; the next tick
        // compares with this matrix.
        full.second = std::move(now);
      }
    }
  }
  size_t sent = 0;
  Send(outbox, &sent);
  return sent;
}

// Called without the lock, so time spent in PushTo does not hold up OnFrame or the readers. A push
// that fails, say because the connection has gone since the outbox was filled, is simply not
// counted.
void QuoteServer::Send(const Outbox& outbox, size_t* sent) {
  for (const auto& item : outbox) {
    if (framed_.PushTo(item.first, item.second)) ++*sent;
  }
}

}  // namespace qrvl_testing::quote
