// MarketBlockTrendController: the sector trend page's quotes. While the page is shown it keeps
// the full-market quotes flowing (as the heat map's controller does) and the live quotes of the
// five style indexes that head the page, and hands both to the page's handler.
//
// Both ride on the subscription kit's feeds: after a reconnect a shown page asks again once, a
// hidden one at its next start.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/tools/sector/full_market_quote_flow.h"
#include "ui/grid_models/grid_quote_feed.h"

class IHqBlockTrendHanlder {
 public:
  virtual ~IHqBlockTrendHanlder() = default;
  // New full-market quotes are in the store.
  virtual void OnAllMarketQuote() = 0;
  // Fresh quotes of style indexes, in the answer's order.
  virtual void OnStyleIndexQuotes(const std::vector<data_center::structs::HStockHq>& quotes) = 0;
};

class MarketBlockTrendController {
 public:
  // The style indexes' registration: the quote kind 1 of request kind 11.
  static constexpr int32_t kStyleQuoteKind = 1;
  static constexpr int32_t kStyleRequestKind = 11;

  MarketBlockTrendController();
  MarketBlockTrendController(const MarketBlockTrendController&) = delete;
  MarketBlockTrendController& operator=(const MarketBlockTrendController&) = delete;

  // The five style indexes in the page's order.
  static const std::vector<data_center::structs::StkInfo>& StyleIndexes();
  // Whether (market, code) is one of them: each code counts on its own market only.
  static bool IsStyleIndex(int32_t market, const std::string& code);

  // Not owned; null until the page's controls exist.
  void SetHandler(IHqBlockTrendHanlder* handler) { handler_ = handler; }
  void Start();
  void Stop();
  bool registered(int32_t type) const { return flow_.registered(type); }
  bool style_registered() const { return styles_.registered(); }

 private:
  void OnStyleAnswer(const grid_models::StockHqFeed::Answer& answer, const data_center::structs::ResultMsg& result);

  IHqBlockTrendHanlder* handler_ = nullptr;
  sector_tools::FullMarketQuoteFlow flow_;
  grid_models::StockHqFeed styles_;
};
