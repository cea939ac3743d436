#include "panels/market/picking/webpages/article_call.h"

#include <json/value.h>

#include "web/page_json.h"

namespace picking_webpages {

ArticleCall ReadArticleCall(const std::string& jsoncode) {
  ArticleCall call;
  Json::Value root;
  if (!web_json::ParsePageJson(jsoncode, &root) || !root.isObject()) return call;
  const Json::Value& params = root["params"];
  if (!params.isObject()) return call;
  const Json::Value& id = params["articleId"];
  // 123.0 or "123" is not the integer the page sends: nothing is asked rather than a guess.
  if ((id.type() != Json::intValue && id.type() != Json::uintValue) || !id.isInt()) return call;
  call.request = true;
  call.article_id = id.asInt();
  const Json::Value& entry = params["createTimeLong"];
  if (entry.isString()) call.entry_text = entry.asString();
  return call;
}

}  // namespace picking_webpages
