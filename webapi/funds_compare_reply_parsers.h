// The readers of the stock-connect fund, block heat, block trend comment and stock comparison
// replies. Each fills its record from a reply the step frame has parsed and whose "status" it
// has checked as far as the step's rule goes; every reader tests a value's type before it reads
// it, so a malformed reply gives empty or zero fields, never a crash.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "webapi/web_records.h"

namespace funds_compare {

// |value| truncated toward zero into 32 bits; NaN gives 0 and values beyond the range its
// nearest end.
int32_t TruncateToInt32(double value);
// The nearest 32-bit float; values beyond the float range give its nearest end.
float NarrowToFloat(double value);

void ReadNetValMinute(const rapidjson::Value& root, data_web_signal::GetNetValMinuteRsp& rsp);
void ReadSnFundSouthInfo(const rapidjson::Value& root,
                         data_web_signal::GetSnFundSouthDataRsp& rsp);
void ReadSnFundDataInfo(const rapidjson::Value& root, data_web_signal::GetSnFundDataRsp& rsp);
void ReadSDCJG(const rapidjson::Value& root, data_web_signal::GetSDCJGRsp& rsp);
// Walks "data" only when "status" is the integer 1.
void ReadBlockConstituentStockHot(const rapidjson::Value& root,
                                  data_web_signal::GetBlockConstituentStockHotRsp& rsp);
// Reads the comment only when "status" is the text "1".
void ReadBlockTrendComment(const rapidjson::Value& root,
                           data_web_signal::GetBlockTrendCommentRsp& rsp);

// Files the display rows of each object of "data" under the security whose identifier its
// "stockId" names (the first when both identifiers are equal). Only a "status" of the text "1"
// with an array "data" is read. False when that array does not hold exactly two elements.
bool ReadStockCompare(const rapidjson::Value& root, int32_t first_id, int32_t second_id,
                      data_web_signal::GetStockCompareRsp& rsp);

}  // namespace funds_compare
