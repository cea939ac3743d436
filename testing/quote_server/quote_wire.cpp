/*
 * Turns quote data into the frames the server sends and the test client writes, and parses client
 * bodies back into fields. Builders fill zeroed, fixed-size records at literal offsets through
 * Body, join them behind a header and pass the result to BuildFrame; command answers go through
 * CommandReply, which adds the 16-byte head. Bytes that no field covers stay zero. Nothing here
 * keeps state between calls.
 */
#include "testing/quote_server/quote_wire.h"

#include <zlib.h>

#include <cstring>

#include "src/netfw/socket/frame_format.h"

namespace qrvl_testing::quote {

namespace {

using netfw::frame::BuildFrame;
using netfw::frame::GetInt32Le;
using netfw::frame::PutInt32Le;

// A body of fixed size whose fields are written at their offsets.
class Body {
 public:
  // Writes are not bounds-checked: the size must reach the end of the last field written, so an
  // I64 at offset 44 needs at least 52 bytes.
  explicit Body(size_t size) : bytes_(size, '\0') {}
  Body& I32(size_t at, int32_t v) {
    PutInt32Le(&bytes_[at], v);
    return *this;
  }
  Body& U32(size_t at, uint32_t v) { return I32(at, static_cast<int32_t>(v)); }
  Body& I16(size_t at, int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    bytes_[at] = static_cast<char>(u & 0xFF);
    bytes_[at + 1] = static_cast<char>(u >> 8);
    return *this;
  }
  // Stores the low word first, so 0x100000002 puts 2 at the offset and 1 four bytes later. Going
  // through uint64_t keeps the shift free of sign bits for negative values.
  Body& I64(size_t at, int64_t v) {
    const uint64_t u = static_cast<uint64_t>(v);
    I32(at, static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu)));
    return I32(at + 4, static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
  }
  // Cuts longer text at the field size and adds no terminator; a caller that needs one passes a
  // size one less than the field, leaving its last byte zero.
  Body& Text(size_t at, const std::string& s, size_t field) {
    std::memcpy(&bytes_[at], s.data(), std::min(s.size(), field));
    return *this;
  }
  std::string& str() { return bytes_; }

 private:
  std::string bytes_;
};

std::string Head16(int32_t a, int32_t b, int32_t c, int32_t d) {
  Body h(16);
  h.I32(0, a).I32(4, b).I32(8, c).I32(12, d);
  return h.str();
}

// Any override from 0 up replaces the real count, while a negative one keeps it. The records that
// follow are unaffected, which is how a reply can claim more than it carries.
int32_t Count(size_t real, int32_t count_override) {
  return count_override >= 0 ? count_override : static_cast<int32_t>(real);
}

std::string BarRecord(const Bar& b) {
  Body r(44);
  r.I32(0, b.time).U32(4, b.pre_close).U32(8, b.open).U32(12, b.high).U32(16, b.low);
  r.U32(20, b.close).I64(24, b.volume).I64(32, b.amount);
  return r.str();
}

// The size must be at least 136, or 160 when extended: the last out value sits at 128 and the last
// ext value at 152, each 8 bytes long.
std::string FlowBlock(const MoneyFlow& f, size_t size, bool extended) {
  Body r(size);
  r.I32(0, f.security).I32(4, f.date);
  for (int i = 0; i < 4; ++i) {
    r.I64(72 + 8 * i, f.in[i]);
    r.I64(104 + 8 * i, f.out[i]);
  }
  if (extended) {
    for (int i = 0; i < 3; ++i) r.I64(136 + 8 * i, f.ext[i]);
  }
  return r.str();
}

std::string MatrixBytes(const Matrix& m) {
  std::string out(m.cells.size() * 4, '\0');
  for (size_t i = 0; i < m.cells.size(); ++i) PutInt32Le(&out[i * 4], m.cells[i]);
  return out;
}

// The kind is written twice, as the frame type and inside the head. The length at offset 20 is
// that of the compressed payload, not of the plain bytes.
std::string FullMarket(int32_t base, int32_t kind, int32_t form, int32_t rows, int32_t columns,
                       const std::string& payload) {
  const std::string packed = Deflate(payload);
  Body head(24);
  head.I32(0, base).I32(4, kind).I32(8, form).I32(12, rows).I32(16, columns);
  head.I32(20, static_cast<int32_t>(packed.size()));
  return BuildFrame(kind, head.str() + packed);
}

}  // namespace

