// CSuperHandicapStockController: the level-2 handicap window's link to the quote service. For
// the bound security it subscribes the full quote, the order queue and the tick-by-tick
// transactions, keeps the day's tick list itself (extended by a tick built from every new
// quote while the market trades) and the transactions (extended by pushes at the end and by
// pages of older ones at the front), and hands all of it to the panel's
// ISuperHandicapStockHanlder. It never touches a control.
//
// Ticks built from quotes: a tick is the volume traded between two quotes of the bound
// security, so only a quote that followed another one since the binding or the last reset
// makes one; the first quote after either only becomes the last quote.
//
// Every answer comes through the controller's SecurityFeed, whose one reconnect rule decides
// when it asks again: after the link comes back a level-2 account waits for the level-2 login;
// another account asks at once while the panel shows.
//
// Thread safety: UI thread only (the hub emits every answer there).
#pragma once

#include <cstdint>
#include <string>

#include "data_center/structs/level2_records.h"
#include "panels/stock/detail_host/detail_market_controller_base.h"
#include "panels/stock/level2/super_handicap_stock_handler.h"
#include "platform/threading/thread_checker.h"

class CSuperHandicapStockController : public CDetailMarketControllerBase {
 public:
  static constexpr int32_t kQuoteData = 15;
  static constexpr int32_t kSubscribe = 1;
  static constexpr int32_t kUnsubscribe = 2;
  static constexpr int32_t kFirstTickCount = 40;
  static constexpr int32_t kEarlierTickPage = 100;
  static constexpr int32_t kEarlierTransPage = 1000;

  CSuperHandicapStockController();
  ~CSuperHandicapStockController();
  CSuperHandicapStockController(const CSuperHandicapStockController&) = delete;
  CSuperHandicapStockController& operator=(const CSuperHandicapStockController&) = delete;

  // Not owned; the panel sets it at every bind.
  void SetHandler(ISuperHandicapStockHanlder* handler) { handler_ = handler; }
  ISuperHandicapStockHanlder* GetHandler() const { return handler_; }

  // Binds the security, forgets the last quote and starts the requests.
  void SetStock(int16_t market, const std::wstring& code, const std::wstring& name);
  // While connected: pushes the trading status, asks for the day's ticks and subscribes what
  // is not subscribed yet. Disconnected: one error line, nothing sent.
  void DoHQRequest();
  // Releases the subscriptions and clears the request state.
  void StopHQRequest();
  // One tick query (|earlier|: the page before the held ticks); true when it went out.
  bool ReqTickData(bool earlier);
  // One query for the 1,000 transactions before the held ones; true when it went out.
  bool ReqEarlierTransData();
  // Forgets the subscriptions, the held ticks and transactions and the last quote (its
  // security kept); unsubscribes nothing.
  void ClearRequestState();

  // ---- read by the panel and tests
  bool IsQuoteRegistered() const { return quoteRegistered_; }
  bool IsOrderQueueRegistered() const { return orderQueueRegistered_; }
  bool IsTransRegistered() const { return transRegistered_; }
  bool IsTickQueryPending() const { return tickQueryPending_; }
  bool IsTransPagingAllowed() const { return transPagingAllowed_; }
  int32_t GetMarketStatus() const { return marketStatus_; }
  int32_t GetTickTotal() const { return tickTotal_; }
  int32_t GetTransMissing() const { return transMissing_; }
  int32_t GetQuoteRequestId() const { return quoteRequestId_; }
  int32_t GetOrderQueueRequestId() const { return orderQueueRequestId_; }
  int32_t GetTransRequestId() const { return transRequestId_; }
  int32_t GetEarlierTransRequestId() const { return earlierTransRequestId_; }
  const Level2TickList& GetTicks() const { return ticks_; }
  const Level2TransList& GetTransactions() const { return transactions_; }

 private:
  void DoStockHqRequest();
  void DoOrderQueueRequest();
  void DoTransDataRequest();
  void UnStockHqRequest();
  void UnOrderQueueRequest();
  void UnTransDataRequest();
  data_center::structs::RegStockHq_req QuoteRequest(int32_t pushFlag) const;
  data_center::structs::RegOrderQueue_req OrderQueueRequest(int32_t pushFlag) const;
  data_center::structs::RegTransData_req TransRequest(int32_t pushFlag) const;
  void AppendQuoteTick(const data_center::structs::HStockHq& quote);
  void ForgetLastQuote();
  void ReadMarketStatus();

  void OnHqInfoCallback(const data_center::structs::RegStockHq_ans& answer,
                        const data_center::structs::RegStockHq_req& request,
                        const data_center::structs::ResultMsg& result);
  void OnGetTickDataCallback(const data_center::structs::GetTickData_ans& answer,
                             const data_center::structs::GetTickData_req& request,
                             const data_center::structs::ResultMsg& result);
  void OnCPTMinCallback(const data_center::structs::RegCPTMin_ans& answer,
                        const data_center::structs::RegCPTMin_req& request,
                        const data_center::structs::ResultMsg& result);
  void OnMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& answer,
                              const data_center::structs::RegMarketStatus_req& request,
                              const data_center::structs::ResultMsg& result);
  void OnRegCodesCallBack(const data_center::structs::RegCodes_ans& answer,
                          const data_center::structs::RegCodes_req& request,
                          const data_center::structs::ResultMsg& result);
  void OnOrderQueueCallback(const data_center::structs::RegOrderQueue_ans& answer,
                            const data_center::structs::RegOrderQueue_req& request,
                            const data_center::structs::ResultMsg& result);
  void RegTransDataHandleData(const data_center::structs::RegTransData_ans& answer,
                              const data_center::structs::RegTransData_req& request,
                              const data_center::structs::ResultMsg& result);

  ISuperHandicapStockHanlder* handler_ = nullptr;
  int32_t quoteRequestId_ = 0;
  bool quoteRegistered_ = false;
  int32_t tickRequestId_ = 0;
  int32_t orderQueueRequestId_ = 0;
  bool orderQueueRegistered_ = false;
  int32_t earlierTransRequestId_ = 0;
  int32_t transRequestId_ = 0;
  bool transRegistered_ = false;
  int32_t marketStatus_ = 0;
  Level2TickList ticks_;
  data_center::structs::HStockHq lastQuote_;
  // The last quote came after the binding or the last reset: a tick may be built against it.
  bool hasLastQuote_ = false;
  int32_t tickTotal_ = 0;
  bool tickQueryPending_ = false;
  Level2TransList transactions_;
  int32_t transMissing_ = 0;
  bool transPagingAllowed_ = true;
  platform::ThreadChecker threadChecker_;
};
