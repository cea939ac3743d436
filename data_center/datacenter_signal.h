#pragma once
// DataCenterSignal is the hub through which quote answers reach the windows: one signal per
// answer kind, in the order of the kind table, with BlockFilesReloaded after the tenth. The
// data-center adapter carries each answer to the UI thread and emits it here; windows, grid
// models and managers connect on creation and are disconnected when their slot holder dies.
// The hub holds only the connection lists and never looks into the records. Signals are
// reached by name; two signals of the same argument types (the k-line pair, the money-flow
// pairs) are told apart only by which one is used.
//
// Thread safety: each signal has its own lock (multi_threaded_local); connect, disconnect and
// emit may be called from any thread. Slots run on the emitting thread (normally the UI thread).

#include "data_center/structs/answer_records_fwd.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "platform/sigslot/sigslot.h"

namespace data_center {

using structs::ResultMsg;

template <class Ans, class Req>
using AnswerSignal = sigslot::signal3<const Ans&, const Req&, const ResultMsg&, sigslot::multi_threaded_local>;

struct DataCenterSignal {
  static DataCenterSignal* GetInstance();

  sigslot::signal1<const structs::NetStatus&, sigslot::multi_threaded_local> NetStatus;
  sigslot::signal1<const structs::GetTestNetRes_ans&, sigslot::multi_threaded_local> ServerInfo;
  AnswerSignal<structs::RegCodes_ans, structs::RegCodes_req> RegCodes;
  AnswerSignal<structs::RegCPTMin_ans, structs::RegCPTMin_req> RegCPTMin;
  AnswerSignal<structs::RegStockHq_ans, structs::RegStockHq_req> StockHq;
  AnswerSignal<structs::RegOptStockHq_ans, structs::RegOptStockHq_req> OptStockHq;
  AnswerSignal<structs::RegType2Stock_ans, structs::RegType2Stock_req> Type2Stock;
  AnswerSignal<structs::RegType2StockSimple_ans, structs::RegType2StockSimple_req> Type2StockSimple;
  AnswerSignal<structs::RegBlock2Stock_ans, structs::RegBlock2Stock_req> Block2Stock;
  AnswerSignal<structs::RegStock2Block_ans, structs::RegStock2Block_req> Stock2Block;
  // Emitted by the market data store after it reloaded a block-definition file.
  sigslot::signal1<const ResultMsg&, sigslot::multi_threaded_local> BlockFilesReloaded;
  AnswerSignal<structs::RegKLine_ans, structs::RegKLine_req> RegKLine;
  AnswerSignal<structs::RegKLine_ans, structs::RegKLine_req> RegKLineOverlay;
  AnswerSignal<structs::RegMarketStatus_ans, structs::RegMarketStatus_req> RegMarketStatus;
  AnswerSignal<structs::RegTransData_ans, structs::RegTransData_req> TransData;
  AnswerSignal<structs::RegOrderQueue_ans, structs::RegOrderQueue_req> OrderQueue;
  AnswerSignal<structs::GetTradePeriod_ans, structs::GetTradePeriod_req> TradePeriod;
  AnswerSignal<structs::GetStockBaseBatch_ans, structs::GetStockBaseBatch_req> StockBaseBatch;
  AnswerSignal<structs::GetTickData_ans, structs::GetTickData_req> TickData;
  AnswerSignal<structs::GetHisTickData_ans, structs::GetHisTickData_req> HisTick;
  AnswerSignal<structs::GetMinData_ans, structs::GetMinData_req> RtMinData;
  AnswerSignal<structs::GetOverlayMinData_ans, structs::GetMinData_req> OverlayMinData;
  AnswerSignal<structs::GetHisMinData_ans, structs::GetHisMinData_req> HisRtMinute;
  AnswerSignal<structs::GetHisMinBatchData_ans, structs::GetHisMinBatchData_req> HisMinBatch;
  AnswerSignal<structs::KLineData_ans, structs::KLineData_req> KLineData;
  AnswerSignal<structs::GetStockMFlow_ans, structs::GetStockMFlow_req> StockMFlow;
  AnswerSignal<structs::GetStockMFlow_ans, structs::GetStockMFlow_req> StockMFlowEx;
  AnswerSignal<structs::GetStockMFlowBatch_ans, structs::GetStockMFlowBatch_req> StockMFlowBatch;
  AnswerSignal<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req> StockMFlowByDay;
  AnswerSignal<structs::GetStockMFlowByDay_ans, structs::GetStockMFlowByDay_req> StockMFlowByDayEx;
  AnswerSignal<structs::GetStockMFlowByTrade_ans, structs::GetStockMFlowByTrade_req> MFlowByTrade;
  AnswerSignal<structs::GetQXData_ans, structs::GetQXData_req> QXInfo;
  AnswerSignal<structs::GetCWData_ans, structs::GetCWData_req> CWData;
  AnswerSignal<structs::GetCWVer_ans, structs::GetCWVer_req> CWVer;
  AnswerSignal<structs::GetZhRank_ans, structs::GetZhRank_req> ZhRank;
  AnswerSignal<structs::GetMfRankSimp_ans, structs::GetMfRankSimp_req> MfRankSimp;
  AnswerSignal<structs::GetBkLed_ans, structs::GetBkLed_req> BkLed;
  AnswerSignal<structs::GetFile_ans, structs::GetFile_req> File;
  AnswerSignal<structs::GetStockAHList_ans, structs::GetStockAHList_req> StockAHList;
  AnswerSignal<structs::GetUserLogin_ans, structs::GetUserLogin_req> UserLogin;
  AnswerSignal<structs::GetStockHqSnap_ans, structs::GetStockHqSnap_req> StockHqSnap;
  AnswerSignal<structs::GetMarketNMX_ans, structs::GetMarketNMX_req> MarketNMX;
  AnswerSignal<structs::GetChip_ans, structs::GetChip_req> Chip;

