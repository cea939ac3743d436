/*
 * Gates the quote requests and turns those that have a frame into calls on the connection's frame
 * builder. A request passes Online first, then in some kinds a lookup in the installed market
 * store, then the step that settles *reqId, then in the registration kinds with bookkeeping a
 * ManagerReq call that decides what is still to be sent. The order matters: the bookkeeping and
 * most builder calls read *reqId, so it has to be settled before them. The bool returned speaks of
 * this hand-over and not of an answer from the server. The state shared between calls is the
 * connection override, the store and the request counter.
 */
#include "data_center/hq_request.h"

#include <atomic>
#include <string>

#include "data_center/datacenter_manager.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/shared_registry.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

namespace {

// Null selects the process-wide connection. The pointer is not owned and each Connection() call
// loads it anew, so a test connection must stay alive until the requests that use it are done.
std::atomic<HqConnection*> g_test_connection{nullptr};

HqConnection* Connection() {
  // Pairs with the release store in SetRequestConnectionForTesting, so a thread that sees the new
  // pointer also sees the connection as it was set up before the call.
  HqConnection* c = g_test_connection.load(std::memory_order_acquire);
  return c ? c : HqConnection::GetInstance();
}

// Steps 1 and 2 of every function: the manager exists, and the connection is up. On false,
// *result is what the function reports.
bool Online(const char* name, bool is_cancel, bool* result) {
  DataCenterManager::GetInstance();
  if (Connection()->connected()) return true;
  fw::log::LogWarning("[datacenter::net::%s] Net disconnect!", name);
  *result = is_cancel;
  return false;
}

// Without an installed store no market counts as held, so the kinds that check are refused until
// SetMarketStore has run.
bool MarketHeld(int16_t market) {
  MarketStore* store = DataCenterManager::GetInstance()->market_store();
  return store && store->HasMarket(market);
}

bool StockHeld(int16_t market, const std::string& code) {
  MarketStore* store = DataCenterManager::GetInstance()->market_store();
  return store && store->IsStockCodeExist(market, code);
}

// A cancel leaves *reqId as the caller passed it, and that value goes on to the bookkeeping, the
// builder or the log. The caller must therefore fill it in before cancelling.
void TakeIdUnlessCancel(int32_t push_flag, int32_t* reqId) {
  if (push_flag != structs::kPushCancel) *reqId = NextRequestId();
}

// The k-line path shared by the chart's own requests and its overlays.
bool RegKLineWithId(const structs::RegKLine_req& req, int32_t* reqId) {
  structs::RegKLine_req sendReq;
  sendReq.bFlag = false;
  bool bNoSend = false;
  // The manager gets reqId by pointer and fills sendReq and bNoSend. The code below reads *reqId
  // again instead of keeping an earlier copy, so an id changed here is the one sent and logged.
  if (!requst::RegKLineRequst::GetInstance().ManagerReq(reqId, req, &sendReq, &bNoSend)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegKLine]ManagerReq fail!");
    return false;
  }
  // True without a frame: the manager settled the request itself, so success here does not mean
  // that something went out.
  if (bNoSend) return true;
  const bool ok = Connection()->builder().RegKLine(sendReq, *reqId);
  // Both formats are used with the same argument list, so a field added to one must be added to
  // the other and to both calls. The logged values come from req, while the builder was given
  // sendReq.
  const char* fmt = ok ? "[datacenter::net::HQ_RegKLine],HQ_RegKLine succ,reqid:%d,market:%d,code:%s,"
                         "eLineType:%d,iWantNum:%d,lDate:%lld,ePushFlag:%d"
                       : "[datacenter::net::HQ_RegKLine],HQ_RegKLine fail,reqid:%d,market:%d,code:%s,"
                         "eLineType:%d,iWantNum:%d,lDate:%lld,ePushFlag:%d";
  if (ok)
    fw::log::LogInfo(fmt, *reqId, static_cast<int>(req.market), req.code.c_str(), req.eLineType,
                     req.iWantNum, static_cast<long long>(req.lDate), req.ePushFlag);
  else
    fw::log::LogError(fmt, *reqId, static_cast<int>(req.market), req.code.c_str(), req.eLineType,
                      req.iWantNum, static_cast<long long>(req.lDate), req.ePushFlag);
  return ok;
}

