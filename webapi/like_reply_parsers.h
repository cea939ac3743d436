// Decoders of the follow, un-follow, followed-list and executives' trade replies. Each runs
// after the worker-step frame accepted the reply's "status" (and "data", where its rule asks);
// a decoder that refuses the rest of the reply throws, which the frame turns into flag 0.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace like_replies {

// A follow is confirmed only by "data"."followContent"; throws without it.
void DecodeAddLike(const rapidjson::Value& root, data_web_signal::GetAddLikeRsp& rsp);
// An un-follow needs no confirmation: the content is taken when the reply carries one.
void DecodeDelLike(const rapidjson::Value& root, data_web_signal::GetDelLikeRsp& rsp);
// One item per element of the array "data".
void DecodeLikeList(const rapidjson::Value& root, data_web_signal::GetLikeListRsp& rsp);
// The paging block of "data" and one trade per element of "data"."list" (none when the list is
// absent or no array).
void DecodeExecList(const rapidjson::Value& root, data_web_signal::GetExecListRsp& rsp);

}  // namespace like_replies
