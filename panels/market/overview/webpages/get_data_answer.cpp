#include "panels/market/overview/webpages/get_data_answer.h"

#include <json/value.h>

#include <cinttypes>
#include <cstdio>

#include "web/page_json.h"

namespace webpages {

namespace {

// The text of a JSON value as the page meant it: strings as they are, numbers as written.
std::string TextOf(const Json::Value& value) {
  if (value.isString()) return value.asString();
  if (value.isIntegral()) return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
  if (value.isNumeric() || value.isBool()) return value.asString();
  return std::string();
}

// |text| for the inside of a double-quoted JSON (and script) string.
std::string JsonEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '<': out += "\\u003c"; break;  // "</script>" stays text
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof(hex), "\\u%04x", c);
          out += hex;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
          // U+2028 and U+2029 end a line in older script engines.
          out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

}  // namespace

int16_t MarketOfPrefix(const std::string& prefix) {
  if (prefix == "sh") return 1;
  if (prefix == "sz") return 0;
  if (prefix == "block") return 8;
  return -1;
}

bool IsCallbackName(const std::string& name) {
  if (name.empty()) return false;
  auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; };
  if (!first(name[0])) return false;
  for (char c : name) {
    if (!first(c) && !(c >= '0' && c <= '9') && c != '.') return false;
  }
  return true;
}

GetDataResult GetDataScript(const std::string& json, const QuoteLookup& lookup, std::string* script) {
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root) || !root.isObject()) return GetDataResult::kNotGetData;
  const Json::Value& type = root["type"];
  if (!type.isString() || type.asString() != "get_data") return GetDataResult::kNotGetData;
  const Json::Value& data = root["data"];
  if (!data.isObject() || !data.isMember("stock") || !data.isMember("callback")) return GetDataResult::kNotGetData;
  const Json::Value& stocks = data["stock"];
  if (!stocks.isArray()) return GetDataResult::kNotGetData;
  const std::string callback = TextOf(data["callback"]);
  if (!IsCallbackName(callback)) return GetDataResult::kBadCallback;

  std::string answer = "id=" + TextOf(data["reqid"]) + ";";
  for (const Json::Value& element : stocks) {
    const std::string text = TextOf(element);
    const size_t dot = text.find('.');
    if (dot == std::string::npos) continue;
    const std::string code = text.substr(dot + 1);
    const size_t next = code.find('.');
    data_center::structs::HStockHq quote;
    if (!lookup || !lookup(MarketOfPrefix(text.substr(0, dot)), code.substr(0, next), &quote)) continue;
    char entry[kMaxEntryChars + 1];
    const int n = std::snprintf(entry, sizeof(entry), "%s,%0.2f,%" PRId64 ",%0.2f,%0.2f,%0.2f;", text.c_str(),
                                quote.dNowPrice, quote.lVolume, quote.dAmount, quote.mfFlow.dFlowTotal,
                                quote.mfFlow.dTotalPercent);
    if (n < 0 || static_cast<size_t>(n) > kMaxEntryChars) continue;
    answer += entry;
  }
  *script = callback + "(\"" + JsonEscaped(answer) + "\");";
  return GetDataResult::kAnswered;
}

}  // namespace webpages