// Trade records and order queues: the registry decides, but no frame exists for these kinds.
template <class Registry, class Req>
bool RegUnsent(const char* name, const Req& req, int32_t* reqId) {
  bool result = false;
  if (!Online(name, req.ePushFlag == structs::kPushCancel, &result)) return result;
  if (!StockHeld(req.market, req.code)) {
    fw::log::LogError("[datacenter::net::%s] CheckReqVailde fail!!!", name);
    return false;
  }
  TakeIdUnlessCancel(req.ePushFlag, reqId);
  Req sendReq;
  bool bNoSend = false;
  // Registry must offer GetInstance() and this four-argument ManagerReq. Callers name it
  // explicitly, while Req is deduced from the request.
  if (!Registry::GetInstance().ManagerReq(reqId, req, &sendReq, &bNoSend)) {
    fw::log::LogWarning("[datacenter::net::%s]ManagerReq fail!", name);
    return false;
  }
  // Apart from a cancel while the link is down, this is the one way to a true result: the registry
  // needs nothing sent.
  if (bNoSend) return true;
  fw::log::LogError("[datacenter::net::%s] %s fail,nReqId:[%d],market:[%d]", name, name, *reqId,
                    static_cast<int>(sendReq.market));
  // ManagerReq has already accepted the request by now, so false here does not mean that the
  // registry was left unchanged.
  return false;
}

// debug_on_success lowers the level of the success line only; a failure is logged as an error
// either way.
void LogOutcome(bool ok, bool debug_on_success, const char* name, int32_t id) {
  if (ok && debug_on_success)
    fw::log::LogDebug("[datacenter::net::%s] %s succ,nReqId:%d", name, name, id);
  else if (ok)
    fw::log::LogInfo("[datacenter::net::%s] %s succ,nReqId:%d", name, name, id);
  else
    fw::log::LogError("[datacenter::net::%s] %s fail,nReqId:%d", name, name, id);
}

// The kinds that have no frame: an id is taken, nothing is sent.
bool Unsendable(const char* name, int32_t* reqId, bool log) {
  bool result = false;
  // False comes back whether the link is up or down. The difference a caller can see is *reqId,
  // which is overwritten only when the link is up.
  if (!Online(name, false, &result)) return result;
  *reqId = NextRequestId();
  if (log) fw::log::LogError("[datacenter::net::%s] %s fail,nReqId:%d", name, name, *reqId);
  return false;
}

}  // namespace

void SetRequestConnectionForTesting(HqConnection* connection) {
  g_test_connection.store(connection, std::memory_order_release);
}

// Reads *reqId but does not write it, so the caller must set it before a registration as well as
// before a cancel. There is no store check: the builder is handed markets and codes as they come.
bool HQ_RegStockHq(const structs::RegStockHq_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegStockHq", req.ePushFlag == structs::kPushCancel, &result)) return result;
  // The caller keeps the id; the frame carries whatever it holds.
  const bool ok = Connection()->builder().RegStockHq(req, *reqId);
  if (!ok) fw::log::LogError("[datacenter::net::HQ_RegStockHq] HQ_RegStockHq fail");
  return ok;
}

bool HQ_RegOptStockHq(const structs::RegOptStockHq_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegOptStockHq", req.ePushFlag == structs::kPushCancel, &result)) return result;
  // An empty list is refused, and one bad entry refuses the whole list, for a cancel too. With
  // three stocks of which the second is unknown, valid turns false at the second and the && then
  // skips the lookups for the third.
  bool valid = !req.vStock.empty();
  for (const auto& s : req.vStock)
    valid = valid && !s.code.empty() && MarketHeld(s.market) && StockHeld(s.market, s.code);
  if (!valid) {
    fw::log::LogWarning("[datacenter::net::HQ_RegOptStockHq] CheckReqVailde fail");
    return false;
  }
  // Stricter than TakeIdUnlessCancel: a flag that is neither register nor cancel is refused here,
  // before the bookkeeping sees it and with *reqId untouched.
  if (req.ePushFlag == structs::kPushRegister) {
    *reqId = NextRequestId();
  } else if (req.ePushFlag != structs::kPushCancel) {
    fw::log::LogWarning("[datacenter::net::HQ_RegOptStockHq] req.ePushFlag error,ePushFlag:%d",
                        req.ePushFlag);
    return false;
  }
  structs::RegOptStockHq_req combined;
  if (!DataCenterManager::GetInstance()->ManagerReq_optStockHq(reqId, req, &combined)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegOptStockHq] ManagerReq_optStockHq fail!");
    return false;
  }
  fw::log::LogMessage(__FILE__, __LINE__, "data_center::net::HQ_RegOptStockHq", 1)
      << "[optstockhq]req_id=" << *reqId << ", push_flag=" << combined.ePushFlag;
  // No watch-list frame exists: the combined request stays in the bookkeeping only.
  fw::log::LogMessage(__FILE__, __LINE__, "data_center::net::HQ_RegOptStockHq", 3)
      << "[optstockhq]send req fail, req_id=" << *reqId;
  // While the link is up the result is false even when the bookkeeping accepted the list, so a
  // caller cannot take false to mean that nothing was recorded.
  return false;
}

