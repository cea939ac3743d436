// Decoders of the three-star detail and of the saved-condition list. Both take a reply whose
// "status" the step already accepted; a missing "data" or section leaves its list empty.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace threestar_reply {

// The sections "herostock"."list", "cirholdernew", "manage"."list", "blocktrade"."records" and
// the "fundFight" summary (read only when it holds all four of its members).
void DecodeThreeStarDetail(const rapidjson::Value& root,
                           data_web_signal::GetThreeStarDetailRsp& rsp);
void DecodeThreeStarConditions(const rapidjson::Value& root,
                               data_web_signal::GetThreeStarConditionRsp& rsp);

// |value| truncated toward zero and held inside the 32-bit range.
int32_t TruncateToInt32(double value);

}  // namespace threestar_reply