int32_t MarketBase(int market) {
  switch (market) {
    case 1: return 100000000;
    case 0: return 200000000;
    case 3: return 300000000;
    case 8: return 800000000;
    case 9: return 900000000;
    default: return 0;
  }
}

// Reverses MarketBase, where market 0 has the base 200000000: security 200000005 divides to 2 and
// comes back as 0, while 300000005 gives 3 directly.
int MarketOf(int32_t security) {
  const int market = security / 100000000;
  return market == 2 ? 0 : market;
}

// The shortest complete body is 17 bytes: four integers and the terminator of an empty text.
// Without a terminator the integers are kept, but text and well_formed are left unset. Bytes after
// the first NUL are ignored.
ClientMessage ParseClientBody(int32_t type, const std::string& body) {
  ClientMessage m;
  m.type = type;
  if (body.size() < 17) return m;
  m.req_id = GetInt32Le(&body[0]);
  m.sub_kind = GetInt32Le(&body[4]);
  m.time = GetInt32Le(&body[8]);
  m.command = GetInt32Le(&body[12]);
  const size_t nul = body.find('\0', 16);
  if (nul == std::string::npos) return m;
  m.text = body.substr(16, nul - 16);
  m.well_formed = true;
  return m;
}

// The NUL added here is the terminator ParseClientBody looks for; a NUL inside the text would make
// it stop early.
std::string ClientFrame(int32_t type, int32_t req_id, int32_t sub_kind, int32_t time,
                        int32_t command, const std::string& text) {
  return BuildFrame(type, Head16(req_id, sub_kind, time, command) + text + std::string(1, '\0'));
}

std::string CommandReply(int32_t req_id, int32_t result_word, int32_t time, int32_t command,
                         const std::string& data) {
  return BuildFrame(kMsgCommand, Head16(req_id, result_word, time, command) + data);
}

// The status travels in the word where other frames carry the command, and the request id is fixed
// at 1, the id QuoteTestClient::Login sends.
std::string LoginReply(int32_t status, int32_t time) {
  return BuildFrame(kMsgLogin, Head16(1, 0, time, status));
}

std::string KeepAlive(int32_t time) {
  return BuildFrame(kMsgHeartbeat, Head16(0, 0, time, 0) + std::string(1, '\0'));
}

std::string SnapshotPush(const Snapshot& s) {
  Body b(52);
  b.I32(0, s.security).I32(4, s.time).U32(8, s.pre_close).U32(12, s.open).U32(16, s.high);
  b.U32(20, s.low).U32(24, s.last).I64(36, s.volume).I64(44, s.amount);
  return BuildFrame(100, b.str());
}

std::string ValuationPush(const Valuation& v) {
  Body b(108);
  b.I32(0, v.security).I32(20, v.volume_ratio).I32(28, v.turnover_rate).I64(36, v.inside);
  b.I64(44, v.outside).I32(56, v.ratio_ext).I32(64, v.pe_ratio).I32(68, v.price_ratio);
  b.I64(92, v.total_value).I64(100, v.circulating_value);
  return BuildFrame(102, b.str());
}

// Each level takes 12 bytes, price then volume. Bids fill offsets 8 to 127 and asks start at 140,
// so the last ask volume, at 144 + 108 = 252, ends exactly at 260.
std::string DepthPush(const Depth& d) {
  Body b(260);
  b.I32(0, d.security);
  for (int i = 0; i < 10; ++i) {
    b.U32(8 + 12 * i, d.bids[i].price).I64(12 + 12 * i, d.bids[i].volume);
    b.U32(140 + 12 * i, d.asks[i].price).I64(144 + 12 * i, d.asks[i].volume);
  }
  return BuildFrame(110, b.str());
}

// No count is sent, so the number of records follows from the body length: three records make 84
// bytes, and an empty list makes an empty body.
std::string BreadthPush(const std::vector<BreadthRecord>& records) {
  std::string body;
  for (const BreadthRecord& r : records) {
    Body rec(28);
    rec.I32(0, r.security).I32(8, r.a).I32(12, r.b).I32(16, r.c).I32(20, r.sign);
    rec.I32(24, r.record_type);
    body += rec.str();
  }
  return BuildFrame(170, body);
}

