/*
 * Turns a page's JSON request into one script statement: parse it, check its shape, check the
 * callback name, look up each security, then quote the collected text. Each check that refuses the
 * whole request comes before the first lookup, and |script| is assigned only on the way to
 * kAnswered, so a refused request leaves the caller's string as it was. A security that can't be
 * served drops out of the answer without failing it.
 */
#include "panels/market/overview/webpages/get_data_answer.h"

#include <json/value.h>

#include <cinttypes>
#include <cstdio>

#include "base/text/json_text.h"
#include "web/page_json.h"

namespace webpages {

namespace {

// The text of a JSON value as the page meant it: strings as they are, numbers as written.
std::string TextOf(const Json::Value& value) {
  if (value.isString()) return value.asString();
  // A negative number fails isUInt64 and takes the signed branch, while one above the signed
  // 64-bit range still prints in full.
  if (value.isIntegral()) return value.isUInt64() ? std::to_string(value.asUInt64()) : std::to_string(value.asInt64());
  if (value.isNumeric() || value.isBool()) return value.asString();
  // Null, arrays and objects end here because asString would raise an error on the last two; a
  // request without a reqid is answered with "id=;".
  return std::string();
}

// A JSON string literal made safe inside a script: "</script>" and the two line separators of
// older script engines (U+2028, U+2029) stay text.
std::string ScriptSafe(const std::string& literal) {
  std::string out;
  out.reserve(literal.size());
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == '<') {
      // The script engine reads the escape back as '<', so the callback still receives the
      // original text.
      out += "\\u003c";
    } else if (literal.compare(i, 3, "\xE2\x80\xA8") == 0 || literal.compare(i, 3, "\xE2\x80\xA9") == 0) {
      out += literal[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // Skips two bytes and the loop's ++i the third, since each separator is three bytes long in
      // UTF-8.
      i += 2;
    } else {
      out += literal[i];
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
  // isObject has to pass before root["type"]: jsoncpp raises an error when an array or a number is
  // indexed by a key.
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
    // For "sh.600000.x" the lookup gets market 1 and code "600000", while the entry below repeats
    // the whole text. Without a second dot |next| is npos and substr takes all of |code|. An
    // unknown prefix is passed on as market -1, so the lookup decides about it.
    const size_t next = code.find('.');
    data_center::structs::HStockHq quote;
    if (!lookup || !lookup(MarketOfPrefix(text.substr(0, dot)), code.substr(0, next), &quote)) continue;
    char entry[kMaxEntryChars + 1];
    const int n = std::snprintf(entry, sizeof(entry), "%s,%0.2f,%" PRId64 ",%0.2f,%0.2f,%0.2f;", text.c_str(),
                                quote.dNowPrice, quote.lVolume, quote.dAmount, quote.mfFlow.dFlowTotal,
                                quote.mfFlow.dTotalPercent);
    // snprintf returns the length the full entry needs: 512 just fits beside the terminator, 513
    // would be cut. A cut entry would lose its closing ";" and run into the next one, so it is
    // left out whole.
    if (n < 0 || static_cast<size_t>(n) > kMaxEntryChars) continue;
    answer += entry;
  }
  *script = callback + "(" + ScriptSafe(JsonQuote(answer)) + ");";
  return GetDataResult::kAnswered;
}

}  // namespace webpages
