/*
 * Subscribes one security's quotes, asks for its ticks and daily money flow, and hands the answers
 * that belong to it to the listening panel. The constructor routes each kind of answer to a
 * callback and gives the link rule its hooks, with DoHQRequest as the one that asks again.
 * Requests and filters use setcode_ and code_, so the security must be set before the first
 * request. Quotes count only while subscribed_ is set and flow days only under the latest request
 * id, while ticks and watching events gather in maps by serial number and are passed on whole.
 */
#include "panels/stock/single/single_stock_market_controller.h"

#include <cstring>
#include <utility>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/single/watching_feed.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {

// A tick reply to a query (pushes carry -1) starts the day's list afresh when it is empty.
constexpr int16_t kTickQueryFlag = 0;

}  // namespace

// Collects the answer handlers and the link hooks first and installs them in one step, since both
// are moved into the feed. The hooks capture this, so the feed must not call them after the
// controller is gone.
CSingleStockMarketController::CSingleStockMarketController() {
  ui_data::SecurityFeed::Handlers handlers;
  handlers.quote = Route(this, &CSingleStockMarketController::OnRegStockHqCallback);
  handlers.ticks = Route(this, &CSingleStockMarketController::OnGetTickDataCallback);
  handlers.day_flow = Route(this, &CSingleStockMarketController::OnGetStockMFlowCallback);
  handlers.flow_days = Route(this, &CSingleStockMarketController::OnGetStockMFlowByDayCallback);
  handlers.clock = Route(this, &CSingleStockMarketController::OnRegCPTMinCallback);
  handlers.market_status = Route(this, &CSingleStockMarketController::OnRegMarketStatusCallback);
  handlers.code_table = Route(this, &CSingleStockMarketController::OnRegCodesCallBack);
  ui_data::LinkRule::Owner link;
  link.status = [this](int32_t code) { OnNetStatusChangedCallback(code); };
  // Without a listener the panel counts as not shown.
  link.shown = [this] { return listener_ && listener_->IsPanelVisible(); };
  link.forget = [this] { ResetRequests(); };
  link.reask = [this] { DoHQRequest(); };
  link.back = [this] { OnLinkBack(); };
  InstallFeed(std::move(handlers), std::move(link));
  // The stock-watching event feed, requested elsewhere, is taken whatever security is bound.
  feed().ticks().Watch({structs::StkInfo{kStockWatchingMarket, kStockWatchingCode}});
  fw::log::LogInfo(L"[CSingleStockMarketController] SignalsManager connect");
}

CSingleStockMarketController::~CSingleStockMarketController() {
  fw::log::LogInfo(L"[CSingleStockMarketController] SignalsManager disconnect");
}

// Reports the market status, subscribes the quotes and asks for the flow days. Ticks are not
// included; RequestTickData has to be called for them. A repeated call does not subscribe twice,
// but does ask for the flow days again.
void CSingleStockMarketController::DoHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::DataCenterManager::GetInstance();
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[CSingleStockMarketController] DoHQRequest, 网络连接失败");
    // Nothing is sent without a connection. The request is noted as owed with the link rule, whose
    // reask hook leads back to this method.
    feed().link().Owe();
    return;
  }
  // The stored status goes to the panel before the subscription is made, so it does not have to
  // wait for a status push.
  CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(setcode_), code_, tradingStatus_);
  if (listener_) listener_->OnMarketStatusChanged(tradingStatus_);
  SubscribeQuote();
  RequestMFlowByDay();
}

// Builds the request for both subscribing and unsubscribing; sharing it keeps the two alike in
// everything but the push flag.
structs::RegStockHq_req CSingleStockMarketController::QuoteRequest(int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{static_cast<int16_t>(setcode_), code_});
  request.eStockHqData = kQuoteData;
  request.eStockDataEnv = kQuoteEnv;
  request.ePushFlag = pushFlag;
  return request;
}

void CSingleStockMarketController::SubscribeQuote() {
  // The flag guards against a second subscription; StopHQRequest and ResetRequests clear it.
  if (subscribed_) return;
  const bool sent = feed().quotes().Ask({Security()}, [this](int32_t* id) {
    // Cleared before sending, so a failed call does not leave the id of an earlier request behind.
    quoteRequestId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(QuoteRequest(kSubscribe), &quoteRequestId_);
    *id = quoteRequestId_;
    return ok;
  });
  if (sent) {
    // Set only once the request was accepted. After a failure the flag stays false and the next
    // DoHQRequest tries again.
    subscribed_ = true;
  } else {
    fw::log::LogError(
        L"[CSingleStockMarketController] 请求行情数据失败，调用接口为HQ_RegStockHq，股票信息为.. setcode[%d], code[%s], "
        L"name[%s].",
        setcode_, AnsiToWide(code_), name_);
  }
}

