/*
 * Keeps the server's quote subscription in step with the selected sector and passes what comes
 * back to the page. Selection, start and stop meet in RegBlockHq and UnRegBlockHq, where
 * registered_ stops a second subscribe or a needless cancel. Answers arrive through quotes_ and
 * statuses_ and are filtered against market_, code_ and statusType_ before they have an effect.
 * The link rule works on the same registered_ and reqId_, so a changed link and a page's own calls
 * share one state.
 */
#include "panels/market/picking/feeds/market_thmr_controller.h"

#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/store_answer_records.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {

// Takes addresses of the members, not their values: the handler is set only after construction,
// and the callbacks must see it then. The three members are declared before link_, so they are
// already initialized when the constructor calls this.
ui_data::LinkRule::Owner LinkOwner(CMarketThmrController* self, IThmrHandle* const* handler, bool* registered,
                                   int32_t* reqId) {
  // The hubs the controller listens on belong to the data center.
  data_center::DataCenterManager::GetInstance();
  ui_data::LinkRule::Owner owner;
  owner.status = [](int32_t code) {
    fw::log::LogInfo(L"[CMarketThmrController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                     code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
  };
  owner.shown = [handler] { return *handler && (*handler)->IsVisible(); };
  // Clears local state only and sends no cancel. The sector's code stays, so a later request can
  // subscribe it again.
  owner.forget = [registered, reqId] {
    *registered = false;
    *reqId = 0;
  };
  owner.reask = [self] { self->DoHqDataRequest(); };
  return owner;
}

}  // namespace

CMarketThmrController::CMarketThmrController()
    : link_(LinkOwner(this, &handler_, &registered_, &reqId_)),
      quotes_(ui_data::DeliverTo<data_center::answers::StockHq>(this, &CMarketThmrController::OnRegStockHqCallback),
              &link_),
      statuses_(ui_data::DeliverTo<data_center::answers::RegStatus>(this,
                                                                   &CMarketThmrController::OnRegMarketStatusCallback),
                nullptr) {
  // The trading status is the market's, whichever request brought it.
  statuses_.TakeEveryAnswer();
}

CMarketThmrController::~CMarketThmrController() = default;

structs::RegStockHq_req CMarketThmrController::QuoteRequest(int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{market_, code_});
  request.eStockHqData = kQuoteSubtype;
  request.eStockDataEnv = kQuoteKind;
  request.ePushFlag = pushFlag;
  return request;
}

void CMarketThmrController::RegBlockHq() {
  // No sector (a day without any): there is nothing to hold.
  if (registered_ || code_.empty()) return;
  // registered_ is set only after a successful send, so a failed one leaves it false and the next
  // DoHqDataRequest tries again.
  const bool sent = quotes_.Ask({ui_data::Security{market_, code_}}, [this](int32_t* id) {
    reqId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(QuoteRequest(structs::kPushRegister), &reqId_);
    *id = reqId_;
    return ok;
  });
  if (sent) {
    registered_ = true;
  } else {
    fw::log::LogError(L"[CMarketThmrController] HQ_RegStockHq 请求失败");
  }
}

void CMarketThmrController::UnRegBlockHq() {
  if (!registered_) return;
  // The cancel is built from the current market_ and code_, so it must go out before either
  // changes.
  data_center::net::HQ_RegStockHq(QuoteRequest(structs::kPushCancel), &reqId_);
  registered_ = false;
  quotes_.Release();
  link_.Released();
}

void CMarketThmrController::SetBlockCode(const std::string& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (market_ == kSectorMarket && code_ == code) return;
  UnRegBlockHq();
  market_ = kSectorMarket;
  code_ = code;
  // An empty code returns before the lookup below; without this reset, answers for the old
  // sector's type would still move status_.
  statusType_ = -1;
  if (code_.empty()) return;
  CPTDBEngine::GetInstance()->GetMarketStatusType(market_, code_, statusType_);
  CPTDBEngine::GetInstance()->GetMarketStatus(market_, code_, status_);
  RegBlockHq();
}

void CMarketThmrController::DoHqDataRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::DataCenterManager::GetInstance();
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[CMarketThmrController] DoHqDataRequest, 网络连接失败");
    // Without a sector there is nothing to subscribe later, so nothing is owed.
    if (!code_.empty()) link_.Owe();
    return;
  }
  if (code_.empty()) return;
  if (market_ == 0 || market_ == 1 || market_ == kSectorMarket)
    CPTDBEngine::GetInstance()->GetMarketStatus(market_, code_, status_);
  RegBlockHq();
}

void CMarketThmrController::StopHqDataRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  UnRegBlockHq();
  reqId_ = 0;
}

void CMarketThmrController::OnRegStockHqCallback(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                 const structs::ResultMsg& result) {
  if (result.code != 0 || !registered_) return;
  for (const structs::HStockHq& quote : answer) {
    // Market and code must both match: with 880301 of market 8 selected, 880301 of market 1 is
    // passed over.
    if (quote.shtMarket != market_ || quote.sCode != code_) continue;
    if (handler_) handler_->OnBlockHq(quote);
    return;
  }
}

void CMarketThmrController::OnRegMarketStatusCallback(const structs::RegMarketStatus_ans& answer,
                                                      const structs::RegMarketStatus_req& request,
                                                      const structs::ResultMsg& result) {
  if (result.code != 0) return;
  for (const auto& pair : answer.vTypeStatus) {
    if (pair.first != statusType_) continue;
    if (!handler_) return;
    // Logged before the assignment, since the line shows the old status beside the new one.
    fw::log::LogInfo(L"[CMarketThmrController] 市场[%d]的交易状态由[%d]转换为[%d].", request.market, status_,
                     pair.second);
    status_ = pair.second;
    return;
  }
}