 private:
  DataCenterSignal() = default;
};

// Accessors by the names the windows use.
inline auto& GetNetStatusSignal() { return DataCenterSignal::GetInstance()->NetStatus; }
inline auto& GetServerInfoSignal() { return DataCenterSignal::GetInstance()->ServerInfo; }
inline auto& GetMarketCodesSignal() { return DataCenterSignal::GetInstance()->RegCodes; }
inline auto& GetCPTMinSignal() { return DataCenterSignal::GetInstance()->RegCPTMin; }
inline auto& GetStockHqSignal() { return DataCenterSignal::GetInstance()->StockHq; }
inline auto& GetOptStockHqSignal() { return DataCenterSignal::GetInstance()->OptStockHq; }
inline auto& GetType2StockSignal() { return DataCenterSignal::GetInstance()->Type2Stock; }
inline auto& GetType2StockSimpleSignal() { return DataCenterSignal::GetInstance()->Type2StockSimple; }
inline auto& GetBlock2StockSignal() { return DataCenterSignal::GetInstance()->Block2Stock; }
inline auto& GetStock2BlockSignal() { return DataCenterSignal::GetInstance()->Stock2Block; }
inline auto& GetBlockFilesReloadedSignal() { return DataCenterSignal::GetInstance()->BlockFilesReloaded; }
inline auto& GetRegKLineSignal() { return DataCenterSignal::GetInstance()->RegKLine; }
inline auto& GetRegKLineOverlaySignal() { return DataCenterSignal::GetInstance()->RegKLineOverlay; }
inline auto& GetRegMarketStatusSignal() { return DataCenterSignal::GetInstance()->RegMarketStatus; }
inline auto& GetTransDataSignal() { return DataCenterSignal::GetInstance()->TransData; }
inline auto& GetOrderQueueSignal() { return DataCenterSignal::GetInstance()->OrderQueue; }
inline auto& GetTradePeriodSignal() { return DataCenterSignal::GetInstance()->TradePeriod; }
inline auto& GetStockBaseBatchSignal() { return DataCenterSignal::GetInstance()->StockBaseBatch; }
inline auto& GetTickDataSignal() { return DataCenterSignal::GetInstance()->TickData; }
inline auto& GetHisTickSignal() { return DataCenterSignal::GetInstance()->HisTick; }
inline auto& GetRtMinDataSignal() { return DataCenterSignal::GetInstance()->RtMinData; }
inline auto& GetOverlayMinDataSignal() { return DataCenterSignal::GetInstance()->OverlayMinData; }
inline auto& GetHisRtMinuteSignal() { return DataCenterSignal::GetInstance()->HisRtMinute; }
inline auto& GetHisMinBatchSignal() { return DataCenterSignal::GetInstance()->HisMinBatch; }
inline auto& GetKLineDataSignal() { return DataCenterSignal::GetInstance()->KLineData; }
inline auto& GetStockMFlowSignal() { return DataCenterSignal::GetInstance()->StockMFlow; }
inline auto& GetStockMFlowExSignal() { return DataCenterSignal::GetInstance()->StockMFlowEx; }
inline auto& GetStockMFlowBatchSignal() { return DataCenterSignal::GetInstance()->StockMFlowBatch; }
inline auto& GetStockMFlowByDaySignal() { return DataCenterSignal::GetInstance()->StockMFlowByDay; }
inline auto& GetStockMFlowByDayExSignal() { return DataCenterSignal::GetInstance()->StockMFlowByDayEx; }
inline auto& GetMFlowByTradeSignal() { return DataCenterSignal::GetInstance()->MFlowByTrade; }
inline auto& GetQXInfoSignal() { return DataCenterSignal::GetInstance()->QXInfo; }
inline auto& GetCWDataSignal() { return DataCenterSignal::GetInstance()->CWData; }
inline auto& GetCWVerSignal() { return DataCenterSignal::GetInstance()->CWVer; }
inline auto& GetZhRankSignal() { return DataCenterSignal::GetInstance()->ZhRank; }
inline auto& GetMfRankSimpSignal() { return DataCenterSignal::GetInstance()->MfRankSimp; }
inline auto& GetBkLedSignal() { return DataCenterSignal::GetInstance()->BkLed; }
inline auto& GetFileSignal() { return DataCenterSignal::GetInstance()->File; }
inline auto& GetStockAHListSignal() { return DataCenterSignal::GetInstance()->StockAHList; }
inline auto& GetUserLoginAnswerSignal() { return DataCenterSignal::GetInstance()->UserLogin; }
inline auto& GetStockHqSnapSignal() { return DataCenterSignal::GetInstance()->StockHqSnap; }
inline auto& GetMarketNMXSignal() { return DataCenterSignal::GetInstance()->MarketNMX; }
inline auto& GetChipSignal() { return DataCenterSignal::GetInstance()->Chip; }

}  // namespace data_center
