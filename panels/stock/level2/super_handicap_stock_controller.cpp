/*
 * Supplies the level-2 window with data for one bound security. Binding a security reads its
 * market status, queries the day's ticks and subscribes to quotes, the order queue and
 * transactions; the answers come back through the feed's handlers and are passed on to the panel
 * behind handler_. Ticks and transactions are gathered here, and the panel is handed the whole
 * list after each change. Between tick queries, new ticks are derived from the volume difference
 * of two successive quotes, and the market status decides when. The registered flags guard against
 * subscribing twice, so they must be cleared before the same data can be asked for again.
 */
#include "panels/stock/level2/super_handicap_stock_controller.h"

#include <utility>

#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/shared_registry.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {

// A tick query's answer comes with the query's flag; pushes carry -1.
constexpr int16_t kL2TickQueryFlag = 0;
// A tick larger than this many hands is worth a line in the log.
constexpr int64_t kL2LargeTickVolume = 10000;
constexpr int64_t kL2InvalidVolume = 87654321;
constexpr double kL2InvalidPrice = 7654321.0;
constexpr int32_t kL2TransLatest = -1;
constexpr int32_t kL2TransPushCount = 100;

}  // namespace

// Connects the feed's answers to the methods below and gives the link rule its hooks. The hooks
// capture this, so they are usable just as long as the controller lives.
CSuperHandicapStockController::CSuperHandicapStockController() {
  ui_data::SecurityFeed::Handlers handlers;
  handlers.quote = Route(this, &CSuperHandicapStockController::OnHqInfoCallback);
  handlers.ticks = Route(this, &CSuperHandicapStockController::OnGetTickDataCallback);
  handlers.clock = Route(this, &CSuperHandicapStockController::OnCPTMinCallback);
  handlers.market_status = Route(this, &CSuperHandicapStockController::OnMarketStatusCallback);
  handlers.code_table = Route(this, &CSuperHandicapStockController::OnRegCodesCallBack);
  handlers.order_queue = Route(this, &CSuperHandicapStockController::OnOrderQueueCallback);
  handlers.transactions = Route(this, &CSuperHandicapStockController::RegTransDataHandleData);
  ui_data::LinkRule::Owner link;
  // This hook does no more than log; the requests themselves are sent again by the reask hook.
  link.status = [this](int32_t code) {
    fw::log::LogInfo(L"[SuperHandicapStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                     code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
    if (code == structs::kNetConnected && handler_ && handler_->IsPanelVisible()) {
      fw::log::LogInfo(L"[SuperHandicapStockController] HQ_RegStockHq setcode[%u], code[%s]. 网络连接上后继续发起请求...",
                       static_cast<uint32_t>(setcode_), AnsiToWide(code_));
    }
  };
  link.shown = [this] { return handler_ && handler_->IsPanelVisible(); };
  // DoHQRequest skips whatever is still flagged as registered, so the flags have to be cleared
  // before reask can subscribe again.
  link.forget = [this] { ClearRequestState(); };
  // A level-2 account asks again after its level-2 login (the feed's rule waits for it).
  link.reask = [this] { DoHQRequest(); };
  // Reads the status afresh before telling the panel, because the market may have changed state
  // while the link was down.
  link.back = [this] {
    ReadMarketStatus();
    handler_->OnMarketStatusChanged(marketStatus_);
    handler_->OnNetStatusChanged(1);
  };
  InstallFeed(std::move(handlers), std::move(link));
  fw::log::LogInfo(L"[SuperHandicapStockController] SignalsManager connect");
}

CSuperHandicapStockController::~CSuperHandicapStockController() {
  fw::log::LogInfo(L"[SuperHandicapStockController] SignalsManager disconnect");
}

// Copies the bound market and code into the empty quote, so the binding has to be up to date
// before the call. With hasLastQuote_ false, AppendQuoteTick adds nothing until one quote has been
// stored as a base.
void CSuperHandicapStockController::ForgetLastQuote() {
  lastQuote_.Reset();
  lastQuote_.shtMarket = static_cast<int16_t>(setcode_);
  lastQuote_.sCode = code_;
  hasLastQuote_ = false;
}

// Subscriptions still flagged as registered are not made again by DoHQRequest, so those of the
// previous security have to be stopped by the time it runs.
void CSuperHandicapStockController::SetStock(int16_t market, const std::wstring& code, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Goes first, since both ForgetLastQuote and DoHQRequest work from the bound security.
  CDetailMarketControllerBase::SetStock(market, code, name);
  // The previous security's quote (or none) is no base for this one's first tick.
  ForgetLastQuote();
  DoHQRequest();
}

void CSuperHandicapStockController::ReadMarketStatus() {
  CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(setcode_), code_, marketStatus_);
}

