#pragma once
// Records of the answer kinds whose fields are fixed by their decoders and by the tagged
// serialisation, declared here so that the callback registry and the signal hub can name
// them. Each is defined, in data_center::structs, together with the code that fills it, or in
// store_answer_records.h and carried_answer_records.h for the kinds no decoder delivers.

namespace data_center {
namespace structs {

struct RegCodes_ans;
struct RegCodes_req;
struct RegCPTMin_ans;
struct RegCPTMin_req;
struct RegStockHq_ans;
struct RegOptStockHq_ans;
struct RegOptStockHq_req;
struct RegType2Stock_ans;
struct RegType2Stock_req;
struct RegType2StockSimple_ans;
struct RegBlock2Stock_ans;
struct RegBlock2Stock_req;
struct RegStock2Block_ans;
struct RegStock2Block_req;
struct RegKLine_ans;
struct RegMarketStatus_ans;
struct RegMarketStatus_req;
struct RegTransData_ans;
struct RegTransData_req;
struct RegOrderQueue_ans;
struct RegOrderQueue_req;
struct GetTradePeriod_ans;
struct GetTradePeriod_req;
struct GetStockBaseBatch_ans;
struct GetStockBaseBatch_req;
struct GetTickData_ans;
struct GetHisTickData_ans;
struct GetHisTickData_req;
struct GetMinData_ans;
struct GetOverlayMinData_ans;
struct GetHisMinData_ans;
struct GetHisMinData_req;
struct GetHisMinBatchData_ans;
struct KLineData_ans;
struct KLineData_req;
struct GetStockMFlow_ans;
struct GetStockMFlow_req;
struct GetStockMFlowBatch_ans;
struct GetStockMFlowBatch_req;
struct GetStockMFlowByDay_ans;
struct GetStockMFlowByTrade_ans;
struct GetStockMFlowByTrade_req;
struct GetQXData_ans;
struct GetQXData_req;
struct GetCWData_ans;
struct GetCWData_req;
struct GetCWVer_ans;
struct GetCWVer_req;
struct GetZhRank_ans;
struct GetMfRankSimp_ans;
struct GetMfRankSimp_req;
struct GetBkLed_ans;
struct GetBkLed_req;
struct GetFile_ans;
struct GetStockAHList_ans;
struct GetStockAHList_req;
struct GetStockHqSnap_ans;
struct GetStockHqSnap_req;
struct GetMarketNMX_ans;
struct GetMarketNMX_req;
struct GetChip_ans;
struct GetChip_req;

}  // namespace structs
}  // namespace data_center
