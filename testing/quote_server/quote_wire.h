#pragma once
// Byte layouts of what the quote server sends, and the parser of what a client sends. Every
// builder returns a whole frame (head, body, trailer) made with netfw::frame::BuildFrame, so the
// trailer mask is the framework's own. All integers are little-endian; prices are 1/10000,
// amounts 1/100, times of day HHMMSSmmm, securities one int32 id (market base + code).
//
// Thread safety: plain functions and values; safe from any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace qrvl_testing::quote {

// Message types of the frame head.
constexpr int32_t kMsgHeartbeat = 10000;
constexpr int32_t kMsgLogin = 10001;
constexpr int32_t kMsgSubscribe = 10010;
constexpr int32_t kMsgCommand = 10020;

// Full-market data kinds; each is also the message type of its pushes.
constexpr int32_t kFullIndex = 0x10000000;
constexpr int32_t kFullBlock = 0x19000000;
constexpr int32_t kFullShares = 0x20000000;
constexpr int32_t kFullMarket3 = 0x23000000;

// Command codes of 10020 frames.
enum Command : int32_t {
  kCmdTick = 61,
  kCmdRank = 71,
  kCmdFilePiece = 76,
  kCmdFileInfo = 77,
  kCmdKLineDay = 90,  // 91 week, 92 month, 93 season, 94 year
  kCmdKLineYear = 94,
  kCmdNxm = 98,
  kCmdMoneyFlowByDay = 99,
  kCmdKLineMin1 = 300,  // 301 five, 302 fifteen, 303 thirty, 304 sixty minutes
  kCmdKLineMin60 = 304,
  kCmdMoneyFlowByDayEx = 380,
  kCmdChip = 501,
};

// The login status a server sends for an accepted login.
constexpr int32_t kLoginAccepted = 200;
// The fixed length of a file name field in the file replies.
constexpr size_t kFileNameField = 64;
// The security the NXM figure belongs to (market 1, "000300").
constexpr int32_t kNxmSecurity = 100000300;

// Market base of a market number (1, 0, 3, 8, 9); 0 for any other.
int32_t MarketBase(int market);
// Market number of a security id (market base 200000000 is market 0).
int MarketOf(int32_t security);

// ---- What a client sends -------------------------------------------------------------------

// One client frame split into its 16-byte header and its NUL-terminated text.
struct ClientMessage {
  uint64_t connection = 0;
  int32_t type = 0;
  bool trailer_ok = true;
  bool well_formed = false;  // body long enough for the header, text NUL-terminated
  int32_t req_id = 0;
  int32_t sub_kind = 0;
  int32_t time = 0;  // HHMMSS
  int32_t command = 0;
  std::string text;  // without its NUL
};

// Parses the body (trailer already removed) of a client frame.
ClientMessage ParseClientBody(int32_t type, const std::string& body);
// A whole client frame, as the quote service's frame builder writes it.
std::string ClientFrame(int32_t type, int32_t req_id, int32_t sub_kind, int32_t time,
                        int32_t command, const std::string& text);

// ---- Bodies and records the server sends ---------------------------------------------------

// Head of a command reply (10020): request id, result word, time, command, then `data`.
std::string CommandReply(int32_t req_id, int32_t result_word, int32_t time, int32_t command,
                         const std::string& data);
// Login reply (10001); only the status at body offset 12 is read by a client.
std::string LoginReply(int32_t status, int32_t time);
// Keep-alive (10000): a header with request id 0 and command 0, and an empty text.
std::string KeepAlive(int32_t time);

// Message type 100 (52-byte body).
struct Snapshot {
  int32_t security = 0;
  int32_t time = 0;  // HHMMSSmmm
  uint32_t pre_close = 0, open = 0, high = 0, low = 0, last = 0;
  int64_t volume = 0;  // shares
  int64_t amount = 0;  // hundredths
};
std::string SnapshotPush(const Snapshot& s);

// Message type 102 (108-byte body).
struct Valuation {
  int32_t security = 0;
  int32_t volume_ratio = 0;   // 1/100
  int32_t turnover_rate = 0;  // 1/10000 of a unit, shown as percent
  int64_t inside = 0, outside = 0;
  int32_t ratio_ext = 0;    // 1/100
  int32_t pe_ratio = 0;     // 1/10000
  int32_t price_ratio = 0;  // 1/10000
  int64_t total_value = 0, circulating_value = 0;  // hundredths
};
std::string ValuationPush(const Valuation& v);

// Message type 110 (260-byte body): ten bid and ten ask levels.
struct Level {
  uint32_t price = 0;
  int64_t volume = 0;
};
struct Depth {
  int32_t security = 0;
  Level bids[10];
  Level asks[10];
};
std::string DepthPush(const Depth& d);