// Can be called repeatedly: the three subscriptions are guarded by their flags and the tick query
// by tickQueryPending_, so a second call sends just what is not yet running.
void CSuperHandicapStockController::DoHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::DataCenterManager::GetInstance();
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[SuperHandicapStockController] DoHQRequest, 网络连接失败");
    // Nothing is sent without a connection; the link rule is told that the request is still owed.
    feed().link().Owe();
    return;
  }
  // The status comes before the requests because the handling of quotes and the paging of
  // transactions both branch on marketStatus_.
  ReadMarketStatus();
  if (handler_) handler_->OnMarketStatusChanged(marketStatus_);
  ReqTickData(false);
  if (!quoteRegistered_) DoStockHqRequest();
  if (!orderQueueRegistered_) DoOrderQueueRequest();
  if (!transRegistered_) DoTransDataRequest();
}

// Subscribing and unsubscribing share this builder, so both name the same security and data and
// differ in the push flag alone.
structs::RegStockHq_req CSuperHandicapStockController::QuoteRequest(int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock.push_back(structs::StkInfo{static_cast<int16_t>(setcode_), code_});
  request.eStockHqData = kQuoteData;
  request.eStockDataEnv = 0;
  request.ePushFlag = pushFlag;
  return request;
}

structs::RegOrderQueue_req CSuperHandicapStockController::OrderQueueRequest(int32_t pushFlag) const {
  structs::RegOrderQueue_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.ePushFlag = pushFlag;
  return request;
}

// Used for the subscription and its end, with 100 transactions from the latest.
// ReqEarlierTransData builds its own request, as it needs another start and a position in iExtra.
structs::RegTransData_req CSuperHandicapStockController::TransRequest(int32_t pushFlag) const {
  structs::RegTransData_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.iStart = kL2TransLatest;
  request.iNum = kL2TransPushCount;
  request.iMode = 0;
  request.ePushFlag = pushFlag;
  request.iExtra = 0;
  return request;
}

// The feed runs the lambda to send the request and learns its id through the pointer. After a
// failure quoteRegistered_ stays false, so the next DoHQRequest tries again.
void CSuperHandicapStockController::DoStockHqRequest() {
  const bool sent = feed().quotes().Ask({Security()}, [this](int32_t* id) {
    quoteRequestId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(QuoteRequest(kSubscribe), &quoteRequestId_);
    *id = quoteRequestId_;
    return ok;
  });
  if (sent) {
    quoteRegistered_ = true;
    return;
  }
  fw::log::LogError(
      L"[SuperHandicapStockController] 请求行情数据失败，调用接口为HQ_RegStockHq，股票信息为.. setcode[%d], code[%s], "
      L"name[%s].",
      setcode_, AnsiToWide(code_), name_);
}

// The flag is set after a successful send and not before; a failed one is left for the next
// DoHQRequest to repeat.
void CSuperHandicapStockController::DoOrderQueueRequest() {
  const bool sent = feed().order_queue().Ask([this](int32_t* id) {
    const bool ok = data_center::net::HQ_RegOrderQueue(OrderQueueRequest(kSubscribe), &orderQueueRequestId_);
    *id = orderQueueRequestId_;
    return ok;
  });
  if (!sent) return;
  orderQueueRegistered_ = true;
  fw::log::LogInfo(L"[SuperHandicapStockController] DoOrderQueueRequest setcode[%u], code[%s]...",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_));
}

// Follows the same pattern as the order queue. The id kept here is what lets
// RegTransDataHandleData tell the subscription's answers from those of an earlier page.
void CSuperHandicapStockController::DoTransDataRequest() {
  const bool sent = feed().transactions().Ask([this](int32_t* id) {
    const bool ok = data_center::net::HQ_RegTransData(TransRequest(kSubscribe), &transRequestId_);
    *id = transRequestId_;
    return ok;
  });
  if (!sent) return;
  transRegistered_ = true;
  fw::log::LogInfo(L"[SuperHandicapStockController] DoTransDataRequest setcode[%u], code[%s]...",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_));
}