bool HQ_RegType2StockSimple(const structs::RegType2StockSimple_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegType2StockSimple", req.ePushFlag == structs::kPushCancel, &result))
    return result;
  if (!MarketHeld(req.market)) {
    fw::log::LogError("[datacenter::net::HQ_RegType2StockSimple] CheckReqVailde fail!!!");
    return false;
  }
  TakeIdUnlessCancel(req.ePushFlag, reqId);
  // The builder is not given the id; it serves the caller and the log line below.
  const bool ok = Connection()->builder().RegType2StockSimple(req);
  LogOutcome(ok, false, "HQ_RegType2StockSimple", *reqId);
  return ok;
}

bool HQ_RegBlock2Stock(const structs::RegBlock2Stock_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegBlock2Stock", req.ePushFlag == structs::kPushCancel, &result)) return result;
  if (!MarketHeld(req.market)) {
    fw::log::LogError("[datacenter::net::HQ_RegBlock2Stock] CheckReqVailde fail!!!");
    return false;
  }
  TakeIdUnlessCancel(req.ePushFlag, reqId);
  // The manager splits the request into two lists, the blocks to fetch once and the blocks to
  // register for pushes. Either may come back empty.
  structs::RegBlock2Stock_req get, push;
  if (!DataCenterManager::GetInstance()->ManagerReq_block2Stock(reqId, req, &get, &push)) {
    fw::log::LogWarning("[datacenter::net::HQ_RegBlock2Stock] ManagerReq_block2Stock fail!");
    return false;
  }
  // No block registration frame exists: a non-empty list is a part that failed.
  const bool get_failed = !get.vBlockCode.empty();
  const bool push_failed = !push.vBlockCode.empty();
  if (get_failed)
    fw::log::LogWarning("[datacenter::net::HQ_RegBlock2Stock] ManagerReq_block2Stock GET fail,nReqId:%d",
                        *reqId);
  if (push_failed)
    fw::log::LogWarning("[datacenter::net::HQ_RegBlock2Stock] ManagerReq_block2Stock PUSH fail,nReqId:%d",
                        *reqId);
  // False needs both lists to be non-empty. If get holds two codes and push none, get_failed is
  // true and push_failed false, so the result is true despite the warning; two empty lists give
  // true as well.
  return !(get_failed && push_failed);
}

bool HQ_RegKLine(const structs::RegKLine_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegKLine", req.ePushFlag == structs::kPushCancel, &result)) return result;
  if (!StockHeld(req.market, req.code)) {
    fw::log::LogError("[datacenter::net::HQ_RegKLine] CheckReqVailde fail!!!");
    return false;
  }
  // The id is taken before RegKLineWithId because ManagerReq works on *reqId. This step is the
  // only difference in behaviour from HQ_RegKLineOverlay.
  TakeIdUnlessCancel(req.ePushFlag, reqId);
  return RegKLineWithId(req, reqId);
}

bool HQ_RegKLineOverlay(const structs::RegKLine_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_RegKLine", req.ePushFlag == structs::kPushCancel, &result)) return result;
  if (!StockHeld(req.market, req.code)) {
    fw::log::LogError("[datacenter::net::HQ_RegKLine] CheckReqVailde fail!!!");
    return false;
  }
  // No id is taken here, so *reqId must already hold the caller's id, for a registration too. The
  // log lines carry the name HQ_RegKLine, so they do not tell an overlay from a chart request.
  return RegKLineWithId(req, reqId);
}

bool HQ_RegTransData(const structs::RegTransData_req& req, int32_t* reqId) {
  // The template argument is the registry class in namespace requst, not this function of the same
  // name.
  return RegUnsent<requst::HQ_RegTransData>("HQ_RegTransData", req, reqId);
}

