/*
 * Sorts a page's popup request into unparsable, none, refused or popup. The address is tested
 * last, so a refused request still carries its url for the caller's log.
 */
#include "panels/stock/analysis/page_command_reader.h"

#include <cctype>

#include "web/page_json.h"

bool IsWebAddress(const std::string& url) {
  const auto startsWith = [&url](const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
      if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

OpenWebCommand ReadOpenWebCommand(const std::string& json) {
  OpenWebCommand out;
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root)) return out;
  out.kind = OpenWebKind::kNone;
  // Members may be looked up by name only on an object; one that is absent then reads as null and
  // fails the type checks below.
  if (!root.isObject()) return out;
  const Json::Value& url = root["url"];
  const Json::Value& title = root["title"];
  const Json::Value& popupType = root["popuptype"];
  if (!url.isString() || !title.isString() || !popupType.isInt() || popupType.asInt() != 1) return out;
  out.url = url.asString();
  out.title = title.asString();
  out.kind = IsWebAddress(out.url) ? OpenWebKind::kPopup : OpenWebKind::kRefused;
  return out;
}