// The flag is dropped whatever the call returns, unlike in the two methods below.
void CSuperHandicapStockController::UnStockHqRequest() {
  if (!quoteRegistered_) return;
  data_center::net::HQ_RegStockHq(QuoteRequest(kUnsubscribe), &quoteRequestId_);
  quoteRegistered_ = false;
}

// If the call fails the flag stays set, so a direct second call would try again; within
// StopHQRequest, ClearRequestState clears it anyway.
void CSuperHandicapStockController::UnOrderQueueRequest() {
  if (!orderQueueRegistered_) return;
  if (!data_center::net::HQ_RegOrderQueue(OrderQueueRequest(kUnsubscribe), &orderQueueRequestId_)) return;
  orderQueueRegistered_ = false;
  fw::log::LogInfo(L"[SuperHandicapStockController] UnOrderQueueRequest setcode[%u], code[%s]...",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_));
}

// Keeps its flag on failure, just as UnOrderQueueRequest does.
void CSuperHandicapStockController::UnTransDataRequest() {
  if (!transRegistered_) return;
  if (!data_center::net::HQ_RegTransData(TransRequest(kUnsubscribe), &transRequestId_)) return;
  transRegistered_ = false;
  fw::log::LogInfo(L"[SuperHandicapStockController] UnTransDataRequest setcode[%u], code[%s]...",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_));
}

// Ends the three subscriptions, then drops the local state, then releases the feed's parts. The
// order matters: the unsubscribing methods return at once when their flag is false, so clearing
// the state first would leave the subscriptions running.
void CSuperHandicapStockController::StopHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  UnStockHqRequest();
  UnOrderQueueRequest();
  UnTransDataRequest();
  ClearRequestState();
  feed().quotes().Release();
  feed().order_queue().Release();
  feed().transactions().Release();
  feed().link().Released();
}

// Forgets what was asked and received without sending anything, which is why it also serves as the
// link's forget hook.
void CSuperHandicapStockController::ClearRequestState() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  quoteRegistered_ = orderQueueRegistered_ = transRegistered_ = false;
  quoteRequestId_ = orderQueueRequestId_ = transRequestId_ = 0;
  // A query whose answer will not come any more would otherwise block ReqTickData, which refuses
  // while one is pending.
  tickQueryPending_ = false;
  transMissing_ = 0;
  ticks_.clear();
  transactions_.clear();
  transPagingAllowed_ = true;
  // What traded while the requests were stopped is not one tick.
  ForgetLastQuote();
}

// Returns true just when a query went out. False means that one is already pending, that every
// tick is held, or that the send failed.
bool CSuperHandicapStockController::ReqTickData(bool earlier) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (tickQueryPending_) return false;
  tickRequestId_ = 0;
  const int32_t held = static_cast<int32_t>(ticks_.size());
  int32_t count = kFirstTickCount;
  if (earlier) {
    count = kEarlierTickPage;
    // Near the end the page shrinks to what is left; with 300 ticks held of 300 in total, count
    // becomes 0 and the query is skipped. A total of 0 is treated as unknown and does not limit
    // the page.
    if (tickTotal_ > 0 && held + kEarlierTickPage > tickTotal_) count = tickTotal_ - held;
  }
  // The count serves this check alone and is not part of the request.
  if (count <= 0) {
    fw::log::LogWarning(
        L"[SuperHandicapStockController] 该股票所有分笔成交数目已请求，总数目为[%d]，股票信息为.. setcode[%d], "
        L"code[%s], name[%s].",
        tickTotal_, setcode_, AnsiToWide(code_), name_);
    return false;
  }
  // The query brings the whole day: it names the security only.
  structs::GetTickData_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.shtFlag = kL2TickQueryFlag;
  const bool sent = feed().ticks().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetTickData(request, &tickRequestId_);
    *id = tickRequestId_;
    return ok;
  });
  if (!sent) {
    fw::log::LogError(
        L"[SuperHandicapStockController] 请求成交明细数据失败，调用接口为HQ_GetTickData，股票信息为.. setcode[%d], "
        L"code[%s], name[%s].",
        setcode_, AnsiToWide(code_), name_);
    return false;
  }
  // Only a query that went out has an answer to wait for.
  tickQueryPending_ = true;
  return true;
}

