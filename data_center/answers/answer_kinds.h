#pragma once
// The answer kinds of the quote service, one row per kind in the order of its callback
// registry. The rows are the only place a kind is written down: the typed keys below, the
// registry (answer_registry.h), the signal hub (datacenter_signal.h) and the data-center
// adapter are all expanded from them. A new kind is one row here plus the decoder that
// delivers it through its key.
//
// The three row forms:
//   RECORD(name, Stem, Record, Signal, Accessor)   a kind that delivers one record
//   ANSWER(name, Stem, Ans, Req, Signal, Accessor) a kind that delivers (answer, request, result)
//   HUB_ONLY(Record, Signal, Accessor)             a hub signal that no kind feeds: the store's
//                                                  block-file reload, after the tenth kind
// name is the callback name; Stem names the kind's key (answers::Stem) and the adapter's emit
// method (Stem##SignalEmit); Signal is the hub's member and Accessor the hub's free accessor.
// Records are of data_center::structs. Two kinds may carry the same records (the k-line pair,
// the money-flow pairs); they are still two kinds with two keys and two signals.

#include <type_traits>

#include "data_center/structs/answer_records_fwd.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"

// clang-format off
#define QRVL_ANSWER_KINDS(RECORD, ANSWER, HUB_ONLY)                                                                       \
  RECORD("netStatus", NetStatus, NetStatus, NetStatus, GetNetStatusSignal)                                                \
  RECORD("serverInfo", ServerInfo, GetTestNetRes_ans, ServerInfo, GetServerInfoSignal)                                    \
  ANSWER("regCodes", RegCodes, RegCodes_ans, RegCodes_req, RegCodes, GetMarketCodesSignal)                                \
  ANSWER("regCPTMin", RegCPTMin, RegCPTMin_ans, RegCPTMin_req, RegCPTMin, GetCPTMinSignal)                                \
  ANSWER("stockHq", StockHq, RegStockHq_ans, RegStockHq_req, StockHq, GetStockHqSignal)                                   \
  ANSWER("optStockHq", OptStockHq, RegOptStockHq_ans, RegOptStockHq_req, OptStockHq, GetOptStockHqSignal)                 \
  ANSWER("type2Stock", Type2Stock, RegType2Stock_ans, RegType2Stock_req, Type2Stock, GetType2StockSignal)                 \
  ANSWER("type2StockSimple", Type2StockSimple, RegType2StockSimple_ans, RegType2StockSimple_req, Type2StockSimple,         \
         GetType2StockSimpleSignal)                                                                                       \
  ANSWER("block2Stock", Block2Stock, RegBlock2Stock_ans, RegBlock2Stock_req, Block2Stock, GetBlock2StockSignal)           \
  ANSWER("stock2Block", Stock2Block, RegStock2Block_ans, RegStock2Block_req, Stock2Block, GetStock2BlockSignal)           \
  HUB_ONLY(ResultMsg, BlockFilesReloaded, GetBlockFilesReloadedSignal)                                                    \
  ANSWER("regKLine", RegKLine, RegKLine_ans, RegKLine_req, RegKLine, GetRegKLineSignal)                                   \
  ANSWER("regKLineOverlay", RegKLineOverlay, RegKLine_ans, RegKLine_req, RegKLineOverlay, GetRegKLineOverlaySignal)       \
  ANSWER("regStatus", RegStatus, RegMarketStatus_ans, RegMarketStatus_req, RegMarketStatus, GetRegMarketStatusSignal)     \
  ANSWER("transData", TransData, RegTransData_ans, RegTransData_req, TransData, GetTransDataSignal)                       \
  ANSWER("orderQueue", OrderQueue, RegOrderQueue_ans, RegOrderQueue_req, OrderQueue, GetOrderQueueSignal)                 \
  ANSWER("getPeriod", GetPeriod, GetTradePeriod_ans, GetTradePeriod_req, TradePeriod, GetTradePeriodSignal)               \
  ANSWER("stockBaseBatch", StockBaseBatch, GetStockBaseBatch_ans, GetStockBaseBatch_req, StockBaseBatch,                  \
         GetStockBaseBatchSignal)                                                                                         \
  ANSWER("tickData", TickData, GetTickData_ans, GetTickData_req, TickData, GetTickDataSignal)                             \
  ANSWER("hisTick", HisTick, GetHisTickData_ans, GetHisTickData_req, HisTick, GetHisTickSignal)                           \
  ANSWER("rtMinData", RtMinData, GetMinData_ans, GetMinData_req, RtMinData, GetRtMinDataSignal)                           \
  ANSWER("overlayMinData", OverlayMinData, GetOverlayMinData_ans, GetMinData_req, OverlayMinData,                         \
         GetOverlayMinDataSignal)                                                                                         \
  ANSWER("hisRtMinute", HisRtMinute, GetHisMinData_ans, GetHisMinData_req, HisRtMinute, GetHisRtMinuteSignal)             \
  ANSWER("hisMinBatch", HisMinBatch, GetHisMinBatchData_ans, GetHisMinBatchData_req, HisMinBatch, GetHisMinBatchSignal)   \
  ANSWER("kLineData", KLineData, KLineData_ans, KLineData_req, KLineData, GetKLineDataSignal)                             \
  ANSWER("stockMFlow", StockMFlow, GetStockMFlow_ans, GetStockMFlow_req, StockMFlow, GetStockMFlowSignal)                 \
  ANSWER("stockMFlowEx", StockMFlowEx, GetStockMFlow_ans, GetStockMFlow_req, StockMFlowEx, GetStockMFlowExSignal)         \
  ANSWER("stockMFlowBatch", StockMFlowBatch, GetStockMFlowBatch_ans, GetStockMFlowBatch_req, StockMFlowBatch,             \
         GetStockMFlowBatchSignal)                                                                                        \
  ANSWER("stockMFlowByDay", StockMFlowByDay, GetStockMFlowByDay_ans, GetStockMFlowByDay_req, StockMFlowByDay,             \
         GetStockMFlowByDaySignal)                                                                                        \
  ANSWER("stockMFlowByDayEx", StockMFlowByDayEx, GetStockMFlowByDay_ans, GetStockMFlowByDay_req, StockMFlowByDayEx,       \
         GetStockMFlowByDayExSignal)                                                                                      \
  ANSWER("mfByTrade", MfByTrade, GetStockMFlowByTrade_ans, GetStockMFlowByTrade_req, MFlowByTrade, GetMFlowByTradeSignal) \
  ANSWER("getQXInfo", GetQXInfo, GetQXData_ans, GetQXData_req, QXInfo, GetQXInfoSignal)                                   \
  ANSWER("getCWData", GetCWData, GetCWData_ans, GetCWData_req, CWData, GetCWDataSignal)                                   \
  ANSWER("getCWVer", GetCWVer, GetCWVer_ans, GetCWVer_req, CWVer, GetCWVerSignal)                                         \
  ANSWER("zhRank", ZhRank, GetZhRank_ans, GetZhRank_req, ZhRank, GetZhRankSignal)                                         \
  ANSWER("mfRankSimp", MfRankSimp, GetMfRankSimp_ans, GetMfRankSimp_req, MfRankSimp, GetMfRankSimpSignal)                 \
  ANSWER("bkLed", BkLed, GetBkLed_ans, GetBkLed_req, BkLed, GetBkLedSignal)                                               \
  ANSWER("getFile", GetFile, GetFile_ans, GetFile_req, File, GetFileSignal)                                               \
  ANSWER("stockAHList", StockAHList, GetStockAHList_ans, GetStockAHList_req, StockAHList, GetStockAHListSignal)           \
  ANSWER("userLogin", UserLogin, GetUserLogin_ans, GetUserLogin_req, UserLogin, GetUserLoginAnswerSignal)                 \
  ANSWER("stockHqSnap", StockHqSnap, GetStockHqSnap_ans, GetStockHqSnap_req, StockHqSnap, GetStockHqSnapSignal)           \
  ANSWER("nmx", Nmx, GetMarketNMX_ans, GetMarketNMX_req, MarketNMX, GetMarketNMXSignal)                                   \
  ANSWER("getChip", GetChip, GetChip_ans, GetChip_req, Chip, GetChipSignal)