std::string MinutePush(int32_t type, int32_t security, const std::vector<Bar>& bars) {
  std::string body = Body(4).I32(0, security).str();
  for (const Bar& bar : bars) body += BarRecord(bar);
  return BuildFrame(type, body);
}

// The caller's sub_kind goes into the result word of the reply head. The third word of the 12-byte
// data header stays zero, and the 44-byte bars start right after it.
std::string BarsReply(int32_t req_id, int32_t sub_kind, int32_t time, int32_t command,
                      int32_t security, const std::vector<Bar>& bars, int32_t count_override) {
  std::string data = Body(12).I32(0, security).I32(4, Count(bars.size(), count_override)).str();
  for (const Bar& bar : bars) data += BarRecord(bar);
  return CommandReply(req_id, sub_kind, time, command, data);
}

std::string TradePush(int32_t security, const std::vector<Trade>& trades) {
  std::string body = Body(4).I32(0, security).str();
  for (const Trade& t : trades) {
    Body r(48);
    r.I32(0, t.time).I32(4, t.serial).I32(8, t.serial2).U32(12, t.price).I64(16, t.volume);
    r.I32(32, t.direction).I32(36, t.event_security);
    body += r.str();
  }
  return BuildFrame(130, body);
}

// Unlike TradePush, each record starts with its own security, which moves the later fields up by 4
// bytes, and direction is narrowed to 16 bits.
std::string TradeMultiPush(int32_t security, const std::vector<Trade>& trades) {
  std::string body = Body(4).I32(0, security).str();
  for (const Trade& t : trades) {
    Body r(52);
    r.I32(0, t.security).I32(4, t.time).I32(8, t.serial).I32(12, t.serial2).U32(16, t.price);
    r.I64(20, t.volume).I64(28, t.amount).I16(36, static_cast<int16_t>(t.direction));
    body += r.str();
  }
  return BuildFrame(136, body);
}

// Records are 48 bytes as in TradePush but lead with the security, so price is at 16 rather than
// 12 and direction at 36 rather than 32; the two layouts cannot share a reader.
std::string TickPageReply(int32_t req_id, int32_t time, int32_t first,
                          const std::vector<Trade>& trades, int32_t count_override) {
  std::string data = Body(12).I32(4, first).I32(8, Count(trades.size(), count_override)).str();
  for (const Trade& t : trades) {
    Body r(48);
    r.I32(0, t.security).I32(4, t.time).I32(8, t.serial).I32(12, t.serial2).U32(16, t.price);
    r.I64(20, t.volume).I32(36, t.direction).I32(40, t.event_security);
    data += r.str();
  }
  return CommandReply(req_id, 0, time, kCmdTick, data);
}

std::string MoneyFlowPush(bool extended, const MoneyFlow& flow) {
  return BuildFrame(extended ? 134 : 132, FlowBlock(flow, extended ? 160 : 136, extended));
}

std::string MoneyFlowByDayReply(bool extended, int32_t req_id, int32_t time, int32_t security,
                                const std::vector<MoneyFlow>& days, int32_t count_override) {
  std::string data = Body(8).I32(0, security).I32(4, Count(days.size(), count_override)).str();
  // A plain day record is 144 bytes, 8 more than the block MoneyFlowPush sends, and that tail
  // stays zero. Extended blocks are 160 bytes in both.
  for (const MoneyFlow& day : days) data += FlowBlock(day, extended ? 160 : 144, extended);
  return CommandReply(req_id, 0, time, extended ? kCmdMoneyFlowByDayEx : kCmdMoneyFlowByDay,
                      data);
}

// Writes, for every row, a bit mask of changed columns and then the new values of just those
// columns. The highest bit stands for the first column: with 10 columns of which 1 and 9 changed,
// the mask is 0x40 0x40, followed by two 4-byte values. An unchanged row still contributes its
// zero mask, which keeps later rows in step.
std::string ChangeSet(const Matrix& before, const Matrix& after) {
  const int32_t mask_bytes = (after.columns + 7) / 8;
  std::string out;
  for (int32_t r = 0; r < after.rows; ++r) {
    std::string mask(static_cast<size_t>(mask_bytes), '\0');
    std::string values;
    for (int32_t c = 0; c < after.columns; ++c) {
      const size_t i = static_cast<size_t>(r) * static_cast<size_t>(after.columns) + c;
      // A cell beyond the end of the old matrix counts as changed, so an empty one yields every
      // cell. Indexes use the new column count, so both matrices need the same width for cells to
      // line up.
      if (i < before.cells.size() && before.cells[i] == after.cells[i]) continue;
      mask[static_cast<size_t>(c / 8)] |= static_cast<char>(0x80 >> (c % 8));
      char cell[4];
      PutInt32Le(cell, after.cells[i]);
      values.append(cell, 4);
    }
    out += mask + values;
  }
  return out;
}

