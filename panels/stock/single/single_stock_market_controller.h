// CSingleStockMarketController: the single-stock panel's link to the quote service. It turns
// the panel's security into requests (the quote subscription, ten days of money flow, the day's
// ticks), listens to the data-center hub for the answers, keeps those of its security and
// hands them to the panel's ISingleStockHanlder. It never touches a control, and the panel
// never calls the quote service itself.
//
// Answers are taken only for the controller's security: by market and code, a zero result
// code, and, for the money-flow days, the id of the last request. The stock-watching event feed
// (9, "888001"), requested elsewhere, is kept for its A-share records. Every answer comes through
// the controller's SecurityFeed, whose one reconnect rule decides when it asks again: after
// the link comes back a visible panel subscribes again (a level-2 account after its level-2
// login); a hidden one waits for its next bind or refresh.
//
// Thread safety: UI thread only (the adapter emits every answer there).
#pragma once

#include <cstdint>
#include <string>

#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/tick_records.h"
#include "panels/stock/detail_host/detail_market_controller_base.h"
#include "panels/stock/single/single_stock_handler.h"
#include "platform/threading/thread_checker.h"

class CSingleStockMarketController : public CDetailMarketControllerBase {
 public:
  // The two option numbers of the full single-stock quote subscription.
  static constexpr int32_t kQuoteData = 15;
  static constexpr int32_t kQuoteEnv = 0;
  static constexpr int32_t kMoneyFlowDays = 10;
  static constexpr int32_t kSubscribe = 1;
  static constexpr int32_t kUnsubscribe = 2;

  CSingleStockMarketController();
  ~CSingleStockMarketController();
  CSingleStockMarketController(const CSingleStockMarketController&) = delete;
  CSingleStockMarketController& operator=(const CSingleStockMarketController&) = delete;

  // Not owned; the panel sets it at every bind.
  void SetListener(ISingleStockHanlder* listener) { listener_ = listener; }
  ISingleStockHanlder* GetListener() const { return listener_; }

  // While connected: pushes the market's trading status, subscribes the quote (once) and asks
  // for the money-flow days. Disconnected: one error line, nothing sent.
  void DoHQRequest();
  // Releases the subscription when there is one.
  void StopHQRequest();
  bool RequestTickData();
  void RequestMFlowByDay();
  // Forgets the subscription, the ticks and the events; the security and listener stay.
  void ResetRequests();

  bool IsSubscribed() const { return subscribed_; }
  // The ids the quote service gave the last requests (0 before and after a failed one).
  int32_t GetQuoteRequestId() const { return quoteRequestId_; }
  int32_t GetTickRequestId() const { return tickRequestId_; }
  int32_t GetDayFlowRequestId() const { return dayFlowRequestId_; }
  int32_t GetTradingStatus() const { return tradingStatus_; }
  const TickRecordMap& GetTicks() const { return ticks_; }
  const TickRecordMap& GetWatchingEvents() const { return watchingEvents_; }

 private:
  void SubscribeQuote();
  // The quote registration of the security with |pushFlag|.
  data_center::structs::RegStockHq_req QuoteRequest(int32_t pushFlag) const;
  void OnRegStockHqCallback(const data_center::structs::RegStockHq_ans& answer,
                            const data_center::structs::RegStockHq_req& request,
                            const data_center::structs::ResultMsg& result);
  void OnGetTickDataCallback(const data_center::structs::GetTickData_ans& answer,
                             const data_center::structs::GetTickData_req& request,
                             const data_center::structs::ResultMsg& result);
  void OnGetStockMFlowCallback(const data_center::structs::GetStockMFlow_ans& answer,
                               const data_center::structs::GetStockMFlow_req& request,
                               const data_center::structs::ResultMsg& result);
  void OnGetStockMFlowByDayCallback(const data_center::structs::GetStockMFlowByDay_ans& answer,
                                    const data_center::structs::GetStockMFlowByDay_req& request,
                                    const data_center::structs::ResultMsg& result);
  // Every link status, before the feed acts on it: the log lines and the panel's notice.
  void OnNetStatusChangedCallback(int32_t code);
  // After a "connected" while the panel shows: the trading status again and the panel's notice.
  void OnLinkBack();
  void OnRegCPTMinCallback(const data_center::structs::RegCPTMin_ans& answer,
                           const data_center::structs::RegCPTMin_req& request,
                           const data_center::structs::ResultMsg& result);
  void OnRegMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& answer,
                                 const data_center::structs::RegMarketStatus_req& request,
                                 const data_center::structs::ResultMsg& result);
  void OnRegCodesCallBack(const data_center::structs::RegCodes_ans& answer,
                          const data_center::structs::RegCodes_req& request,
                          const data_center::structs::ResultMsg& result);
  bool IsOwn(int32_t setcode, const std::string& code) const { return setcode == setcode_ && code == code_; }

  ISingleStockHanlder* listener_ = nullptr;
  int32_t quoteRequestId_ = 0;
  bool subscribed_ = false;
  int32_t tickRequestId_ = 0;
  int32_t dayFlowRequestId_ = 0;
  int32_t tradingStatus_ = 0;
  TickRecordMap ticks_;
  TickRecordMap watchingEvents_;
  platform::ThreadChecker threadChecker_;
};
