// CMarketThmrController: the live quote of the one sector (a security of market 8) that the
// sector star chart page has selected. It holds one quote subscription for that sector, hands
// each fresh quote of it to the page's IThmrHandle and follows the trading status of the
// sector's market. The page owns one, names the sector on every selection (SetBlockCode) and
// starts and stops it with its visibility.
//
// A selection subscribes at once, shown or hidden: the subscription then lasts until the page
// is next hidden. An empty code (a day without sectors) only releases the old sector.
//
// Reconnects follow the subscription kit's one rule: any status but "connected" (also
// "connecting": a dial may replace a live link) forgets the subscription, since the new link
// carries none of the old one's; a shown page subscribes again when the link is back, a hidden
// one at its next start.
//
// Thread safety: UI thread only (the adapter emits every answer there), checked in debug builds.
#pragma once

#include <cstdint>
#include <string>

#include "panels/market/picking/feeds/thmr_handle.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/link_rule.h"
#include "shell/ui_data/subscription.h"

class CMarketThmrController {
 public:
  // The sectors' market, and their quote's registration: subtype (eStockHqData) 0 of kind
  // (eStockDataEnv) 12.
  static constexpr int16_t kSectorMarket = 8;
  static constexpr int32_t kQuoteSubtype = 0;
  static constexpr int32_t kQuoteKind = 12;

  CMarketThmrController();
  virtual ~CMarketThmrController();
  CMarketThmrController(const CMarketThmrController&) = delete;
  CMarketThmrController& operator=(const CMarketThmrController&) = delete;

  // Not owned; the page sets it once it has found its controls.
  void SetHandler(IThmrHandle* handler) { handler_ = handler; }

  // Makes |code| of market 8 the sector: releases the old one, reads the new one's trading
  // status and subscribes it (nothing for an empty code). The code already set does nothing.
  void SetBlockCode(const std::string& code);
  // Subscribes the sector when connected and not yet subscribed; disconnected: one error line.
  virtual void DoHqDataRequest();
  // Releases the subscription when there is one.
  virtual void StopHqDataRequest();

  const std::string& code() const { return code_; }
  bool IsRegistered() const { return registered_; }
  int32_t GetRequestId() const { return reqId_; }
  // The last known trading status of the sector's market.
  int32_t GetStatus() const { return status_; }

 private:
  data_center::structs::RegStockHq_req QuoteRequest(int32_t pushFlag) const;
  void RegBlockHq();
  void UnRegBlockHq();
  void OnRegStockHqCallback(const data_center::structs::RegStockHq_ans& answer,
                            const data_center::structs::RegStockHq_req& request,
                            const data_center::structs::ResultMsg& result);
  void OnRegMarketStatusCallback(const data_center::structs::RegMarketStatus_ans& answer,
                                 const data_center::structs::RegMarketStatus_req& request,
                                 const data_center::structs::ResultMsg& result);

  int16_t market_ = 0;
  std::string code_;
  // Matches no status type until a sector is set.
  int32_t statusType_ = -1;
  IThmrHandle* handler_ = nullptr;
  int32_t reqId_ = 0;
  bool registered_ = false;
  int32_t status_ = 0;
  platform::ThreadChecker threadChecker_;
  // Before the subscriptions, which join it and must leave it first.
  ui_data::LinkRule link_;
  ui_data::Subscription<data_center::answers::StockHq> quotes_;
  ui_data::Subscription<data_center::answers::RegStatus> statuses_;
};