// Asks for the page of transactions before those held. It is refused in states 2 and 3, while an
// earlier page is still awaited, and when nothing is missing.
bool CSuperHandicapStockController::ReqEarlierTransData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (marketStatus_ == 2 || marketStatus_ == 3 || !transPagingAllowed_ || transMissing_ <= 0) return false;
  structs::RegTransData_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.iStart = 0;
  request.iNum = kEarlierTransPage;
  request.iMode = 0;
  request.ePushFlag = structs::kPushGet;
  request.iExtra = transMissing_;
  const bool sent = feed().transactions().Ask([&](int32_t* id) {
    const bool ok = data_center::net::HQ_RegTransData(request, &earlierTransRequestId_);
    *id = earlierTransRequestId_;
    return ok;
  });
  if (!sent) return false;
  // Closed until RegTransDataHandleData has put the page in place or ClearRequestState resets it;
  // two requests in between would carry the same position and bring the same page twice.
  transPagingAllowed_ = false;
  return true;
}

void CSuperHandicapStockController::OnGetTickDataCallback(const structs::GetTickData_ans& answer,
                                                          const structs::GetTickData_req& request,
                                                          const structs::ResultMsg& result) {
  // The tick answer carries no request id: a query's answer is known by its security and flag.
  if (result.code != 0 || request.shtFlag != kL2TickQueryFlag) return;
  // A late answer for a security that is no longer bound is dropped here.
  if (request.market != setcode_ || request.code != code_) return;
  fw::log::LogInfo(
      L"[SuperHandicapStockController] OnGetTickDataCallback setcode[%u], code[%s]. 通过发送请求返回的tick数据, "
      L"大小为[%d]",
      static_cast<uint32_t>(setcode_), AnsiToWide(code_), static_cast<int>(answer.vTicks.size()));
  // Cleared ahead of the duplicate check, so that an answer dropped as a repeat also allows the
  // next query.
  tickQueryPending_ = false;
  const auto& got = answer.vTicks;
  // An answer of the same size whose first or last time matches is taken as the list already held.
  // A non-empty answer of equal size proves that ticks_ is not empty, so front() and back() are
  // valid.
  if (!got.empty() && got.size() == ticks_.size() &&
      (got.front().iTime == ticks_.front().iTime || got.back().iTime == ticks_.back().iTime)) {
    return;
  }
  tickTotal_ = answer.iCount;
  Level2TickList merged = got;
  merged.insert(merged.end(), ticks_.begin(), ticks_.end());
  ticks_.swap(merged);
  if (handler_) handler_->PushTickData(ticks_);
}

// Finds the bound security in the answer, shows its quote and then, depending on the market
// status, extends the tick list. Quotes for other securities are ignored, as is whatever arrives
// once the subscription is flagged off.
void CSuperHandicapStockController::OnHqInfoCallback(const structs::RegStockHq_ans& answer,
                                                     const structs::RegStockHq_req&,
                                                     const structs::ResultMsg& result) {
  if (result.code != 0 || !quoteRegistered_) return;
  const structs::HStockHq* quote = nullptr;
  for (const structs::HStockHq& item : answer) {
    if (item.shtMarket == setcode_ && item.sCode == code_) {
      quote = &item;
      break;
    }
  }
  if (!quote) return;
  if (handler_) {
    handler_->PushHQInfo(*quote);
    // PushHQInfo has just filled fields that stay blank in these two states, so the panel is told
    // the status again to clear them.
    if (marketStatus_ == 2 || marketStatus_ == 3) handler_->OnMarketStatusChanged(marketStatus_);
  }
  switch (marketStatus_) {
    case 1:
      // In this state a tick is added only when the quote's minute differs from that of the last
      // tick, and only to a list that already has one.
      if (!ticks_.empty() && ticks_.back().shtMinute != quote->depth.iMinute) AppendQuoteTick(*quote);
      break;
    case 3:
    case 4:
      // These two states add a tick to an empty list and leave a filled one alone.
      if (ticks_.empty()) AppendQuoteTick(*quote);
      if (quote->lVolume > 0) {
        fw::log::LogInfo(
            L"[SuperHandicapStockController] OnHqInfoCallback 状态[%d]时来了一笔分笔数据, 时间为[%d], 成交量为[%d], "
            L"成交价为[%f]",
            marketStatus_, quote->depth.iMinute, static_cast<int>(quote->lVolume), quote->dNowPrice);
      }
      break;
    case 5:
    case 6:
    case 8:
    case 20:
      // With an empty list the day's ticks are queried instead of starting from this quote. Quotes
      // that arrive during the wait do not send a second query, since ReqTickData refuses while
      // one is pending.
      if (ticks_.empty()) {
        fw::log::LogInfo(
            L"[SuperHandicapStockController] OnHqInfoCallback setcode[%u], code[%s]. "
            L"行情回来了，但是tick_data_vec_为空，此时的交易状态为[%d]",
            static_cast<uint32_t>(setcode_), AnsiToWide(code_), marketStatus_);
        ReqTickData(false);
      } else {
        AppendQuoteTick(*quote);
      }
      break;
    default:
      break;
  }
  // Stored after the switch, because AppendQuoteTick subtracts the previous quote's volume; stored
  // earlier, the difference would be zero every time.
  lastQuote_ = *quote;
  hasLastQuote_ = true;
}

