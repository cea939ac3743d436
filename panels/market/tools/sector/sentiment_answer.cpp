#include "panels/market/tools/sector/sentiment_answer.h"

#include <json/value.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "base/crypto/base64.h"
#include "base/text/json_text.h"
#include "web/page_json.h"

namespace sector_tools {

namespace {

constexpr int64_t kMarketSpan = 100000000;

struct StockAnswer {
  int64_t id;
  double chg_ratio;
};

struct SectorAnswer {
  int64_t id;
  double chg_ratio = kUnknownChgRatio;
  int32_t up = 0;
  int32_t down = 0;
  int32_t members = 0;
  std::vector<StockAnswer> stocks;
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

std::string CodeOf(int64_t number) {
  char code[24];
  std::snprintf(code, sizeof(code), "%06lld", static_cast<long long>(number));
  return code;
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

// The shortest text that reads back as |value|, always with a decimal point or an exponent;
// null for a value JSON cannot hold.
void AppendNumber(double value, std::string* out) {
  if (!std::isfinite(value)) {
    *out += "null";
    return;
  }
  char text[64];
  const std::to_chars_result r = std::to_chars(text, text + sizeof(text), value);
  const std::string_view written(text, static_cast<size_t>(r.ptr - text));
  *out += written;
  if (written.find_first_of(".e") == std::string_view::npos) *out += ".0";
}

// The answer as compact JSON with the members of each object in name order and a line feed at
// the end, written by hand: a generic document costs more than the whole rest of an answer.
std::string AnswerText(const std::vector<SectorAnswer>& sectors, const std::string& reqid) {
  std::string out;
  out.reserve(64 + sectors.size() * 128);
  out += "{\"block\":[";
  for (size_t i = 0; i < sectors.size(); ++i) {
    const SectorAnswer& sector = sectors[i];
    if (i) out += ',';
    out += "{\"blockId\":" + std::to_string(sector.id) + ",\"chgRatio\":";
    AppendNumber(sector.chg_ratio, &out);
    out += ",\"constituentStockNum\":" + std::to_string(sector.members);
    out += ",\"downNum\":" + std::to_string(sector.down) + ",\"stock\":[";
    for (size_t k = 0; k < sector.stocks.size(); ++k) {
      if (k) out += ',';
      out += "{\"chgRatio\":";
      AppendNumber(sector.stocks[k].chg_ratio, &out);
      out += ",\"stockId\":" + std::to_string(sector.stocks[k].id) + "}";
    }
    out += "],\"upNum\":" + std::to_string(sector.up) + "}";
  }
  out += "],\"reqid\":" + JsonQuote(reqid) + "}\n";
  return out;
}

SentimentLimits& LimitsSetting() {
  static SentimentLimits limits;
  return limits;
}

}  // namespace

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

  const SentimentReads::QuoteRead& stock_read = reads.stock_quote ? reads.stock_quote : reads.quote;
  std::vector<SectorAnswer> sectors;
  data_center::structs::HStockHq stock_quote;  // one scratch record for every stock read
  const Json::ArrayIndex block_count = blocks.size();
  if (block_count > limits.max_sectors) out.capped = true;
  size_t taken = 0;
  for (auto it = blocks.begin(); it != blocks.end() && taken < limits.max_sectors; ++it, ++taken) {
    const Json::Value& block = *it;
    if (!block.isObject()) {
      if (block.isNull()) continue;
      out.result = SentimentResult::kPassOn;
      return out;
    }
    const Json::Value* block_id = block.find("blockId", "blockId" + 7);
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
    data_center::structs::HStockHq quote;
    if (reads.quote && reads.quote(8, code, &quote)) {
      sector.chg_ratio = ChgRatioOf(quote);
      sector.up = quote.hqExt.iCount[3];
      sector.down = quote.hqExt.iCount[4];
    }
    if (reads.member_count) sector.members = reads.member_count(code);
    if (const Json::Value* listed = block.find("stock", "stock" + 5)) {
      const Json::Value& stocks = *listed;
      if (!stocks.isArray()) {
        out.result = SentimentResult::kPassOn;
        return out;
      }
      if (stocks.size() > limits.max_stocks) out.capped = true;
      // Iterated, not indexed: an indexed element is a lookup in the array's tree.
      size_t read = 0;
      for (auto it = stocks.begin(); it != stocks.end() && read < limits.max_stocks; ++it, ++read) {
        int64_t sid = 0;
        if (!IdOf(*it, &sid)) {
          out.result = SentimentResult::kPassOn;
          return out;
        }
        const int64_t m = sid / kMarketSpan;
        if (m != 1 && m != 2) continue;
        if (!stock_read || !stock_read(m == 1 ? 1 : 0, CodeOf(sid - m * kMarketSpan), &stock_quote)) continue;
        sector.stocks.push_back({sid, ChgRatioOf(stock_quote)});
      }
    }
    sectors.push_back(std::move(sector));
  }
  if (sectors.empty()) return out;

  const std::string text = AnswerText(sectors, reqid);
  std::string encoded;
  if (!Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &encoded)) return out;
  out.script = callback + "(\"" + encoded + "\")";
  out.result = SentimentResult::kAnswered;
  return out;
}

}  // namespace sector_tools
