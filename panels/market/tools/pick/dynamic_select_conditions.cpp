#include "panels/market/tools/pick/dynamic_select_conditions.h"

#include <json/writer.h>

#include "base/text/encoding.h"
#include "web/page_json.h"

namespace dynamic_select {

bool ReadSelectConditions(const std::string& json, Json::Value* conditions) {
  Json::Value root;
  if (!web_json::ParsePageJson(json, &root) || !root.isObject()) return false;
  const Json::Value* type = web_json::FindMember(root, "type");
  if (!type || !type->isString() || type->asString() != "dynamicStock") return false;
  const Json::Value* data = web_json::FindMember(root, "data");
  if (!data || !data->isObject()) return false;
  if (!data->isMember("showField") || !data->isMember("page") || !data->isMember("pageSize")) return false;
  Json::Value accepted = *data;
  SetSelectPage(&accepted, 1);
  *conditions = std::move(accepted);
  return true;
}

void SetSelectPage(Json::Value* conditions, int32_t page) {
  (*conditions)["page"] = page;
  (*conditions)["pageSize"] = kSelectPageSize;
}

// The page's texts arrive as UTF-8 and go out as the same characters: read as the ANSI code page
// of the program's own records, a Chinese condition would reach the service garbled.
std::wstring SelectBody(const Json::Value& conditions) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Utf8ToWide(Json::writeString(builder, conditions) + "\n");
}

}  // namespace dynamic_select
