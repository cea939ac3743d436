// The trade date's made day (every stock's opening, drift, liquidity and buy/sell volumes per
// minute, and the minute bars of everything) as bytes and back, so that the processes of one
// test run make it once (testing/run_cache).
#include <cstring>

#include "data_center/body_reader.h"
#include "testing/market/market_model.h"
#include "testing/run_cache/run_cache.h"

namespace qrvl_testing::market {

namespace {

// Six 4-byte fields and two 8-byte ones: 24 + 16 = 40. DayWriter::Bars and the offsets in ReadBars
// must keep to the same layout.
constexpr size_t kBarBytes = 40;

// Appends fixed-width little-endian fields with no names or tags, so ReadDay must read them in
// exactly the order DayBytes writes them. Each vector is preceded by its 32-bit count.
class DayWriter {
 public:
  void Uint32(uint32_t v) {
    // Lowest byte first on every machine: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void Int32(int32_t v) { Uint32(static_cast<uint32_t>(v)); }
  void Uint64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  }
  void Int64(int64_t v) { Uint64(static_cast<uint64_t>(v)); }
  void Double(double v) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v, "a double is 64 bits");
    // The bit pattern is kept rather than a decimal text, so drift_bp comes back exactly and
    // MakeMinute repeats the same trades from it.
    std::memcpy(&bits, &v, sizeof bits);
    Uint64(bits);
  }
  void Int64s(const std::vector<int64_t>& values) {
    Uint32(static_cast<uint32_t>(values.size()));
    for (int64_t v : values) Int64(v);
  }
  void Bars(const std::vector<Bar>& bars) {
    Uint32(static_cast<uint32_t>(bars.size()));
    for (const Bar& b : bars) {
      Int32(b.time);
      Uint32(b.pre_close);
      Uint32(b.open);
      Uint32(b.high);
      Uint32(b.low);
      Uint32(b.close);
      Int64(b.volume);
      Int64(b.amount);
    }
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

// Little-endian fields of a record the reader has already checked whole. Read as one word each,
// not byte by byte: a page test reads a whole market's day here, and under the sanitizers every
// byte read is a checked access of its own.
template <typename T>
T LittleEndianAt(const uint8_t* p) {
  T v;
  // Copied rather than cast, because p can stand at an address that is not aligned for T.
  std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  if constexpr (sizeof v == 4) v = __builtin_bswap32(v);
  if constexpr (sizeof v == 8) v = __builtin_bswap64(v);
#endif
  return v;
}
uint32_t Uint32At(const uint8_t* p) { return LittleEndianAt<uint32_t>(p); }
int64_t Int64At(const uint8_t* p) { return static_cast<int64_t>(LittleEndianAt<uint64_t>(p)); }

bool ReadDouble(data_center::BodyReader* r, double* out) {
  int64_t bits = 0;
  if (!r->ReadInt64(&bits)) return false;
  std::memcpy(out, &bits, sizeof *out);
  return true;
}

// A day has at most one value per minute.
bool ReadInt64s(data_center::BodyReader* r, std::vector<int64_t>* out) {
  uint32_t n = 0;
  // The count is tested before the resize, so a damaged one cannot ask for a huge vector.
  if (!r->ReadUint32(&n) || n > kMinutesPerDay || !r->FitsRecords(n, 8)) return false;
  out->resize(n);
  const uint8_t* p = r->cursor();
  for (int64_t& v : *out) {
    v = Int64At(p);
    p += 8;
  }
  // The loop moved only its own pointer; the reader itself still has to step past the values.
  return r->Skip(size_t{n} * 8);
}

bool ReadBars(data_center::BodyReader* r, std::vector<Bar>* out) {
  uint32_t n = 0;
  if (!r->ReadUint32(&n) || n > kMinutesPerDay || !r->FitsRecords(n, kBarBytes)) return false;
  out->resize(n);
  const uint8_t* p = r->cursor();
  for (Bar& b : *out) {
    b.time = static_cast<int32_t>(Uint32At(p));
    b.pre_close = Uint32At(p + 4);
    b.open = Uint32At(p + 8);
    b.high = Uint32At(p + 12);
    b.low = Uint32At(p + 16);
    b.close = Uint32At(p + 20);
    b.volume = Int64At(p + 24);
    b.amount = Int64At(p + 32);
    p += kBarBytes;
  }
  return r->Skip(size_t{n} * kBarBytes);
}

}  // namespace

// Built from the seed, the date and the sizes of the lists, so these must be set before the key is
// asked for. Models that agree in all of them share one key.
std::string MarketModel::DayKey() const {
  return "market day; seed=" + std::to_string(seed_) + "; trade_date=" + std::to_string(trade_date_) +
         "; securities=" + std::to_string(securities_.size()) + "; indexes=" + std::to_string(indexes_.size()) +
         "; blocks=" + std::to_string(blocks_.size());
}

// Needs a day already made: at() throws for an id without minute bars. With n minutes a stock
// takes 16 bytes of single fields, 2 * (4 + 8n) for the two volume lists and 4 + 40n for the bars,
// 28 + 56n in all.
std::string MarketModel::DayBytes() const {
  DayWriter w;
  // Every stock's day is about 14 KB.
  w.bytes().reserve(securities_.size() * 14000 + (indexes_.size() + blocks_.size()) * 10000);
  w.Uint32(static_cast<uint32_t>(securities_.size()));
  for (size_t i = 0; i < securities_.size(); ++i) {
    const StockDay& d = day_[i];
    w.Uint32(d.open);
    w.Double(d.drift_bp);
    w.Int32(d.liquidity);
    w.Int64s(d.outside);
    w.Int64s(d.inside);
    w.Bars(minutes_.at(securities_[i].id));
  }
  for (const Index& index : indexes_) w.Bars(minutes_.at(index.id));
  for (const Block& block : blocks_) w.Bars(minutes_.at(block.id));
  // bytes() returns a reference, so without the move the whole buffer would be copied.
  return std::move(w.bytes());
}

// Reads into local containers and moves them into the model only at the end, so a false return
// leaves day_ and minutes_ as they were.
bool MarketModel::ReadDay(const uint8_t* data, size_t size) {
  data_center::BodyReader r(data, size);
  uint32_t count = 0;
  std::vector<StockDay> day;
  std::map<int32_t, std::vector<Bar>> minutes;
  // The records carry no ids and are matched to securities_ by position, so a different count
  // cannot be matched up.
  if (!r.ReadUint32(&count) || count != securities_.size()) return false;
  day.resize(securities_.size());
  for (size_t i = 0; i < securities_.size(); ++i) {
    StockDay& d = day[i];
    int32_t liquidity = 0;
    if (!r.ReadUint32(&d.open) || !ReadDouble(&r, &d.drift_bp) || !r.ReadInt32(&liquidity) ||
        !ReadInt64s(&r, &d.outside) || !ReadInt64s(&r, &d.inside) || !ReadBars(&r, &minutes[securities_[i].id])) {
      return false;
    }
    d.liquidity = liquidity;
  }
  for (const Index& index : indexes_) {
    if (!ReadBars(&r, &minutes[index.id])) return false;
  }
  for (const Block& block : blocks_) {
    if (!ReadBars(&r, &minutes[block.id])) return false;
  }
  // Bytes left over mean that the data has another layout than the one just read.
  if (r.remaining() != 0) return false;
  day_ = std::move(day);
  minutes_ = std::move(minutes);
  return true;
}

// After a successful read nothing is made. Otherwise MakeDay must come before DayBytes, which is
// built only when the cache is enabled, since it walks the whole market.
void MarketModel::MakeOrReadDay(const RunCache& cache) {
  const std::string key = DayKey();
  if (cache.Read(key, [this](const uint8_t* data, size_t size) { return ReadDay(data, size); })) return;
  MakeDay();
  if (cache.enabled()) cache.Store(key, DayBytes());
}

}  // namespace qrvl_testing::market
