// ISuperHandicapStockHanlder ("ISuperHandicapStockHanlder"): the level-2 handicap window's
// panel as its market controller sees it. The controller hands it the bound security's quote,
// its tick list, order queue and transactions, the market clock and status and a new name, and
// asks whether the panel is shown; the panel's own visibility switches the requests.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/level2_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

// The market clock as the header shows it.
struct Level2MarketClock {
  int32_t date = 0;    // trading date, yyyymmdd
  int32_t minute = 0;  // minute of the day
};

using Level2TickList = std::vector<data_center::structs::TickItem>;
using Level2TransList = std::vector<data_center::structs::TransDataItem>;

class ISuperHandicapStockHanlder {
 public:
  virtual void PushHQInfo(const data_center::structs::HStockHq& quote) = 0;
  // The held ticks, oldest first.
  virtual void PushTickData(const Level2TickList& ticks) = 0;
  // True subscribes the bound security; false releases it and forgets the request state.
  virtual void EnableQuoteRequests(bool enable) = 0;
  virtual void PushCPTMin(const Level2MarketClock& clock) = 0;
  virtual void OnNetStatusChanged(int status) = 0;
  virtual bool IsPanelVisible() = 0;
  virtual void UpdateStockName(const std::wstring& name) = 0;
  virtual void OnMarketStatusChanged(const int& status) = 0;
  virtual void PushOrderQueue(const std::vector<data_center::structs::OrderQueueItem>& queue) = 0;
  // The held transactions, oldest first; |first| -1 shows the newest.
  virtual void PushTransactions(const Level2TransList& transactions, int first) = 0;

 protected:
  ~ISuperHandicapStockHanlder() = default;
};
