/*
 * Subscribes to a block's quote, asks for its ticks and daily money flow, and hands the answers to
 * the panel behind handle_. DoHqDataRequest starts it all and may be called repeatedly:
 * registered_ keeps the subscription single, while the other requests are sent again. Answers
 * arrive through the routes set in the constructor, and those about one security are matched
 * against the current block before they are passed on. StopHQRequest ends the subscription, and
 * the link handlers forget it and ask anew when the connection changes.
 */
#include "panels/stock/block/block_stock_controller.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/detail_host/constituent_model.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {
// The block's members in its constituent grid.
constexpr int kBlockMemberCategory = 9;
// A tick query from the first tick whose day is empty answers -10.
constexpr int16_t kBlockFirstTick = 0;
constexpr int32_t kBlockEmptyDay = -10;
}  // namespace

// Only sets up the routes and link handlers; no request is sent from here. Both structures are
// moved into InstallFeed, so each handler must be assigned before that call.
CBlockStockController::CBlockStockController() {
  ui_data::SecurityFeed::Handlers handlers;
  handlers.quote = Route(this, &CBlockStockController::OnRegStockHqCallback);
  handlers.day_flow = Route(this, &CBlockStockController::OnGetStockMFlowCallback);
  handlers.flow_days = Route(this, &CBlockStockController::OnGetStockMFlowByDayCallback);
  handlers.clock = Route(this, &CBlockStockController::OnRegCPTMinCallback);
  handlers.market_status = Route(this, &CBlockStockController::OnRegMarketStatusCallback);
  handlers.code_table = Route(this, &CBlockStockController::OnRegCodesCallBack);
  handlers.ticks = Route(this, &CBlockStockController::OnGetTickDataCallback);
  ui_data::LinkRule::Owner link;
  link.status = [](int32_t code) {
    fw::log::LogInfo(L"[CBlockStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                     code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
  };
  // Without a panel the block counts as not shown.
  link.shown = [this] { return handle_ && handle_->IsPanelVisible(); };
  // The new connection carries none of the old subscriptions: forget ours so that the next
  // start subscribes again instead of leaving the header frozen.
  link.forget = [this] {
    registered_ = false;
    quoteRequestId_ = 0;
    ticks_.clear();
  };
  link.reask = [this] { DoHqDataRequest(); };
  link.back = [this] { handle_->OnNetStatusChangedCallback(structs::kNetConnected); };
  InstallFeed(std::move(handlers), std::move(link));
}

CBlockStockController::~CBlockStockController() = default;

// Registering and cancelling share this builder, so both name the same security and data kinds and
// differ only in the push flag. It reads setcode_ and code_ at the time of the call.
structs::RegStockHq_req CBlockStockController::QuoteRequest(int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{static_cast<int16_t>(setcode_), code_});
  request.eStockHqData = kQuoteSubtype;
  request.eStockDataEnv = kQuoteKind;
  request.ePushFlag = pushFlag;
  return request;
}

void CBlockStockController::DoHqDataRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::DataCenterManager::GetInstance();
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[CBlockStockController] DoHqDataRequest, 网络连接失败");
    // Offline nothing is sent. The request is noted as owed on the link, whose reask handler calls
    // this method again.
    feed().link().Owe();
    return;
  }
  // Takes the status from the local store, so the header has one before any status push comes in.
  CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(setcode_), code_, marketStatus_);
  if (handle_) handle_->UpdateTradeStatus(marketStatus_);
  GiveConstituentModel(grid_, kBlockMemberCategory, code_);
  // Skipped while subscribed, so a repeated call does not register the same quote twice.
  if (!registered_) {
    const bool sent = feed().quotes().Ask({Security()}, [this](int32_t* id) {
      quoteRequestId_ = 0;
      const bool ok = data_center::net::HQ_RegStockHq(QuoteRequest(structs::kPushRegister), &quoteRequestId_);
      *id = quoteRequestId_;
      return ok;
    });
    if (sent) {
      // Set only after a successful send; after a failure it stays false and the next call tries
      // again.
      registered_ = true;
    } else {
      fw::log::LogError(L"[CBlockStockController] HQ_RegStockHq 请求失败");
    }
  }
  // Ticks are asked for only while the panel is on the trade detail view, the money flow on every
  // call.
  if (handle_ && handle_->GetPeriod() == kTradeDetailPeriod) ReqTickData();
  ReqMoneyFlowDays();
}

// Must run while setcode_ and code_ still name the subscribed block, because the cancel request is
// built from them. Once they have changed, it would cancel another security and leave the old push
// running.
void CBlockStockController::StopHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (registered_) {
    data_center::net::HQ_RegStockHq(QuoteRequest(structs::kPushCancel), &quoteRequestId_);
    // OnRegStockHqCallback tests this flag, so a quote still on its way after the cancel is
    // dropped.
    registered_ = false;
    feed().quotes().Release();
    feed().link().Released();
  }
  quoteRequestId_ = 0;
  // Ticks are stored by serial number alone, so those of one block would mix with the next one's
  // if they were kept.
  ticks_.clear();
}

bool CBlockStockController::ReqTickData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  tickRequestId_ = 0;
  structs::GetTickData_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.shtFlag = kBlockFirstTick;
  // The lambda holds the local request by reference, so it is valid only for the length of this
  // call and must not be stored for later. The id goes both to the feed, through the pointer, and
  // to tickRequestId_.
  const bool sent = feed().ticks().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetTickData(request, &tickRequestId_);
    *id = tickRequestId_;
    return ok;
  });
  if (sent) return true;
  fw::log::LogError(L"[CBlockStockController] 请求分笔数据失败，调用接口为HQ_GetTickData，股票信息为.. setcode[%d], "
                    L"code[%s], name[%s].",
                    setcode_, AnsiToWide(code_), name_);
  return false;
}