std::string FullMarketAll(int32_t base, int32_t kind, const Matrix& m) {
  return FullMarket(base, kind, 0, m.rows, m.columns, MatrixBytes(m));
}

// Rows and columns go out as 0, so the receiver must already know the shape, as FullMarketAll
// sends it, to split the change set into masks and values.
std::string FullMarketAdd(int32_t base, int32_t kind, const Matrix& before, const Matrix& after) {
  return FullMarket(base, kind, 1, 0, 0, ChangeSet(before, after));
}

// The record length is announced in the header at 24 and also sizes each item, so the two agree.
// It must be at least 112, since a value may be written at 108.
std::string RankReply(int32_t req_id, int32_t result_word, int32_t time, int32_t sort_code,
                      int32_t rank_class, const std::vector<RankItem>& items,
                      int32_t count_override) {
  Body head(28);
  head.I32(0, sort_code).I32(4, rank_class).I32(20, Count(items.size(), count_override));
  head.I32(24, kRankItemLength);
  std::string data = head.str();
  for (const RankItem& item : items) {
    Body r(kRankItemLength);
    r.I32(0, item.security).U32(24, item.price);
    // A client reads the value at the offset of the class it asked for; the other offset stays 0.
    if (rank_class == 2016) {
      r.I32(108, item.value);
    } else {
      r.I32(60, item.value);
    }
    data += r.str();
  }
  return CommandReply(req_id, result_word, time, kCmdRank, data);
}

// Gives the uncompressed record: a 36-byte head, then 12 bytes per level, so three levels make 72
// bytes.
std::string ChipRecordBytes(const Chip& chip, int32_t count_override) {
  Body head(36);
  head.I32(0, chip.date).U32(4, chip.pressure).U32(8, chip.support).I32(12, chip.profit_ratio);
  head.U32(16, chip.avg_cost).U32(20, chip.base_price).I32(24, chip.breakdown);
  head.I32(28, chip.breakthrough).I32(32, Count(chip.levels.size(), count_override));
  std::string plain = head.str();
  for (const Level& level : chip.levels) plain += Body(12).U32(0, level.price).I64(4, level.volume).str();
  return plain;
}

// Only the chip record is compressed; the reply head before it stays plain, and the inflated size
// is not sent.
std::string ChipReply(int32_t req_id, int32_t time, const Chip& chip, int32_t count_override) {
  return CommandReply(req_id, 0, time, kCmdChip, Deflate(ChipRecordBytes(chip, count_override)));
}

std::string NxmReply(int32_t req_id, int32_t time, int32_t security, int32_t count, int32_t value) {
  return CommandReply(req_id, 0, time, kCmdNxm,
                      Body(12).I32(0, security).I32(4, count).I32(8, value).str());
}

std::string FileInfoReply(int32_t req_id, int32_t time, const std::string& name, int32_t size) {
  Body data(kFileNameField + 4);
  data.Text(0, name, kFileNameField - 1).I32(kFileNameField, size);
  return CommandReply(req_id, 0, time, kCmdFileInfo, data.str());
}

// The offset is sent exactly as given, with no check against the piece, so a caller can
// deliberately name a different one. The name is cut to leave a zero byte at the end of its field.
std::string FilePieceReply(int32_t req_id, int32_t result, int32_t time, const std::string& name,
                           int32_t offset, const std::string& piece) {
  Body data(kFileNameField + 8);
  data.Text(0, name, kFileNameField - 1).I32(kFileNameField, offset);
  data.I32(kFileNameField + 4, static_cast<int32_t>(piece.size()));
  return CommandReply(req_id, result, time, kCmdFilePiece, data.str() + piece);
}

// Produces a zlib stream. The buffer starts at the worst-case size, and compress2 replaces size
// with the length really used, hence the resize. Empty input still gives a few bytes, so an empty
// result means that compression failed.
std::string Deflate(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::string();
  }
  out.resize(size);
  return out;
}

}  // namespace qrvl_testing::quote
