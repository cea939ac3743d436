// MarketHuShenToolTrendAnalysisController: the two statistics quotes of the market-trend page,
// "888002" (market breadth) and "888003" (new highs and lows, MA5 crossings) of market 9. It
// subscribes them while its page is shown and hands every record of either code to the page,
// whoever's subscription brought it (the overall board holds "888002" too).
//
// The quote service counts registrations per security, so the controller must release exactly
// what it took: each code is one subscription of the subscription kit, Start registers only a
// code it does not hold and Stop releases only a code it holds, however often the page starts
// it (every show, every main-window restore, move or resize).
//
// Reconnects follow the kit's one rule: any status but "connected" forgets both subscriptions
// (the new link carries none of the old one's); a started controller registers again when the
// link is back, a stopped one only at its next Start.
//
// The free functions send the registrations themselves and return whether the request went
// out; the overall board's controller calls the "888002" pair as well.
//
// Thread safety: UI thread only (the adapter emits every answer there), checked in debug builds.
#pragma once

#include <cstdint>

#include "data_center/structs/quote_push_records.h"
#include "panels/market/picking/feeds/tool_trend_analysis_handler.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"

bool RegUpDownStatHq();
bool UnregUpDownStatHq();
bool RegBreakStatHq();
bool UnregBreakStatHq();

// Hands each record of "888002" and "888003" of market 9 in |answer| to |handler|, in order.
void HandStatisticsRecords(const data_center::structs::RegStockHq_ans& answer, IToolTrendAnalysisHanlder& handler);

class MarketHuShenToolTrendAnalysisController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The statistics securities and their registration: subtype (eStockHqData) 0 of kind
  // (eStockDataEnv) 9.
  static constexpr int16_t kStatisticsMarket = 9;
  static constexpr const char* kUpDownCode = "888002";
  static constexpr const char* kBreakCode = "888003";
  static constexpr int32_t kQuoteSubtype = 0;
  static constexpr int32_t kQuoteKind = 9;

  MarketHuShenToolTrendAnalysisController();
  ~MarketHuShenToolTrendAnalysisController() override;
  MarketHuShenToolTrendAnalysisController(const MarketHuShenToolTrendAnalysisController&) = delete;
  MarketHuShenToolTrendAnalysisController& operator=(const MarketHuShenToolTrendAnalysisController&) = delete;

  // Subscribes each code not held yet; while the link is down, when it comes back.
  virtual void Start();
  // Releases each code held; destruction sends nothing.
  virtual void Stop();

  // Not owned; null hands nothing on.
  void SetHandler(IToolTrendAnalysisHanlder* handler) { handler_ = handler; }

  bool HoldsUpDown() const { return upDown_.asked(); }
  bool HoldsBreak() const { return break_.asked(); }

  // Slot of the hub's quote answers: hands each statistics record to the handler, in order.
  void OnRegStockHqAns(const data_center::structs::RegStockHq_ans& answer,
                       const data_center::structs::RegStockHq_req& request,
                       const data_center::structs::ResultMsg& result);

 private:
  IToolTrendAnalysisHanlder* handler_ = nullptr;
  bool started_ = false;
  platform::ThreadChecker threadChecker_;
  // Before the subscriptions, which join it and must leave it first.
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::StockHq> upDown_;
  ui_data::Subscription<data_center::answers::StockHq> break_;
};
