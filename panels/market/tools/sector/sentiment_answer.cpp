#include "panels/market/tools/sector/sentiment_answer.h"

#include <json/value.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/crypto/base64.h"
#include "base/text/json_text.h"
#include "web/page_json.h"

namespace sector_tools {

namespace {

constexpr int64_t kMarketSpan = 100000000;

// One asked stock: its place in the answer, and what its read found.
struct StockAnswer {
  int64_t id;
  double chg_ratio = kUnknownChgRatio;
  bool found = false;
};

struct SectorAnswer {
  int64_t id;
  double chg_ratio = kUnknownChgRatio;
  int32_t up = 0;
  int32_t down = 0;
  int32_t members = 0;
  size_t first_stock = 0;  // its stocks are [first_stock, end_stock) of the call's asked stocks
  size_t end_stock = 0;
};

// A security whose price, volume and amount are all zero has not traded today: its stored
// change is not a change.
double ChgRatioOf(const data_center::structs::HStockHq& quote) {
  const bool traded = std::fabs(quote.dNowPrice) > 0.000001 || quote.lVolume != 0 || std::fabs(quote.dAmount) > 0.000001;
  return traded ? quote.dChangePercent : kUnknownChgRatio;
}

// An identifier as the page sent it; false for a value that is no whole number.
bool IdOf(const Json::Value& value, int64_t* id) {
  if (value.isInt64()) {
    *id = value.asInt64();
    return true;
  }
  if (value.isDouble() && std::isfinite(value.asDouble()) && std::fabs(value.asDouble()) < 9.0e18) {
    *id = static_cast<int64_t>(value.asDouble());
    return true;
  }
  return false;
}

// The six-digit (or longer) code of |number|, 0 <= number < 10^8, as "%06lld" writes it: by
// hand, eight digits at once into one buffer, as a call writes thousands.
std::string CodeOf(int64_t number) {
  char digits[8];
  uint32_t rest = static_cast<uint32_t>(number);
  for (int i = 7; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  const size_t skip = number >= 10000000 ? 0 : number >= 1000000 ? 1 : 2;
  return std::string(digits + skip, sizeof(digits) - skip);
}

// The text of a scalar as the page meant it; false for an array or object.
bool TextOf(const Json::Value& value, std::string* text) {
  if (value.isArray() || value.isObject()) return false;
  if (value.isNull()) text->clear();
  else if (value.isString()) *text = value.asString();
  else if (value.isUInt64() && !value.isInt64()) *text = std::to_string(value.asUInt64());
  else if (value.isInt64()) *text = std::to_string(value.asInt64());
  else *text = value.asString();
  return true;
}

// Writes into a text sized beforehand for the longest figures: an answer is thousands of short
// pieces, and a capacity check and call for each costs more than the figures themselves.
class TextWriter {
 public:
  explicit TextWriter(char* at) : at_(at) {}
  char* at() const { return at_; }
  void Put(char c) { *at_++ = c; }
  template <size_t N>
  void Put(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void Integer(int64_t value) { at_ = std::to_chars(at_, at_ + kMaxInteger, value).ptr; }
  // The shortest text that reads back as |value|, always with a decimal point or an exponent;
  // null for a value JSON cannot hold.
  void Number(double value) {
    if (!std::isfinite(value)) {
      Put("null");
      return;
    }
    char* const start = at_;
    at_ = std::to_chars(at_, at_ + kMaxNumber, value).ptr;
    if (std::string_view(start, static_cast<size_t>(at_ - start)).find_first_of(".e") == std::string_view::npos)
      Put(".0");
  }

  static constexpr size_t kMaxInteger = 20;  // "-9223372036854775808"
  static constexpr size_t kMaxNumber = 24;   // "-2.2250738585072014e-308"

 private:
  char* at_;
};

// The longest text of one sector's own members (80 bytes of names and marks, four integers and a
// ratio) and of one stock (25 bytes, an integer and a ratio), commas included; a ratio may gain ".0".
constexpr size_t kMaxSectorText = 80 + 4 * TextWriter::kMaxInteger + TextWriter::kMaxNumber + 2;
constexpr size_t kMaxStockText = 25 + TextWriter::kMaxInteger + TextWriter::kMaxNumber + 2;

// The room AnswerText needs at most.
size_t AnswerTextRoom(const std::vector<SectorAnswer>& sectors, const std::vector<StockAnswer>& stocks,
                      const std::string& quoted_reqid) {
  return 32 + quoted_reqid.size() + sectors.size() * kMaxSectorText + stocks.size() * kMaxStockText;
}

// The answer as compact JSON with the members of each object in name order and a line feed at
// the end, written by hand at |to| (AnswerTextRoom long): a generic document costs more than the
// whole rest of an answer. Returns its length.
size_t AnswerText(const std::vector<SectorAnswer>& sectors, const std::vector<StockAnswer>& stocks,
                  const std::string& quoted_reqid, char* to) {
  TextWriter w(to);
  w.Put("{\"block\":[");
  for (size_t i = 0; i < sectors.size(); ++i) {
    const SectorAnswer& sector = sectors[i];
    if (i) w.Put(',');
    w.Put("{\"blockId\":");
    w.Integer(sector.id);
    w.Put(",\"chgRatio\":");
    w.Number(sector.chg_ratio);
    w.Put(",\"constituentStockNum\":");
    w.Integer(sector.members);
    w.Put(",\"downNum\":");
    w.Integer(sector.down);
    w.Put(",\"stock\":[");
    bool first = true;
    for (size_t k = sector.first_stock; k < sector.end_stock; ++k) {
      const StockAnswer& stock = stocks[k];
      if (!stock.found) continue;
      if (!first) w.Put(',');
      first = false;
      w.Put("{\"chgRatio\":");
      w.Number(stock.chg_ratio);
      w.Put(",\"stockId\":");
      w.Integer(stock.id);
      w.Put('}');
    }
    w.Put("],\"upNum\":");
    w.Integer(sector.up);
    w.Put('}');
  }
  w.Put("],\"reqid\":");
  std::memcpy(w.at(), quoted_reqid.data(), quoted_reqid.size());
  TextWriter tail(w.at() + quoted_reqid.size());
  tail.Put("}\n");
  return static_cast<size_t>(tail.at() - to);
}

SentimentLimits& LimitsSetting() {
  static SentimentLimits limits;
  return limits;
}

}  // namespace

data_center::QuoteFieldSet SentimentStockFields() {
  return {data_center::QuoteField::kNowPrice, data_center::QuoteField::kVolume, data_center::QuoteField::kAmount,
          data_center::QuoteField::kChangePercent};
}

const SentimentLimits& CurrentSentimentLimits() { return LimitsSetting(); }
void SetSentimentLimits(const SentimentLimits& limits) { LimitsSetting() = limits; }

bool IsDottedIdentifier(const std::string& name) {
  if (name.empty() || name.size() > kMaxCallbackChars) return false;
  bool part_start = true;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      if (part_start) return false;
      part_start = true;
      continue;
    }
    if (!letter && !(digit && !part_start)) return false;
    part_start = false;
  }
  return !part_start;
}

SentimentOutcome SentimentAnswer(const std::string& json, const SentimentReads& reads, const SentimentLimits& limits) {
  SentimentOutcome out;
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root) || !root.isObject()) return out;
  const Json::Value& type = root["type"];
  std::string type_text;
  if (!TextOf(type, &type_text)) {
    out.result = SentimentResult::kPassOn;
    return out;
  }
  if (type.isNull() || type_text != "get_data") return out;
  const Json::Value& data = root["data"];
  if (!data.isNull() && !data.isObject()) {
    out.result = SentimentResult::kPassOn;
    return out;
  }
  if (!data.isMember("block") || !data.isMember("callback")) return out;
  std::string callback, reqid;
  if (!TextOf(data["callback"], &callback) || !TextOf(data["reqid"], &reqid)) {
    out.result = SentimentResult::kPassOn;
    return out;
  }
  const Json::Value& blocks = data["block"];
  if (!blocks.isArray()) return out;
  if (!IsDottedIdentifier(callback)) {
    out.result = SentimentResult::kBadCallback;
    return out;
  }

  const SentimentReads::QuoteRead& stock_read = reads.quote;
  const bool read_stocks = reads.stock_quotes || stock_read;
  std::vector<SectorAnswer> sectors;
  // Every stock asked, over all sectors, read in one pass after the call has been walked.
  std::vector<StockAnswer> stocks;
  std::vector<data_center::StkNameInfo> asked;
  const Json::ArrayIndex block_count = blocks.size();
  if (block_count > limits.max_sectors) out.capped = true;
  {
    size_t asked_at_most = 0;
    size_t seen = 0;
    for (auto it = blocks.begin(), end = blocks.end(); it != end && seen < limits.max_sectors; ++it, ++seen) {
      if (!it->isObject()) continue;
      const Json::Value* listed = web_json::FindMember(*it, "stock");
      if (listed && listed->isArray()) asked_at_most += std::min<size_t>(listed->size(), limits.max_stocks);
    }
    stocks.reserve(asked_at_most);
    asked.reserve(asked_at_most);
  }
  data_center::structs::HStockHq quote;  // one scratch record for every sector read
  size_t taken = 0;
  for (auto it = blocks.begin(), end = blocks.end(); it != end && taken < limits.max_sectors; ++it, ++taken) {
    const Json::Value& block = *it;
    if (!block.isObject()) {
      if (block.isNull()) continue;
      out.result = SentimentResult::kPassOn;
      return out;
    }
    const Json::Value* block_id = web_json::FindMember(block, "blockId");
    if (!block_id) continue;
    int64_t id = 0;
    if (!IdOf(*block_id, &id)) {
      out.result = SentimentResult::kPassOn;
      return out;
    }
    if (id / kMarketSpan != 8) continue;
    const std::string code = CodeOf(id - 8 * kMarketSpan);
    SectorAnswer sector;
    sector.id = id;
    if (reads.quote && reads.quote(8, code, &quote)) {
      sector.chg_ratio = ChgRatioOf(quote);
      sector.up = quote.hqExt.iCount[3];
      sector.down = quote.hqExt.iCount[4];
    }
    if (reads.member_count) sector.members = reads.member_count(code);
    sector.first_stock = stocks.size();
    if (const Json::Value* listed = web_json::FindMember(block, "stock")) {
      const Json::Value& listed_stocks = *listed;
      if (!listed_stocks.isArray()) {
        out.result = SentimentResult::kPassOn;
        return out;
      }
      if (listed_stocks.size() > limits.max_stocks) out.capped = true;
      // Iterated, not indexed: an indexed element is a lookup in the array's tree.
      size_t read = 0;
      for (auto st = listed_stocks.begin(), st_end = listed_stocks.end(); st != st_end && read < limits.max_stocks;
           ++st, ++read) {
        int64_t sid = 0;
        if (!IdOf(*st, &sid)) {
          out.result = SentimentResult::kPassOn;
          return out;
        }
        // Shanghai 1xxxxxxxx or Shenzhen 2xxxxxxxx, by range rather than by a division per stock.
        const int64_t m = sid >= kMarketSpan && sid < 2 * kMarketSpan       ? 1
                          : sid >= 2 * kMarketSpan && sid < 3 * kMarketSpan ? 2
                                                                            : 0;
        if (m == 0 || !read_stocks) continue;
        stocks.push_back({sid});
        asked.emplace_back();  // filled in place: a braced temporary is cleared and copied whole
        asked.back().shtMarket = m == 1 ? 1 : 0;
        asked.back().sCode = CodeOf(sid - m * kMarketSpan);
      }
    }
    sector.end_stock = stocks.size();
    sectors.push_back(sector);
  }
  if (sectors.empty()) return out;

  if (reads.stock_quotes) {
    reads.stock_quotes(asked, [&stocks](size_t i, const data_center::structs::HStockHq* quote) {
      if (!quote || i >= stocks.size()) return;
      stocks[i].found = true;
      stocks[i].chg_ratio = ChgRatioOf(*quote);
    });
  } else if (stock_read) {
    data_center::structs::HStockHq stock_quote;  // one scratch record for every stock read
    for (size_t i = 0; i < asked.size(); ++i) {
      if (!stock_read(asked[i].shtMarket, asked[i].sCode, &stock_quote)) continue;
      stocks[i].found = true;
      stocks[i].chg_ratio = ChgRatioOf(stock_quote);
    }
  }

  // The text goes into room it need not clear, and its Base64 straight into the script: an
  // answer is a few hundred kilobytes, and each clearing or copy of it costs a pass over all.
  const std::string quoted_reqid = JsonQuote(reqid);
  const std::unique_ptr<char[]> text(new char[AnswerTextRoom(sectors, stocks, quoted_reqid)]);
  const size_t length = AnswerText(sectors, stocks, quoted_reqid, text.get());
  const size_t encoded = Base64EncodedLength(length);
  out.script.reserve(callback.size() + encoded + 4);
  out.script.append(callback).append("(\"", 2);
  const size_t at = out.script.size();
  out.script.resize(at + encoded);
  Base64EncodeTo(reinterpret_cast<const uint8_t*>(text.get()), length, &out.script[at]);
  out.script.append("\")", 2);
  out.result = SentimentResult::kAnswered;
  return out;
}

}  // namespace sector_tools
