#include "panels/stock/index/news_page_command.h"

#include <json/json.h>

#include <cctype>
#include <exception>
#include <memory>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size() ||
        std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
      return false;
  }
  return true;
}

}  // namespace

NewsPageUrl ReadNewsPageUrl(const std::string& json) {
  NewsPageUrl out;
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["stackLimit"] = 64;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    // The reader throws past its nesting limit; a page's text never takes an exception out.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &errors)) return out;
  } catch (const std::exception&) {
    return out;
  }
  if (!root.isObject()) return out;
  const Json::Value& url = static_cast<const Json::Value&>(root)["url"];
  if (!url.isString()) return out;
  out.url = url.asString();
  if (out.url.empty()) return out;
  out.kind = StartsWithNoCase(out.url, "http://") || StartsWithNoCase(out.url, "https://") ? NewsPageUrlKind::kOpen
                                                                                          : NewsPageUrlKind::kRefused;
  return out;
}
