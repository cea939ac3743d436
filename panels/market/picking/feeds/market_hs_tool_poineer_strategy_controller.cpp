/*
 * Keeps one push subscription for the breadth statistics and sends a one-off market-state query at
 * each start, passing both kinds of answer to the page's handler. Start goes through
 * DoIndexRequest, which either registers or leaves a debt with the link rule; when the link
 * returns, that rule calls Start again for a visible page. registered_ is the state they share: it
 * blocks a second registration, lets quote answers through and tells Stop whether there is
 * something to cancel.
 */
#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"

#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/structs/chip_records.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;

namespace {

// Runs while the constructor is still initialising members, before the page can have set a
// handler. It therefore takes the addresses of the fields, and the callbacks read their values
// when they are called.
ui_data::LinkRule::Owner LinkOwner(CMarketHsToolPoineerStrategyController* self, IHsToolPoineerStrategyHandle** handle,
                                   bool* registered, int32_t* requestId) {
  // The hubs the controller listens on belong to the data center.
  data_center::DataCenterManager::GetInstance();
  ui_data::LinkRule::Owner owner;
  owner.status = [](int32_t code) {
    fw::log::LogInfo(L"[CHsHqAgrdController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                     code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
  };
  // A controller without a handler counts as hidden, so it is not started again on reconnect.
  owner.shown = [handle] { return *handle && (*handle)->IsVisible(); };
  // Nothing is cancelled on the wire here. Clearing the flag is what lets the next DoIndexRequest
  // register anew instead of returning early.
  owner.forget = [registered, requestId] {
    *registered = false;
    *requestId = 0;
  };
  // Going through Start renews the market-state query along with the subscription.
  owner.reask = [self] {
    fw::log::LogInfo(L"[CHsHqAgrdController] HQ_RegStockHq . 网络连接上后继续发起请求...");
    self->Start();
  };
  return owner;
}

}  // namespace

CMarketHsToolPoineerStrategyController::CMarketHsToolPoineerStrategyController()
    : link_(LinkOwner(this, &handle_, &registered_, &requestId_)),
      quotes_(ui_data::DeliverTo<data_center::answers::StockHq>(this, &CMarketHsToolPoineerStrategyController::OnRegStockHq),
              &link_),
      states_(ui_data::DeliverTo<data_center::answers::Nmx>(this, &CMarketHsToolPoineerStrategyController::OnGetMarketNMX),
              nullptr) {
  // The heat is read from whatever quote answer comes while subscribed, and the state from
  // whichever controller's query brought it.
  quotes_.TakeEveryAnswer();
  // The subscription asks for 888002 only, yet the handler also reads 888003, so answers must not
  // be narrowed to the requested security.
  quotes_.TakeEverySecurity();
  states_.TakeEveryAnswer();
}

CMarketHsToolPoineerStrategyController::~CMarketHsToolPoineerStrategyController() = default;

// Registering and cancelling share this builder, so a cancel names exactly the security, subtype
// and kind that were registered and differs only in the push flag.
structs::RegStockHq_req CMarketHsToolPoineerStrategyController::BreadthRequest(int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{kStatisticsMarket, kBreadthCode});
  request.eStockHqData = kQuoteSubtype;
  request.eStockDataEnv = kQuoteKind;
  request.ePushFlag = pushFlag;
  return request;
}

void CMarketHsToolPoineerStrategyController::Start() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  DoIndexRequest();
  // The answer names no request: every controller alive hands it to its page.
  data_center::net::HqConnection::GetInstance()->builder().GetMarketNMX(kStateMarket, kStateCode,
                                                                        data_center::net::NextRequestId());
}

void CMarketHsToolPoineerStrategyController::DoIndexRequest() {
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[CHsHqAgrdController] DoIndexRequest, 网络连接失败");
    // Records that a subscription is still wanted, so the link rule can ask again once connected.
    link_.Owe();
    return;
  }
  // Repeated starts on a live link send one registration, though each still queries the market
  // state.
  if (registered_) return;
  const bool sent = quotes_.Ask({ui_data::Security{kStatisticsMarket, kBreadthCode}}, [this](int32_t* id) {
    // Zeroed first so that a failed send does not leave the id of an earlier request behind.
    requestId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(BreadthRequest(structs::kPushRegister), &requestId_);
    *id = requestId_;
    return ok;
  });
  // After a failed send the flag stays false, and the next Start tries again.
  if (sent) registered_ = true;
}

void CMarketHsToolPoineerStrategyController::Stop() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!registered_) return;
  // The outcome of the cancel is not looked at; the local state is dropped either way.
  data_center::net::HQ_RegStockHq(BreadthRequest(structs::kPushCancel), &requestId_);
  registered_ = false;
  quotes_.Release();
  link_.Released();
}

void CMarketHsToolPoineerStrategyController::OnRegStockHq(const structs::RegStockHq_ans& answer,
                                                          const structs::RegStockHq_req&,
                                                          const structs::ResultMsg& result) {
  // Answers brought by other subscribers arrive here even when this controller holds nothing, so
  // the flag is what keeps a stopped page from being updated.
  if (result.code != 0 || !registered_ || !handle_) return;
  handle_->OnMarketHeat(answer, result.iVersion);
}

void CMarketHsToolPoineerStrategyController::OnGetMarketNMX(const structs::GetMarketNMX_ans& answer,
                                                            const structs::GetMarketNMX_req&,
                                                            const structs::ResultMsg&) {
  // Does not depend on registered_, because the state comes from a separate query and not from the
  // subscription.
  if (handle_) handle_->OnMarketStatus(answer.iNmx);
}
