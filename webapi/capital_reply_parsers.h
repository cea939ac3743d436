// Decoders of the capital, seat and capital-stock lists and of the seat follow switch. Each
// takes a reply whose "status" the step already accepted and returns whether the reply is
// usable; a record handed in is filled in reply order.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace capital_reply {

// "data" must be an array; one capital per element.
bool DecodeCapInfoList(const rapidjson::Value& root, data_web_signal::GetCapInfoListRsp& rsp);
// "data" must be present; its "list" (optional) gives the seats, "refCapDec" the description.
bool DecodeCapSeatList(const rapidjson::Value& root, data_web_signal::GetCapSeatListRsp& rsp);
// "data" must be an array; one stock per element.
bool DecodeCapStockList(const rapidjson::Value& root, data_web_signal::GetCapStockListRsp& rsp);
// "data" must be a 32-bit integer, the new follow entry's identifier.
bool DecodeAddFollowCapSeat(const rapidjson::Value& root,
                            data_web_signal::AddFollowCapSeatRsp& rsp);

}  // namespace capital_reply
