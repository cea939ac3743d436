/*
 * Lists, as one macro, the answer kinds that travel as an answer record together with its request,
 * so that whatever is needed per kind can be generated from a single table.
 * QRVL_DATA_CENTER_ANSWER_ROWS takes the name of another macro and expands it once per row, each
 * time with the same five arguments; the table by itself defines nothing. The record headers are
 * included so that the types named in the rows are declared wherever the table is expanded. The
 * order of the rows is part of the data, since whatever is generated from them comes out in that
 * order.
 */
#pragma once
// The answer kinds the adapter carries to the UI thread, in the order of the quote service's
// callback registry: ROW(callback name, emit-method stem, answer, request, hub signal). The
// two single-record kinds ("netStatus", "serverInfo") come before these and are written out.
// Two rows update the market data store before they emit ("regCodes", "regStatus"); the
// adapter finds them by their records.

#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/chip_records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/kline_records.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/store_answer_records.h"
#include "data_center/structs/tick_records.h"

// Nothing separates the rows, so ROW must bring its own semicolon or comma. The record names carry
// no namespace; ROW adds structs:: or is expanded inside it. Stem and signal are bare tokens, to
// be pasted or used as members, and may differ: getPeriod has the stem GetPeriod, giving
// GetPeriodSignalEmit, but the signal TradePeriod. Three pairs share both records (regKLine and
// regKLineOverlay, stockMFlow and stockMFlowEx, stockMFlowByDay and stockMFlowByDayEx), so
// crossing their signals still compiles. A // comment put inside the macro would swallow the rows
// after it, because the backslashes join the lines first.
#define QRVL_DATA_CENTER_ANSWER_ROWS(ROW)                                                                        \
  ROW("regCodes", RegCodes, RegCodes_ans, RegCodes_req, RegCodes)                                                \
  ROW("regCPTMin", RegCPTMin, RegCPTMin_ans, RegCPTMin_req, RegCPTMin)                                           \
  ROW("stockHq", StockHq, RegStockHq_ans, RegStockHq_req, StockHq)                                               \
  ROW("optStockHq", OptStockHq, RegOptStockHq_ans, RegOptStockHq_req, OptStockHq)                                \
  ROW("type2Stock", Type2Stock, RegType2Stock_ans, RegType2Stock_req, Type2Stock)                                \
  ROW("type2StockSimple", Type2StockSimple, RegType2StockSimple_ans, RegType2StockSimple_req, Type2StockSimple)  \
  ROW("block2Stock", Block2Stock, RegBlock2Stock_ans, RegBlock2Stock_req, Block2Stock)                           \
  ROW("stock2Block", Stock2Block, RegStock2Block_ans, RegStock2Block_req, Stock2Block)                           \
  ROW("regKLine", RegKLine, RegKLine_ans, RegKLine_req, RegKLine)                                                \
  ROW("regKLineOverlay", RegKLineOverlay, RegKLine_ans, RegKLine_req, RegKLineOverlay)                           \
  ROW("regStatus", RegStatus, RegMarketStatus_ans, RegMarketStatus_req, RegMarketStatus)                         \
  ROW("transData", TransData, RegTransData_ans, RegTransData_req, TransData)                                     \
  ROW("orderQueue", OrderQueue, RegOrderQueue_ans, RegOrderQueue_req, OrderQueue)                                \
  ROW("getPeriod", GetPeriod, GetTradePeriod_ans, GetTradePeriod_req, TradePeriod)                               \
  ROW("stockBaseBatch", StockBaseBatch, GetStockBaseBatch_ans, GetStockBaseBatch_req, StockBaseBatch)            \
  ROW("tickData", TickData, GetTickData_ans, GetTickData_req, TickData)                                          \
  ROW("hisTick", HisTick, GetHisTickData_ans, GetHisTickData_req, HisTick)                                       \
  ROW("rtMinData", RtMinData, GetMinData_ans, GetMinData_req, RtMinData)                                         \
  ROW("overlayMinData", OverlayMinData, GetOverlayMinData_ans, GetMinData_req, OverlayMinData)                   \
  ROW("hisRtMinute", HisRtMinute, GetHisMinData_ans, GetHisMinData_req, HisRtMinute)                             \
  ROW("hisMinBatch", HisMinBatch, GetHisMinBatchData_ans, GetHisMinBatchData_req, HisMinBatch)                   \
  ROW("kLineData", KLineData, KLineData_ans, KLineData_req, KLineData)                                           \
  ROW("stockMFlow", StockMFlow, GetStockMFlow_ans, GetStockMFlow_req, StockMFlow)                                \
  ROW("stockMFlowEx", StockMFlowEx, GetStockMFlow_ans, GetStockMFlow_req, StockMFlowEx)                          \
  ROW("stockMFlowBatch", StockMFlowBatch, GetStockMFlowBatch_ans, GetStockMFlowBatch_req, StockMFlowBatch)       \
  ROW("stockMFlowByDay", StockMFlowByDay, GetStockMFlowByDay_ans, GetStockMFlowByDay_req, StockMFlowByDay)       \
  ROW("stockMFlowByDayEx", StockMFlowByDayEx, GetStockMFlowByDay_ans, GetStockMFlowByDay_req, StockMFlowByDayEx) \
  ROW("mfByTrade", MfByTrade, GetStockMFlowByTrade_ans, GetStockMFlowByTrade_req, MFlowByTrade)                  \
  ROW("getQXInfo", GetQXInfo, GetQXData_ans, GetQXData_req, QXInfo)                                              \
  ROW("getCWData", GetCWData, GetCWData_ans, GetCWData_req, CWData)                                              \
  ROW("getCWVer", GetCWVer, GetCWVer_ans, GetCWVer_req, CWVer)                                                   \
  ROW("zhRank", ZhRank, GetZhRank_ans, GetZhRank_req, ZhRank)                                                    \
  ROW("mfRankSimp", MfRankSimp, GetMfRankSimp_ans, GetMfRankSimp_req, MfRankSimp)                                \
  ROW("bkLed", BkLed, GetBkLed_ans, GetBkLed_req, BkLed)                                                         \
  ROW("getFile", GetFile, GetFile_ans, GetFile_req, File)                                                        \
  ROW("stockAHList", StockAHList, GetStockAHList_ans, GetStockAHList_req, StockAHList)                           \
  ROW("userLogin", UserLogin, GetUserLogin_ans, GetUserLogin_req, UserLogin)                                     \
  ROW("stockHqSnap", StockHqSnap, GetStockHqSnap_ans, GetStockHqSnap_req, StockHqSnap)                           \
  ROW("nmx", Nmx, GetMarketNMX_ans, GetMarketNMX_req, MarketNMX)                                                 \
  ROW("getChip", GetChip, GetChip_ans, GetChip_req, Chip)
