/*
 * Turns the version service's JSON reply into a ServerVersionInfo and decides from it whether an
 * update is due. ParseVersionReply checks the whole reply before it writes to the caller's record.
 * IsServerNewer then weighs the parsed version and upgrade code against the installed ones, with
 * SplitDots supplying the version parts and LeadingNumber turning them into numbers.
 */
#include "tools/update/version_query.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <limits>

#include "base/text/encoding.h"
#include "tools/update/update_settings.h"

namespace update {

namespace {

using rapidjson::Value;

// Looks the member up first, because rapidjson's operator[] must not be used with a name the
// object lacks.
bool Has(const Value& object, const char* name, bool (Value::*is)() const) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && (it->value.*is)();
}

}  // namespace

bool ParseVersionReply(const std::string& body, ServerVersionInfo* info) {
  rapidjson::Document doc;
  doc.Parse(body.data(), body.size());
  if (doc.HasParseError() || !doc.IsObject()) return false;
  if (!Has(doc, "status", &Value::IsString) || std::string(doc["status"].GetString()) != "1") return false;
  if (!Has(doc, "data", &Value::IsObject)) return false;
  const Value& data = doc["data"];
  if (!Has(data, "description", &Value::IsString) || !Has(data, "updateTime", &Value::IsInt64) ||
      !Has(data, "productName", &Value::IsString) || !Has(data, "versionCode", &Value::IsString) ||
      !Has(data, "checkCode", &Value::IsString) || !Has(data, "upgradeCode", &Value::IsInt64) ||
      !Has(data, "isUpgrade", &Value::IsInt64))
    return false;
  std::string description(data["description"].GetString(), data["description"].GetStringLength());
  while (!description.empty() && description.back() == '\n') description.pop_back();
  ServerVersionInfo parsed;
  // Straight from UTF-8: the notes keep every character.
  parsed.description = Utf8ToWide(description);
  parsed.version_code = Utf8ToWide(std::string(data["versionCode"].GetString(), data["versionCode"].GetStringLength()));
  parsed.upgrade_code = std::to_wstring(data["upgradeCode"].GetInt64());
  parsed.forced = data["isUpgrade"].GetInt64() > 0;
  *info = std::move(parsed);
  return true;
}

int64_t LeadingNumber(const std::wstring& text) {
  int64_t value = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    const int digit = c - L'0';
    // Tested before multiplying, since signed overflow is undefined: after 922337203685477580 a
    // digit 7 still fits, while 8 returns the maximum.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return std::numeric_limits<int64_t>::max();
    value = value * 10 + digit;
  }
  return value;
}

bool IsServerNewer(const std::wstring& current_version, const std::wstring& stored_version,
                   const ServerVersionInfo& server) {
  const std::vector<std::wstring> mine = SplitDots(current_version);
  const std::vector<std::wstring> theirs = SplitDots(server.version_code);
  // Parts compare as numbers, not text: 4.10.0 is newer than 4.2.9 because 10 > 2.
  if (mine.size() == 3 && theirs.size() == 3) {
    for (size_t i = 0; i < 3; ++i) {
      const int64_t a = LeadingNumber(mine[i]), b = LeadingNumber(theirs[i]);
      if (b > a) return true;
      // A lower server part ends only the version comparison; the release numbers below still
      // decide.
      if (b < a) break;
    }
  }
  // An empty stored_version reads as 0, so an upgrade code above 0 then counts as newer.
  return LeadingNumber(stored_version) < LeadingNumber(server.upgrade_code);
}

}  // namespace update
