#pragma once
// The answer kinds the adapter carries to the UI thread, in the order of the quote service's
// callback registry: ROW(callback name, emit-method stem, answer, request, hub signal). The
// two single-record kinds ("netStatus", "serverInfo") come before these and are written out.
//
// Kinds whose records the tagged serialisation layer does not declare yet ("regCodes",
// "optStockHq", "type2Stock", "block2Stock", "stock2Block", "regStatus", "transData",
// "orderQueue", "getPeriod", "stockBaseBatch", "hisTick", "overlayMinData", "kLineData",
// "stockMFlowBatch", "mfByTrade", "getQXInfo", "getCWData", "getCWVer", "mfRankSimp", "bkLed",
// "stockAHList") take their row here, at their place in the order, once their records exist;
// no decoder can deliver them before that.

#include "data_center/structs/chip_records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/tick_records.h"

#define QRVL_DATA_CENTER_ANSWER_ROWS(ROW)                                                     \
  ROW("regCPTMin", RegCPTMin, RegCPTMin_ans, RegCPTMin_req, RegCPTMin)                        \
  ROW("stockHq", StockHq, RegStockHq_ans, RegStockHq_req, StockHq)                            \
  ROW("type2StockSimple", Type2StockSimple, RegType2StockSimple_ans, RegType2StockSimple_req, \
      Type2StockSimple)                                                                       \
  ROW("regKLine", RegKLine, RegKLine_ans, RegKLine_req, RegKLine)                             \
  ROW("regKLineOverlay", RegKLineOverlay, RegKLine_ans, RegKLine_req, RegKLineOverlay)        \
  ROW("tickData", TickData, GetTickData_ans, GetTickData_req, TickData)                       \
  ROW("rtMinData", RtMinData, GetMinData_ans, GetMinData_req, RtMinData)                      \
  ROW("hisRtMinute", HisRtMinute, GetHisMinData_ans, GetHisMinData_req, HisRtMinute)          \
  ROW("hisMinBatch", HisMinBatch, GetHisMinBatchData_ans, GetHisMinBatchData_req, HisMinBatch) \
  ROW("stockMFlow", StockMFlow, GetStockMFlow_ans, GetStockMFlow_req, StockMFlow)             \
  ROW("stockMFlowEx", StockMFlowEx, GetStockMFlow_ans, GetStockMFlow_req, StockMFlowEx)       \
  ROW("stockMFlowByDay", StockMFlowByDay, GetStockMFlowByDay_ans, GetStockMFlowByDay_req,     \
      StockMFlowByDay)                                                                        \
  ROW("stockMFlowByDayEx", StockMFlowByDayEx, GetStockMFlowByDay_ans, GetStockMFlowByDay_req, \
      StockMFlowByDayEx)                                                                      \
  ROW("zhRank", ZhRank, GetZhRank_ans, GetZhRank_req, ZhRank)                                 \
  ROW("getFile", GetFile, GetFile_ans, GetFile_req, File)                                     \
  ROW("userLogin", UserLogin, GetUserLogin_ans, GetUserLogin_req, UserLogin)                  \
  ROW("stockHqSnap", StockHqSnap, GetStockHqSnap_ans, GetStockHqSnap_req, StockHqSnap)        \
  ROW("nmx", Nmx, GetMarketNMX_ans, GetMarketNMX_req, MarketNMX)                              \
  ROW("getChip", GetChip, GetChip_ans, GetChip_req, Chip)