bool HQ_RegOrderQueue(const structs::RegOrderQueue_req& req, int32_t* reqId) {
  return RegUnsent<requst::HQ_RegOrderQueue>("HQ_RegOrderQueue", req, reqId);
}

bool HQ_GetTickData(const structs::GetTickData_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetTickData", false, &result)) return result;
  *reqId = NextRequestId();
  // The id is used up even if the builder fails, and the request is not checked against the store.
  const bool ok = Connection()->builder().GetTickData(req, *reqId);
  LogOutcome(ok, false, "HQ_GetTickData", *reqId);
  return ok;
}

bool HQ_GetMinData(const structs::GetMinData_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetMinData", false, &result)) return result;
  // Unlike HQ_GetTickData, no id is drawn: the frame carries the value the caller left in *reqId.
  const bool ok = Connection()->builder().GetMinData(req, *reqId);
  LogOutcome(ok, false, "HQ_GetMinData", *reqId);
  return ok;
}

bool HQ_GetHisMinBatchData(const structs::GetHisMinBatchData_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetHisMinBatchData", false, &result)) return result;
  // Here too the caller supplies the id in *reqId.
  const bool ok = Connection()->builder().GetHisMinBatchData(req, *reqId);
  LogOutcome(ok, false, "HQ_GetHisMinBatchData", *reqId);
  return ok;
}

bool HQ_GetStockMFlowByDay(const structs::GetStockMFlowByDay_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetStockMFlowByDay", false, &result)) return result;
  *reqId = NextRequestId();
  const bool ok = Connection()->builder().GetStockMFlowByDay(req, *reqId);
  LogOutcome(ok, true, "HQ_GetStockMFlowByDay", *reqId);
  return ok;
}

bool HQ_GetStockMFlowByDayEx(const structs::GetStockMFlowByDay_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetStockMFlowByDayEx", false, &result)) return result;
  *reqId = NextRequestId();
  const bool ok = Connection()->builder().GetStockMFlowByDayEx(req, *reqId);
  LogOutcome(ok, true, "HQ_GetStockMFlowByDayEx", *reqId);
  return ok;
}

bool HQ_GetQXData(const structs::GetQXData_req&, int32_t* reqId) {
  return Unsendable("HQ_GetQXData", reqId, true);
}

bool HQ_GetCWData(const structs::GetCWData_req&, int32_t* reqId) {
  return Unsendable("HQ_GetCWData", reqId, true);
}

bool HQ_GetLTGData(const structs::GetLTGData_req&, int32_t* reqId) {
  return Unsendable("HQ_GetLTGData", reqId, true);
}

bool HQ_GetUserLogin(const structs::GetUserLogin_req&, int32_t* reqId) {
  return Unsendable("HQ_GetUserLogin", reqId, false);
}

bool HQ_GetZhRank(const structs::GetZhRank_req& req, int32_t* reqId) {
  bool result = false;
  // Passing false means that a cancel reports failure while the link is down, unlike in the
  // registration kinds, although a cancel does keep its id below.
  if (!Online("HQ_GetZhRank", false, &result)) return result;
  if (!MarketHeld(req.market)) {
    fw::log::LogError("[datacenter::net::HQ_GetZhRank] CheckReqVailde fail!!!");
    return false;
  }
  TakeIdUnlessCancel(req.ePushFlag, reqId);
  const bool ok = Connection()->builder().GetZhRank(req, *reqId);
  LogOutcome(ok, true, "HQ_GetZhRank", *reqId);
  return ok;
}

bool HQ_GetFile(const structs::GetFile_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetFile", false, &result)) return result;
  *reqId = NextRequestId();
  // Nothing is logged here on either outcome; the returned bool is the only report.
  return Connection()->builder().GetFile(req, *reqId);
}

// The fresh number put in *reqId is not the id in the login frame, so it cannot serve to match the
// answer.
bool HQ_GetHQLogin(const structs::GetUserLogin_req& req, int32_t* reqId) {
  bool result = false;
  if (!Online("HQ_GetHQLogin", false, &result)) return result;
  *reqId = NextRequestId();
  // The login frame always carries request id 1.
  return Connection()->builder().GetHQLogin(req);
}

}  // namespace net
}  // namespace data_center
