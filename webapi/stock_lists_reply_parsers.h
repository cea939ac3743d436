// Decoders of the single-stock analysis area's two lists: the top holders per report date and
// the block trades. Each runs after the worker-step frame accepted the reply's "status" and its
// "data" array.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace stock_lists_replies {

// One entry per element of "data" with its holders; nothing when "data" is no array.
void DecodeStockHolderList(const rapidjson::Value& root, data_web_signal::GetStockHolderListRsp& rsp);
// One entry per element of "data"; nothing when "data" is no array.
void DecodeBlockTradeList(const rapidjson::Value& root, data_web_signal::GetBlockTradeListRsp& rsp);

}  // namespace stock_lists_replies
