// CMarketHsToolPoineerStrategyController: the market heat and market state of a strategy page.
// It subscribes the market-breadth statistics "888002" of market 9 (the heat is the share of
// rising securities) and asks the quote server for the market state of the CSI 300 ("000300" of
// market 1) at every start, and forwards the answers to the page's handler, which does the
// arithmetic and the display. Each page owns one (the pioneer page, the mass-selection page).
//
// The handler gets every successful quote answer while the subscription is held, whoever's
// registration brought it, and every market-state answer, whichever controller asked.
//
// Reconnects follow the subscription kit's one rule: any status but "connected" (also
// "connecting": a dial may replace a live link) forgets the subscription, since the new link
// carries none of the old one's; a shown page starts again when the link is back, a hidden one
// at its next Start.
//
// Thread safety: UI thread only (the adapter emits every answer there), checked in debug builds.
#pragma once

#include <cstdint>

#include "panels/market/picking/feeds/hs_tool_poineer_strategy_handle.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"

class CMarketHsToolPoineerStrategyController {
 public:
  // The statistics security and its registration: subtype (eStockHqData) 0 of kind
  // (eStockDataEnv) 9, quote type 170.
  static constexpr int16_t kStatisticsMarket = 9;
  static constexpr const char* kBreadthCode = "888002";
  static constexpr int32_t kQuoteSubtype = 0;
  static constexpr int32_t kQuoteKind = 9;
  // The security whose market state the quote server computes.
  static constexpr int16_t kStateMarket = 1;
  static constexpr const char* kStateCode = "000300";

  CMarketHsToolPoineerStrategyController();
  virtual ~CMarketHsToolPoineerStrategyController();
  CMarketHsToolPoineerStrategyController(const CMarketHsToolPoineerStrategyController&) = delete;
  CMarketHsToolPoineerStrategyController& operator=(const CMarketHsToolPoineerStrategyController&) = delete;

  // Not owned; the page sets it right after making the controller.
  void SetHandle(IHsToolPoineerStrategyHandle* handle) { handle_ = handle; }

  // Subscribes "888002" when connected and not yet subscribed, then asks for the market state
  // (always, connected or not).
  virtual void Start();
  // Drops the subscription when there is one; nothing otherwise.
  virtual void Stop();

  bool IsRegistered() const { return registered_; }
  int32_t GetRequestId() const { return requestId_; }

 private:
  data_center::structs::RegStockHq_req BreadthRequest(int32_t pushFlag) const;
  void DoIndexRequest();
  void OnRegStockHq(const data_center::structs::RegStockHq_ans& answer,
                    const data_center::structs::RegStockHq_req& request,
                    const data_center::structs::ResultMsg& result);
  void OnGetMarketNMX(const data_center::structs::GetMarketNMX_ans& answer,
                      const data_center::structs::GetMarketNMX_req& request,
                      const data_center::structs::ResultMsg& result);

  IHsToolPoineerStrategyHandle* handle_ = nullptr;
  int32_t requestId_ = 0;
  bool registered_ = false;
  platform::ThreadChecker threadChecker_;
  // Before the subscriptions, which join it and must leave it first.
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::StockHq> quotes_;
  ui_data::Subscription<data_center::answers::Nmx> states_;
};