void CSingleStockMarketController::StopHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Only a live subscription is cancelled, so repeated calls send nothing.
  if (!subscribed_) return;
  // Must run while setcode_ and code_ still name the subscribed security, because the request is
  // built from them.
  data_center::net::HQ_RegStockHq(QuoteRequest(kUnsubscribe), &quoteRequestId_);
  subscribed_ = false;
  // The feed and the link rule are told as well, after the local flag is cleared. The gathered
  // ticks remain; only ResetRequests and an empty query reply drop them.
  feed().quotes().Release();
  feed().link().Released();
}

// True means only that the request was sent; the ticks arrive later in OnGetTickDataCallback.
bool CSingleStockMarketController::RequestTickData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  tickRequestId_ = 0;
  structs::GetTickData_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  // The lambda holds the local request by reference, so it may run only during this call and must
  // not be stored.
  const bool sent = feed().ticks().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetTickData(request, &tickRequestId_);
    *id = tickRequestId_;
    return ok;
  });
  if (sent) return true;
  fw::log::LogError(
      L"[CSingleStockMarketController] 请求成交明细数据失败，调用接口为HQ_GetTickData，股票信息为.. setcode[%d], "
      L"code[%s], name[%s].",
      setcode_, AnsiToWide(code_), name_);
  return false;
}

void CSingleStockMarketController::RequestMFlowByDay() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The callback compares answers with this id, so a new request makes a late answer to the
  // previous one count as outdated.
  dayFlowRequestId_ = 0;
  structs::GetStockMFlowByDay_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.iDate = 0;  // today
  request.shtNum = kMoneyFlowDays;
  const bool sent = feed().flow_days().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetStockMFlowByDayEx(request, &dayFlowRequestId_);
    *id = dayFlowRequestId_;
    return ok;
  });
  if (!sent) {
    fw::log::LogError(
        L"[CSingleStockMarketController] 请求深沪市场个股历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDay，股票信"
        L"息为.. setcode[%d], code[%s], name[%s].",
        setcode_, AnsiToWide(code_), name_);
  }
}

// Forgets the requests without sending anything, unlike StopHQRequest. As the link rule's forget
// hook it clears subscribed_, so that asking again really subscribes. The maps are emptied too,
// but the listener is not told.
void CSingleStockMarketController::ResetRequests() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  subscribed_ = false;
  quoteRequestId_ = 0;
  ticks_.clear();
  watchingEvents_.clear();
}

void CSingleStockMarketController::OnRegStockHqCallback(const structs::RegStockHq_ans& answer,
                                                        const structs::RegStockHq_req&,
                                                        const structs::ResultMsg& result) {
  // Pushes still arriving after the subscription ended are dropped here.
  if (result.code != 0 || !subscribed_ || !listener_) return;
  for (const structs::HStockHq& item : answer) {
    // One answer can carry several securities; only items of the bound one go to the panel.
    if (IsOwn(item.shtMarket, item.sCode)) listener_->PushHQInfo(item);
  }
}

void CSingleStockMarketController::OnGetTickDataCallback(const structs::GetTickData_ans& answer,
                                                         const structs::GetTickData_req& request,
                                                         const structs::ResultMsg&) {
  if (!listener_) return;
  // The watching feed is recognised by its request and handled before the IsOwn test, which
  // compares with the bound security and would turn it away.
  if (request.market == kStockWatchingMarket && request.code == kStockWatchingCode) {
    auto* store = CPTDBEngine::GetInstance();
    for (const structs::TickItem& item : answer.vTicks) {
      // The feed names stocks of markets the store keeps no table for (market 3): those are no
      // A shares here, and the category test would log the unknown market with every event.
      if (!store->IsStockCodeExist(item.shtMarket, item.sCode)) continue;
      // Keyed by serial number, so an event delivered twice replaces itself and the map stays in
      // serial order.
      if (stockcategory::Is_A_stock_Ansi(item.shtMarket, item.sCode)) watchingEvents_[item.iSerial] = item;
    }
    listener_->PushWatchingEvents(watchingEvents_);
    return;
  }
  if (!IsOwn(request.market, request.code)) return;
  if (request.shtFlag == kTickQueryFlag && answer.vTicks.empty()) ticks_.clear();
  // New ticks are merged into the day's map: with 1 to 3 held, a push of 3 and 4 replaces 3 and
  // adds 4. The listener then gets the whole map, not just the new ticks.
  for (const structs::TickItem& item : answer.vTicks) ticks_[item.iSerial] = item;
  listener_->PushTickData(ticks_);
}

