// Decoders of the command-permission and function-explanation replies, once the reply was
// accepted ("status" the text "1", "data" present).
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace permissions {

// One entry per element of "data", in order; a "data" that is no array adds none.
void DecodeCommandPermissions(const rapidjson::Value& root,
                              data_web_signal::UserCommandPermissionRsp& rsp);
// "link" of the first element of "data", when there is one.
void DecodeFunctionExplain(const rapidjson::Value& root,
                           data_web_signal::GetFunctionExplainInfoRsp& rsp);

}  // namespace permissions
