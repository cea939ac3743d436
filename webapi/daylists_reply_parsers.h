// Decoders of the date-file checksums (a small XML document), the day lists and the executives'
// monthly positions. The JSON decoders run after the worker-step frame accepted the reply's
// "status" and "data".
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace daylists_replies {

enum class Md5Document { kFound, kNoMd5, kOtherRoot };

// Reads the checksum from <HeroTradeDate><md5>...</md5></HeroTradeDate> (the reply taken in the
// ANSI code page; a leading byte-order mark is skipped). Throws rapidxml::parse_error, a
// std::exception, for a malformed document.
Md5Document ReadDateFileMd5(const std::wstring& reply, std::wstring* md5);

// Every element of the array "data" as a day, sorted ascending.
void DecodeExecDayList(const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp);
// The days of "data"."dateList" (none when it is absent or no array), sorted ascending when
// |sorted|, otherwise in reply order.
void DecodeSearchServerDayList(const rapidjson::Value& root, bool sorted,
                               data_web_signal::GetDayListRsp& rsp);
// The money-flow trade days of "data" (none when it is no array), sorted ascending.
void DecodeMFlowDayList(const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp);
// One entry per element of the array "data".
void DecodeExecPerMonthPosition(const rapidjson::Value& root,
                                data_web_signal::GetExecPerMonthPositionRsp& rsp);

}  // namespace daylists_replies