void CSingleStockMarketController::OnGetStockMFlowCallback(const structs::GetStockMFlow_ans& answer,
                                                           const structs::GetStockMFlow_req&,
                                                           const structs::ResultMsg& result) {
  if (result.code != 0 || !listener_) return;
  // The code field has a fixed size and may fill it without a terminating zero, so the length is
  // limited to the array.
  const std::string code(answer.szCode, strnlen(answer.szCode, sizeof(answer.szCode)));
  if (IsOwn(answer.iMarket, code)) listener_->PushTodayMoneyFlow(answer);
}

void CSingleStockMarketController::OnGetStockMFlowByDayCallback(const structs::GetStockMFlowByDay_ans& answer,
                                                                const structs::GetStockMFlowByDay_req&,
                                                                const structs::ResultMsg& result) {
  // Only the answer to the latest request is taken. The empty test must come before front(), which
  // has no defined result on an empty answer.
  if (result.code != 0 || result.nReqId != dayFlowRequestId_ || answer.empty() || !listener_) return;
  const structs::GetStockMFlow_ans& first = answer.front();
  const std::string code(first.szCode, strnlen(first.szCode, sizeof(first.szCode)));
  // The first record stands for the whole answer, as the request named a single security.
  if (IsOwn(first.iMarket, code)) listener_->PushMoneyFlowDays(answer);
}

void CSingleStockMarketController::OnRegCPTMinCallback(const structs::RegCPTMin_ans& answer,
                                                       const structs::RegCPTMin_req&, const structs::ResultMsg&) {
  // The clock is passed on unfiltered, as it belongs to no single security.
  if (listener_) listener_->PushCPTMin(answer);
}

void CSingleStockMarketController::OnRegMarketStatusCallback(const structs::RegMarketStatus_ans& answer,
                                                             const structs::RegMarketStatus_req& request,
                                                             const structs::ResultMsg& result) {
  if (result.code != 0) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    // An answer can list several status types; the first entry of this security's type is used and
    // the rest are ignored.
    if (type != marketStatusType_) continue;
    fw::log::LogInfo(L"[CSingleStockMarketController] 市场[%d]的交易状态由[%d]转换为[%d].", request.market,
                     tradingStatus_, status);
    // Assigned after the log line, which needs the old status beside the new one.
    tradingStatus_ = status;
    if (listener_) listener_->OnMarketStatusChanged(tradingStatus_);
    return;
  }
}

void CSingleStockMarketController::OnRegCodesCallBack(const structs::RegCodes_ans&, const structs::RegCodes_req&,
                                                       const structs::ResultMsg& result) {
  if (result.code != 0 || !listener_) return;
  auto* store = CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo info;
  // A security missing from the code table gets an empty name, which counts as a change if it had
  // one before.
  const std::wstring name =
      store->GetMarketCodeInfo(static_cast<int16_t>(setcode_), code_, info) ? AnsiToWide(info.sName) : std::wstring();
  if (name != name_) {
    listener_->UpdateStockName(name);
    fw::log::LogInfo(
        L"[CSingleStockMarketController] OnRegCodesCallBack setcode[%u], code[%s]. 股票名称有更新，原先的名称为[%s], "
        L"现在的名称为[%s]",
        static_cast<uint32_t>(setcode_), AnsiToWide(code_), name_, name);
  }
  // The limits are read again whether or not the name changed; without a record the panel keeps
  // those it has.
  data_center::StockBaseInfo base;
  // Prices 1 and 2 of the security file are the day's upper and lower limit.
  if (store->GetBaseInfo(static_cast<int16_t>(setcode_), code_, base))
    listener_->UpdateLimitPrices(base.dExtra[4], base.dExtra[5]);
}

void CSingleStockMarketController::OnNetStatusChangedCallback(int32_t code) {
  fw::log::LogInfo(L"[CSingleStockMarketController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                   code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
  // A loss is reported at once, even to a hidden panel. The return of the connection is only
  // logged here; OnLinkBack tells the panel.
  if (code == structs::kNetLost) {
    if (listener_) listener_->OnNetStatusChanged(false);
  } else if (code == structs::kNetConnected && listener_ && listener_->IsPanelVisible()) {
    // The feed asks again (DoHQRequest) right after this line; a level-2 account once its
    // level-2 login is done.
    fw::log::LogInfo(L"[CSingleStockMarketController] HQ_RegStockHq setcode[%u], code[%s]. 网络连接上后继续发起请求...",
                     static_cast<uint32_t>(setcode_), AnsiToWide(code_));
  }
}

// Requires a listener to be set. The status is read again from the store first, since it may have
// changed while the link was down, and only then does the panel hear that the connection is back.
void CSingleStockMarketController::OnLinkBack() {
  CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(setcode_), code_, tradingStatus_);
  listener_->OnMarketStatusChanged(tradingStatus_);
  listener_->OnNetStatusChanged(true);
}
