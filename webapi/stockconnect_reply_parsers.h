// Decoders of the Stock Connect holdings and inflows, the staff shareholding plans, the block and
// block-constituent money-flow histories and the price-alert settings. Each runs after the
// worker-step frame accepted the reply's "status" (and "data", where the step's rule asks).
//
// Thread safety: plain functions over their arguments; the money-flow decoders read names from
// the market data store, which guards itself.
#pragma once

#include <rapidjson/document.h>

#include "data_center/store/ptdb_engine.h"
#include "webapi/web_records.h"

namespace stockconnect_replies {

// "2024-3-5" and "2024-03-05" alike give 20240305; a part that is no number counts 0.
int32_t StatDateToDay(const std::string& text);

// One entry per statistics day, the first element of a day winning; the code of the first
// element. Nothing when "data" is no array or empty.
void DecodeHSGTZB(const rapidjson::Value& root, data_web_signal::GetHSGTZBRsp& rsp);
// Fund inflow per trade day, in yuan (the reply gives millions); the first element of a day wins.
void DecodeHSGTMoney(const rapidjson::Value& root, data_web_signal::GetHSGTMoneyRsp& rsp);
// The page fields of "data" and the plans of "data"."list" whose "mktType" is 1 (Shenzhen) or 2
// (Shanghai).
void DecodeStaffStock(const rapidjson::Value& root, data_web_signal::GetStaffStockRsp& rsp);
// One entry per element of "data", the block's name from the code table of |store|.
void DecodeBlockHisMFlow(const rapidjson::Value& root, const data_center::CPTDBEngine& store,
                         data_web_signal::GetBlockHisMFlowRsp& rsp);
// One entry per element of "data", the stock's name from the code table of |store|.
void DecodeBlockStockHisMFlow(const rapidjson::Value& root, const data_center::CPTDBEngine& store,
                              data_web_signal::GetBlockStockHisMFlowRsp& rsp);
// The thresholds that "data" holds as numbers. False when "data" is an empty array: the user has
// saved nothing.
bool DecodeMineMonitorWarning(const rapidjson::Value& root,
                              data_web_signal::SetMineMonitorWarningRsp& rsp);

}  // namespace stockconnect_replies