// Derives one tick from two successive quotes. The quote carries the volume traded so far, so the
// tick's volume is the difference: 12000 before and 12350 now give 350. Whatever lacks a usable
// price, time, volume or order book adds nothing.
void CSuperHandicapStockController::AppendQuoteTick(const structs::HStockHq& quote) {
  // Without a quote since the binding or the last reset there is no traded volume to show.
  if (!hasLastQuote_) return;
  const auto& depth = quote.depth;
  // Both sides must be present, as the best bid and ask are read with front() below.
  if (depth.vBuyp.empty() || depth.vSellp.empty() || quote.sCode != lastQuote_.sCode) return;
  if (depth.iMinute <= 0 && depth.iTime <= 0) return;
  // Written as a negation so that a price that is not a number is refused together with zero and
  // negative ones.
  if (!(quote.dNowPrice > 0) || quote.dNowPrice == kL2InvalidPrice) return;
  if (quote.lVolume == kL2InvalidVolume || lastQuote_.lVolume == kL2InvalidVolume) return;
  const int64_t volume = quote.lVolume - lastQuote_.lVolume;
  // A total that went down gives no tick; an unchanged one passes and adds a tick of volume 0.
  if (volume < 0) return;
  // A large volume is just logged; the tick is still added.
  if (volume > kL2LargeTickVolume) {
    fw::log::LogWarning(
        L"[SuperHandicapStockController] 分笔成交数量太大了，打个日志记录下, 上一次行情成交量为[%d], "
        L"当前行情成交量为[%d], 当前时间为[%d], 当前价格为[%d]",
        static_cast<int>(lastQuote_.lVolume), static_cast<int>(quote.lVolume), depth.iMinute,
        static_cast<int>(quote.dNowPrice));
  }
  structs::TickItem tick;
  tick.shtMarket = quote.shtMarket;
  tick.sCode = quote.sCode;
  tick.shtMinute = static_cast<int16_t>(depth.iMinute);
  // The service's ticks carry HHMMSSmmm.
  tick.iTime = depth.iTime * 1000;
  tick.dPrice = quote.dNowPrice;
  tick.lVolume = volume;
  const double bid = depth.vBuyp.front();
  const double ask = depth.vSellp.front();
  // The best prices decide first: at or below the bid gives -1, at or above the ask gives 1.
  // Between them the last quote's price decides: with bid 10.00, ask 10.02, price 10.01 and last
  // price 10.00 the flag is 1, and with an equal last price it is 0. Without the test for ask > 0,
  // an ask of 0 would turn nearly every price into a 1.
  if (bid >= quote.dNowPrice && bid > 0) tick.shtFlag = -1;
  else if (quote.dNowPrice >= ask && ask > 0) tick.shtFlag = 1;
  else if (quote.dNowPrice < lastQuote_.dNowPrice) tick.shtFlag = -1;
  else if (quote.dNowPrice > lastQuote_.dNowPrice) tick.shtFlag = 1;
  else tick.shtFlag = 0;
  ticks_.push_back(tick);
  // Grows with the list, so the number of ticks still missing that ReqTickData works out does not
  // change.
  ++tickTotal_;
  if (handler_) handler_->PushTickData(ticks_);
}

// Answers are matched by request id, so one that belongs to an older registration is not shown.
void CSuperHandicapStockController::OnOrderQueueCallback(const structs::RegOrderQueue_ans& answer,
                                                         const structs::RegOrderQueue_req&,
                                                         const structs::ResultMsg& result) {
  if (result.code != 0 || result.nReqId != orderQueueRequestId_ || !handler_) return;
  handler_->PushOrderQueue(answer);
}

