/*
 * Turns accepted permission and explanation replies into records, looking up "data" again and
 * returning quietly when its type does not fit. Entries are appended, so the caller passes a fresh
 * record.
 */
#include "webapi/permissions_reply_parsers.h"

#include "webapi/json_reader.h"

namespace permissions {

void DecodeCommandPermissions(const rapidjson::Value& root,
                              data_web_signal::UserCommandPermissionRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  if (!data || !data->IsArray()) return;
  for (const rapidjson::Value& element : data->GetArray()) {
    data_web_signal::CommandPermissionItem item;
    item.functionId = webjson::GetInt(element, "functionId");
    item.keyword = webjson::GetWString(element, "keyword");
    item.name = webjson::GetWString(element, "name");
    rsp.data.push_back(std::move(item));
  }
}

void DecodeFunctionExplain(const rapidjson::Value& root,
                           data_web_signal::GetFunctionExplainInfoRsp& rsp) {
  const rapidjson::Value* data = webjson::Member(root, "data");
  // The emptiness test has to precede the index below, because RapidJSON requires an index within
  // the array.
  if (!data || !data->IsArray() || data->Empty()) return;
  rsp.link = webjson::GetAnsiString((*data)[0], "link");
}

}  // namespace permissions
