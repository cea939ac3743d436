// Quote-service answers relayed into the market data store, and the requests for the data that
// a version answer shows out of date.
#include <vector>

#include "app/global_data_mgr/global_data_mgr.h"
#include "data_center/hq_request.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/registration_requests.h"
#include "src/logmgr/fw_log.h"

using namespace data_center::structs;

namespace {

// Each answer holds the entries of one market; its first entry names it.
template <class Answer>
bool Relayable(const Answer& ans, const ResultMsg& result) {
  return result.code == 0 && !ans.empty();
}

// The codes of |stocks|, for a request that names its market once.
template <class Request>
Request RequestFor(int16_t market, const std::vector<StkInfo>& stocks) {
  Request req;
  req.market = market;
  req.vCodes.reserve(stocks.size());
  for (const StkInfo& stock : stocks) req.vCodes.push_back(stock.code);
  return req;
}

}  // namespace

void GlobalDataMgr::GetStockBaseBatchHandleData(const GetStockBaseBatch_ans& ans,
                                                const GetStockBaseBatch_req& req,
                                                const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;
  if (!Relayable(ans, result)) return;
  data_center::CPTDBEngine::GetInstance()->UpdateBaseInfo(ans.front().shtMarket, ans);
}

void GlobalDataMgr::GetCWDataHandleData(const GetCWData_ans& ans, const GetCWData_req& req,
                                        const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;
  if (!Relayable(ans, result)) return;
  data_center::CPTDBEngine::GetInstance()->UpdateCWInfo(ans.front().shtMarket, ans);
}

void GlobalDataMgr::GetQXDataHandleData(const GetQXData_ans& ans, const GetQXData_req& req,
                                        const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;
  if (!Relayable(ans, result)) return;
  data_center::CPTDBEngine::GetInstance()->UpdateQXInfo(ans.front().shtMarket, ans);
}

void GlobalDataMgr::GetVerInfoHandleData(const GetCWVer_ans& ans, const GetCWVer_req& req,
                                         const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  (void)req;
  if (!Relayable(ans, result)) return;
  const int16_t market = ans.front().shtMarket;
  data_center::CPTDBEngine::GetInstance()->UpdateVerInfo(market, ans);
  GetCWData(market);
  GetQXInfo(market);
  GetLTGInfo(market);
}

// The quote service offers none of the three requests: each reports failure and sends nothing,
// so the store keeps what it has and the log lines only show that an update was due.
void GlobalDataMgr::GetCWData(int16_t market) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  std::vector<StkInfo> stocks;
  data_center::CPTDBEngine::GetInstance()->GetNeedUpdateCW(market, stocks);
  if (stocks.empty()) return;
  int32_t id = -1;
  data_center::net::HQ_GetCWData(RequestFor<GetCWData_req>(market, stocks), &id);
  fw::log::LogInfo("[GlobalDataMgr::GetCWData] HQ_GetCWData Get");
}

void GlobalDataMgr::GetQXInfo(int16_t market) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  // The finance list stands for the ex-rights one: the engine keeps no list of its own for it.
  std::vector<StkInfo> stocks;
  data_center::CPTDBEngine::GetInstance()->GetNeedUpdateCW(market, stocks);
  if (stocks.empty()) return;
  int32_t id = -1;
  data_center::net::HQ_GetQXData(RequestFor<GetQXData_req>(market, stocks), &id);
  fw::log::LogInfo("[GlobalDataMgr::GetQXInfo] HQ_GetQXData Get");
}

void GlobalDataMgr::GetLTGInfo(int16_t market) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(checker_);
  std::vector<StkInfo> stocks;
  data_center::CPTDBEngine::GetInstance()->GetNeedUpdateLTG(market, stocks);
  if (stocks.empty()) return;
  int32_t id = -1;
  data_center::net::HQ_GetLTGData(RequestFor<GetLTGData_req>(market, stocks), &id);
  fw::log::LogInfo("[GlobalDataMgr::GetLTGInfo] HQ_GetLTGData Get,nReqId:[%d],market:[%d]", id,
                   market);
}
