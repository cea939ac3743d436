#pragma once
// The request side of the quote service: one function per request kind. Each refuses while the
// quote connection is down (reporting success only for a cancel of a registration kind), checks
// the request against the market data store where the kind needs it, takes a request id from
// the process-wide counter where the kind needs one, and hands the request to the frame builder
// or to a shared-registration bookkeeping first. Answers arrive later, on the data worker
// thread, through the named callback of the kind.
//
// Thread safety: callable from any thread; the counter is atomic, the builder and the shared
// registries lock themselves. The watch-list and block bookkeeping are UI-thread only.

#include <cstdint>

#include "data_center/structs/records.h"
#include "data_center/structs/registration_requests.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace net {

class HqConnection;

bool HQ_RegStockHq(const structs::RegStockHq_req& req, int32_t* reqId);
bool HQ_RegOptStockHq(const structs::RegOptStockHq_req& req, int32_t* reqId);
bool HQ_RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* reqId);
bool HQ_RegBlock2Stock(const structs::RegBlock2Stock_req& req, int32_t* reqId);
bool HQ_RegKLine(const structs::RegKLine_req& req, int32_t* reqId);
bool HQ_RegKLineOverlay(const structs::RegKLine_req& req, int32_t* reqId);
bool HQ_RegTransData(const structs::RegTransData_req& req, int32_t* reqId);
bool HQ_RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* reqId);
bool HQ_GetTickData(const structs::GetTickData_req& req, int32_t* reqId);
bool HQ_GetMinData(const structs::GetMinData_req& req, int32_t* reqId);
bool HQ_GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* reqId);
bool HQ_GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* reqId);
bool HQ_GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* reqId);
bool HQ_GetQXData(const structs::GetQXData_req& req, int32_t* reqId);
bool HQ_GetCWData(const structs::GetCWData_req& req, int32_t* reqId);
bool HQ_GetZhRank(const structs::GetZhRank_req& req, int32_t* reqId);
bool HQ_GetFile(const structs::GetFile_req& req, int32_t* reqId);
bool HQ_GetUserLogin(const structs::GetUserLogin_req& req, int32_t* reqId);
bool HQ_GetHQLogin(const structs::GetUserLogin_req& req, int32_t* reqId);
bool HQ_GetLTGData(const structs::GetLTGData_req& req, int32_t* reqId);

// Points the request functions at another connection than the process-wide one (tests);
// null restores the default.
void SetRequestConnectionForTesting(HqConnection* connection);

}  // namespace net
}  // namespace data_center
