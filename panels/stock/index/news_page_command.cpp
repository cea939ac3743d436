/*
 * Turns the page's JSON argument into an address and a verdict; an early return leaves the default
 * kEmpty.
 */
#include "panels/stock/index/news_page_command.h"

#include <json/json.h>

#include "panels/stock/analysis/page_command_reader.h"
#include "web/page_json.h"

NewsPageUrl ReadNewsPageUrl(const std::string& json) {
  NewsPageUrl out;
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root) || !root.isObject()) return out;
  // The const lookup yields null for a missing member, where the non-const one would insert it.
  const Json::Value& url = static_cast<const Json::Value&>(root)["url"];
  if (!url.isString()) return out;
  out.url = url.asString();
  if (out.url.empty()) return out;
  out.kind = IsWebAddress(out.url) ? NewsPageUrlKind::kOpen : NewsPageUrlKind::kRefused;
  return out;
}