// Takes the answers of two requests and tells them apart by id: the subscription's go to the end
// of the list, an earlier page to its front, which keeps the list in order of time. An id of 0
// means no such request and matches nothing.
void CSuperHandicapStockController::RegTransDataHandleData(const structs::RegTransData_ans& answer,
                                                           const structs::RegTransData_req&,
                                                           const structs::ResultMsg& result) {
  if (result.code != 0 || !handler_) return;
  const int32_t count = static_cast<int32_t>(answer.vTrans.size());
  if (result.nReqId == transRequestId_ && transRequestId_ != 0) {
    if (transactions_.empty()) {
      fw::log::LogInfo(L"[SuperHandicapStockController] RegTransDataHandleData setcode[%u], code[%s]. 第一笔逐笔数据到来[%d]...",
                       static_cast<uint32_t>(setcode_), AnsiToWide(code_), count);
    }
    transactions_.insert(transactions_.end(), answer.vTrans.begin(), answer.vTrans.end());
    // Pushes leave the count alone, as they add new transactions at the end. For the first answer,
    // iFirst 500 with 100 items leaves 400 missing, which ReqEarlierTransData sends as iExtra.
    if (result.iVersion != data_center::requst::kAnswerKindPush) transMissing_ = answer.iFirst - count;
  } else if (result.nReqId == earlierTransRequestId_ && earlierTransRequestId_ != 0) {
    transactions_.insert(transactions_.begin(), answer.vTrans.begin(), answer.vTrans.end());
    transPagingAllowed_ = true;
    transMissing_ = answer.iFirst - count;
  } else {
    return;
  }
  handler_->PushTransactions(transactions_, -1);
}

// The answer serves as a signal only; the clock itself is read from the store for the bound
// security.
void CSuperHandicapStockController::OnCPTMinCallback(const structs::RegCPTMin_ans&, const structs::RegCPTMin_req&,
                                                     const structs::ResultMsg&) {
  if (!handler_) return;
  data_center::CPTMinInfo previous;
  data_center::CPTMinInfo current;
  CPTDBEngine::GetInstance()->GetCPTMin(static_cast<int16_t>(setcode_), previous, current);
  Level2MarketClock clock;
  clock.date = static_cast<int32_t>(current.dwTradeSequence);
  const int32_t hhmmss = static_cast<int32_t>(current.dwTradeTime);
  // Turns HHMMSS into minutes since midnight: 93015 / 10000 is 9, times 60 is 540, and 93015 / 100
  // % 100 is 30, together 570.
  clock.minute = hhmmss / 10000 * 60 + hhmmss / 100 % 100;
  handler_->PushCPTMin(clock);
}

// One answer can list several market types; the entry for this security's type is used and ends
// the loop.
void CSuperHandicapStockController::OnMarketStatusCallback(const structs::RegMarketStatus_ans& answer,
                                                           const structs::RegMarketStatus_req& request,
                                                           const structs::ResultMsg& result) {
  if (result.code != 0) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    if (type != marketStatusType_) continue;
    if (!handler_) return;
    // Logged before the assignment, so that the line shows both the old and the new status.
    fw::log::LogInfo(L"[SuperHandicapStockController] 市场[%d]的交易状态由[%d]转换为[%d].", request.market,
                     marketStatus_, status);
    marketStatus_ = status;
    handler_->OnMarketStatusChanged(marketStatus_);
    return;
  }
}

// Any code table answer leads to a lookup of the bound security; the panel hears of it only when
// the name found differs from name_.
void CSuperHandicapStockController::OnRegCodesCallBack(const structs::RegCodes_ans&, const structs::RegCodes_req&,
                                                       const structs::ResultMsg& result) {
  if (result.code != 0 || !handler_) return;
  data_center::MarketCodeInfo info;
  if (!CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(setcode_), code_, info)) return;
  const std::wstring name = AnsiToWide(info.sName);
  if (name == name_) return;
  handler_->UpdateStockName(name);
  fw::log::LogInfo(
      L"[SuperHandicapStockController] OnRegCodesCallBack setcode[%u], code[%s]. 股票名称有更新，原先的名称为[%s], "
      L"现在的名称为[%s]",
      static_cast<uint32_t>(setcode_), AnsiToWide(code_), name_, name);
}