void CBlockStockController::ReqMoneyFlowDays() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  structs::GetStockMFlowByDay_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.iDate = 0;
  // The same constant is the upper limit in OnGetStockMFlowByDayCallback, which refuses a longer
  // answer, so the two move together.
  request.shtNum = kMoneyFlowDays;
  moneyFlowRequestId_ = 0;
  const bool sent = feed().flow_days().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetStockMFlowByDayEx(request, &moneyFlowRequestId_);
    *id = moneyFlowRequestId_;
    return ok;
  });
  if (!sent) {
    fw::log::LogError(L"[CBlockStockController] 请求历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDayEx，股票信息为.. "
                      L"setcode[%d], code[%s], name[%s].",
                      setcode_, AnsiToWide(code_), name_);
  }
}

void CBlockStockController::OnRegStockHqCallback(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                 const structs::ResultMsg& result) {
  if (result.code != 0 || !registered_ || !handle_) return;
  // One answer can carry several securities; only the items of the current block reach the panel.
  for (const structs::HStockHq& item : answer) {
    if (IsOwn(item.shtMarket, item.sCode)) handle_->PushHQInfo(item);
  }
}

void CBlockStockController::OnGetStockMFlowCallback(const structs::GetStockMFlow_ans& answer,
                                                    const structs::GetStockMFlow_req&,
                                                    const structs::ResultMsg& result) {
  if (result.code != 0 || !handle_) return;
  // szCode is a fixed array that may be filled to its last byte without a terminator, so the
  // length is bounded by the array's size.
  const std::string code(answer.szCode, strnlen(answer.szCode, sizeof(answer.szCode)));
  if (IsOwn(answer.iMarket, code)) handle_->PushTodayMoneyFlow(answer);
}

void CBlockStockController::OnGetStockMFlowByDayCallback(const structs::GetStockMFlowByDay_ans& answer,
                                                         const structs::GetStockMFlowByDay_req&,
                                                         const structs::ResultMsg& result) {
  // The empty test must come before front(), which needs at least one element.
  if (result.code != 0 || answer.empty() || answer.size() > static_cast<size_t>(kMoneyFlowDays) || !handle_) return;
  const structs::GetStockMFlow_ans& first = answer.front();
  const std::string code(first.szCode, strnlen(first.szCode, sizeof(first.szCode)));
  // The first day stands for the whole answer, as the request names a single security.
  if (IsOwn(first.iMarket, code)) handle_->PushMoneyFlowDays(answer);
}

void CBlockStockController::OnRegCPTMinCallback(const structs::RegCPTMin_ans& answer, const structs::RegCPTMin_req&,
                                                const structs::ResultMsg&) {
  // The clock belongs to no single security, so there is no IsOwn test here.
  if (handle_) handle_->PushCPTMin(answer);
}

void CBlockStockController::OnRegMarketStatusCallback(const structs::RegMarketStatus_ans& answer,
                                                      const structs::RegMarketStatus_req& request,
                                                      const structs::ResultMsg& result) {
  if (result.code != 0) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    // An answer lists pairs of type and status, and only the pair of this block's own type counts;
    // the search ends at the first one found.
    if (type != marketStatusType_) continue;
    if (!handle_) return;
    fw::log::LogInfo(L"[CBlockStockController] 市场[%d]的交易状态由[%d]转换为[%d].", request.market, marketStatus_,
                     status);
    // Assigned after the log line, which still needs the former status.
    marketStatus_ = status;
    handle_->UpdateTradeStatus(marketStatus_);
    return;
  }
}

void CBlockStockController::OnRegCodesCallBack(const structs::RegCodes_ans& answer, const structs::RegCodes_req&,
                                               const structs::ResultMsg& result) {
  if (result.code != 0 || answer.shtMarket != setcode_ || answer.shtFlag == 0) return;
  data_center::MarketCodeInfo info;
  // The answer serves only as a signal: the name is read from the local store, and the panel is
  // told only if it differs from name_.
  CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(setcode_), code_, info);
  const std::wstring name = AnsiToWide(info.sName);
  if (!handle_ || name == name_) return;
  handle_->UpdateStockName(name);
  fw::log::LogInfo(L"[CBlockStockController] OnRegCodesCallBack setcode[%u], code[%s]. 股票名称有更新，原先的名称为[%s], "
                   L"现在的名称为[%s]",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_), name_, name);
}

void CBlockStockController::OnGetTickDataCallback(const structs::GetTickData_ans& answer,
                                                  const structs::GetTickData_req& request,
                                                  const structs::ResultMsg& result) {
  // The security is taken from the request, so an answer without ticks can be matched too.
  if (!IsOwn(request.market, request.code)) return;
  // An empty day answers with an error code and no ticks, so the old ones have to be cleared here
  // or they would stay on view.
  if (request.shtFlag == kBlockFirstTick && result.code == kBlockEmptyDay) ticks_.clear();
  // The serial number is the key, so a tick sent twice replaces itself: holding 5, 6 and 7 and
  // receiving 7 and 8 leaves four entries.
  for (const structs::TickItem& item : answer.vTicks) ticks_[item.iSerial] = item;
  if (!handle_) return;
  std::vector<structs::TickItem> ordered;
  ordered.reserve(ticks_.size());
  // The panel gets the full set each time, not just the new ticks, in the order in which ticks_ is
  // walked.
  for (const auto& entry : ticks_) ordered.push_back(entry.second);
  handle_->PushTickData(ordered);
}
