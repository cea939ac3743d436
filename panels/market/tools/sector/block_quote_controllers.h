// The controllers of the sector heat map and the sector index pages: each keeps the full-market
// quotes flowing while its page is shown and calls its page's handler after each push. The two
// differ only in their handler and in the class name of their log line.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "panels/market/tools/sector/full_market_quote_flow.h"

// The page's side: new full-market quotes are in the store.
class IHqHeatMapHanlder {
 public:
  virtual ~IHqHeatMapHanlder() = default;
  virtual void OnHqDataUpdate() = 0;
};
class IHqBlockZhishuHanlder {
 public:
  virtual ~IHqBlockZhishuHanlder() = default;
  virtual void OnHqDataUpdate() = 0;
};

namespace sector_tools {

template <class Handler>
class BlockQuoteController {
 public:
  explicit BlockQuoteController(const char* owner) : flow_(owner, [this] {
    if (handler_) handler_->OnHqDataUpdate();
  }) {}
  BlockQuoteController(const BlockQuoteController&) = delete;
  BlockQuoteController& operator=(const BlockQuoteController&) = delete;

  // Not owned; null until the page's controls exist.
  void SetHandler(Handler* handler) { handler_ = handler; }
  // While shown: registers the three groups once (now, or when the link comes up).
  void Start() { flow_.Start(); }
  // Hidden: releases what it registered, once.
  void Stop() { flow_.Stop(); }
  bool registered(int32_t type) const { return flow_.registered(type); }

 private:
  Handler* handler_ = nullptr;
  FullMarketQuoteFlow flow_;
};

}  // namespace sector_tools

class MarketBlockHeatMapController : public sector_tools::BlockQuoteController<IHqHeatMapHanlder> {
 public:
  MarketBlockHeatMapController() : BlockQuoteController("MarketBlockHeatMapController") {}
};

class MarketBlockZhishuController : public sector_tools::BlockQuoteController<IHqBlockZhishuHanlder> {
 public:
  MarketBlockZhishuController() : BlockQuoteController("MarketBlockZhishuController") {}
};
