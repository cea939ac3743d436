/*
 * Extracts the version text and release number from a version reply. Both outputs are reset first,
 * so a refused reply leaves them empty and 0.
 */
#include "webapi/version_reply_parser.h"

#include "webapi/json_reader.h"

namespace version_check {

bool ReadServerVersion(const rapidjson::Value& root, std::string* version, int64_t* upgrade_code) {
  version->clear();
  *upgrade_code = 0;
  const rapidjson::Value* status = webjson::Member(root, "status");
  if (!status || !root.HasMember("data")) return false;
  // The status must be the string "1"; a numeric 1 is refused.
  if (!status->IsString() || std::string(status->GetString()) != "1") return false;
  const rapidjson::Value& data = root["data"];
  if (!data.IsObject() || !data.HasMember("versionCode") || !data.HasMember("upgradeCode"))
    return false;
  *version = webjson::GetAnsiString(data, "versionCode");
  // A code that is not a 64-bit integer, such as "121" in quotes, becomes 0 while the reply still
  // counts as read.
  const rapidjson::Value& code = data["upgradeCode"];
  *upgrade_code = code.IsInt64() ? code.GetInt64() : 0;
  return true;
}

}  // namespace version_check