// Message type 170: 28-byte records.
struct BreadthRecord {
  int32_t security = 0;
  int32_t a = 0, b = 0, c = 0, sign = 0;
  int32_t record_type = 1;
};
std::string BreadthPush(const std::vector<BreadthRecord>& records);

// The 44-byte record of k-lines and minute lines. `time` is a date, a minute index or a time_t,
// as the message says.
struct Bar {
  int32_t time = 0;
  uint32_t pre_close = 0, open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0;
  int64_t amount = 0;
};
// Message type 120 (minute line) or 123 (call-auction minutes): security id, then records.
std::string MinutePush(int32_t type, int32_t security, const std::vector<Bar>& bars);
// Reply to commands 90-94 and 300-304 (sub-kind 2 and 3 of 300 included): the result word
// carries the sub-kind.
std::string BarsReply(int32_t req_id, int32_t sub_kind, int32_t time, int32_t command,
                      int32_t security, const std::vector<Bar>& bars, int32_t count_override = -1);

// Trade records.
struct Trade {
  int32_t security = 0;  // 136 only (and command 61)
  int32_t time = 0;      // HHMMSSmmm
  int32_t serial = 0, serial2 = 0;
  uint32_t price = 0;
  int64_t volume = 0;
  int64_t amount = 0;  // 136 only
  int32_t direction = 0;
  int32_t event_security = 0;  // "888001" events only
};
// Message type 130: security id, then 48-byte records.
std::string TradePush(int32_t security, const std::vector<Trade>& trades);
// Message type 136: a security id, then 52-byte records each with its own security.
std::string TradeMultiPush(int32_t security, const std::vector<Trade>& trades);
// Reply to command 61: one page of 48-byte records starting at `first`.
std::string TickPageReply(int32_t req_id, int32_t time, int32_t first,
                          const std::vector<Trade>& trades, int32_t count_override = -1);

// Money flow: four classes in and out, and the three amounts of the extended forms.
struct MoneyFlow {
  int32_t security = 0;
  int32_t date = 0;  // reply records only
  int64_t in[4] = {0, 0, 0, 0};
  int64_t out[4] = {0, 0, 0, 0};
  int64_t ext[3] = {0, 0, 0};
};
// Message type 132 (136-byte body) or 134 (160-byte body).
std::string MoneyFlowPush(bool extended, const MoneyFlow& flow);
// Reply to command 99 (144-byte records) or 380 (160-byte records).
std::string MoneyFlowByDayReply(bool extended, int32_t req_id, int32_t time, int32_t security,
                                const std::vector<MoneyFlow>& days, int32_t count_override = -1);

// Full-market matrix of 32-bit cells, row after row.
struct Matrix {
  int32_t rows = 0, columns = 0;
  std::vector<int32_t> cells;
};
// Full-market push, form 0 (ALL): the whole matrix compressed.
std::string FullMarketAll(int32_t base, int32_t kind, const Matrix& m);
// Full-market push, form 1 (ADD): per row a most-significant-bit-first column mask and the
// changed cells, compressed. `before` and `after` have the same shape.
std::string FullMarketAdd(int32_t base, int32_t kind, const Matrix& before, const Matrix& after);
// The change set alone (uncompressed), for tests of the mask order.
std::string ChangeSet(const Matrix& before, const Matrix& after);

// Reply to command 71: 112-byte items.
struct RankItem {
  int32_t security = 0;
  uint32_t price = 0;
  int32_t value = 0;  // 1/10000; written at the offset of the ranking class
};
constexpr int32_t kRankItemLength = 112;
std::string RankReply(int32_t req_id, int32_t result_word, int32_t time, int32_t sort_code,
                      int32_t rank_class, const std::vector<RankItem>& items,
                      int32_t count_override = -1);

// Reply to command 501: a zlib stream of the chip head and its levels.
struct Chip {
  int32_t date = 0;
  uint32_t pressure = 0, support = 0;
  int32_t profit_ratio = 0;
  uint32_t avg_cost = 0, base_price = 0;
  int32_t breakdown = 0, breakthrough = 0;
  std::vector<Level> levels;
};
// One record as the chip answer and the chip history files carry it: a 36-byte head, then 12
// bytes per level.
std::string ChipRecordBytes(const Chip& chip, int32_t count_override = -1);
std::string ChipReply(int32_t req_id, int32_t time, const Chip& chip,
                      int32_t count_override = -1);
// Reply to command 98.
std::string NxmReply(int32_t req_id, int32_t time, int32_t security, int32_t count, int32_t value);

// Replies of the file service: the size (77) and one piece (76).
std::string FileInfoReply(int32_t req_id, int32_t time, const std::string& name, int32_t size);
std::string FilePieceReply(int32_t req_id, int32_t result, int32_t time, const std::string& name,
                           int32_t offset, const std::string& piece);

// zlib helpers (one-shot).
std::string Deflate(const std::string& bytes);

}  // namespace qrvl_testing::quote