// clang-format on

// A row form that a expansion does not need.
#define QRVL_ANSWER_SKIP(...)

namespace data_center {
namespace answers {

// Every kind by its position in the registry's order.
enum class KindId : int {
#define QRVL_KIND_ID(name, Stem, ...) Stem,
  QRVL_ANSWER_KINDS(QRVL_KIND_ID, QRVL_KIND_ID, QRVL_ANSWER_SKIP)
#undef QRVL_KIND_ID
  kCount
};
constexpr int kKindCount = static_cast<int>(KindId::kCount);

// The callback names, by KindId.
constexpr const char* kKindNames[kKindCount] = {
#define QRVL_KIND_NAME(name, ...) name,
    QRVL_ANSWER_KINDS(QRVL_KIND_NAME, QRVL_KIND_NAME, QRVL_ANSWER_SKIP)
#undef QRVL_KIND_NAME
};

// The typed keys: answers::StockHq names "stockHq" and fixes its callback's type.
#define QRVL_RECORD_KEY(name, Stem, Record, ...)                \
  struct Stem {                                                 \
    static constexpr KindId kId = KindId::Stem;                 \
    static constexpr const char* kName = name;                  \
    using Callback = void(const structs::Record&);              \
  };
#define QRVL_ANSWER_KEY(name, Stem, Ans, Req, ...)                                                \
  struct Stem {                                                                                   \
    static constexpr KindId kId = KindId::Stem;                                                   \
    static constexpr const char* kName = name;                                                    \
    using Callback = void(const structs::Ans&, const structs::Req&, const structs::ResultMsg&);  \
  };
QRVL_ANSWER_KINDS(QRVL_RECORD_KEY, QRVL_ANSWER_KEY, QRVL_ANSWER_SKIP)
#undef QRVL_RECORD_KEY
#undef QRVL_ANSWER_KEY

// Whether Fn is the callback type of at least one kind.
template <class Fn>
constexpr bool kIsAnswerCallback = false
#define QRVL_IS_KIND_CALLBACK(name, Stem, ...) || std::is_same_v<Fn, Stem::Callback>
    QRVL_ANSWER_KINDS(QRVL_IS_KIND_CALLBACK, QRVL_IS_KIND_CALLBACK, QRVL_ANSWER_SKIP)
#undef QRVL_IS_KIND_CALLBACK
    ;

}  // namespace answers
}  // namespace data_center
