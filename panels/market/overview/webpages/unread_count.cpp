/*
 * Turns the JSON text of a page's call into a count, or into the reason there is none, by testing
 * in turn that it parses, that it has the member and that the value fits an int.
 */
#include "panels/market/overview/webpages/unread_count.h"

#include <json/value.h>

#include "web/page_json.h"

namespace webpages {

UnreadCount ReadUnreadCount(const std::string& json) {
  UnreadCount out;
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root)) return out;
  if (!root.isObject() || !root.isMember("count")) {
    out.outcome = UnreadCount::kNoCount;
    return out;
  }
  const Json::Value& count = root["count"];
  // Both tests are needed: null converts to int but is not numeric, and 3000000000 is numeric but
  // too large for asInt, so it also ends as kWrongType. A fraction passes, and 3.7 reads as 3.
  if (!count.isNumeric() || !count.isConvertibleTo(Json::intValue)) {
    out.outcome = UnreadCount::kWrongType;
    return out;
  }
  out.outcome = UnreadCount::kCount;
  out.count = count.asInt();
  return out;
}

}  // namespace webpages
