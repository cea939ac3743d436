// ISingleStockHanlder ("ISingleStockHanlder"): the single-stock detail panel as its market
// controller and its host see it. The controller feeds it the answers of its security (quote
// pushes, ticks, money flow, market clock and status, name and price-limit changes, the net
// state); the host asks it for a view when a list opened the stock with a key (stock
// information, trade details, intraday chart) or with a chart period.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data_center/structs/carried_answer_records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

// Ticks of a day by their serial number.
using TickRecordMap = std::map<int32_t, data_center::structs::TickItem>;

class ISingleStockHanlder {
 public:
  // --- From the market controller.
  virtual void PushHQInfo(const data_center::structs::HStockHq& quote) = 0;
  virtual void PushTickData(const TickRecordMap& ticks) = 0;
  // The A-share records of the stock-watching event feed.
  virtual void PushWatchingEvents(const TickRecordMap& events) = 0;
  // --- The panel's own: true subscribes its security, false stops and forgets the requests.
  virtual void EnableQuoteRequests(bool enable) = 0;
  virtual void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) = 0;
  virtual void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) = 0;
  // --- From the host and the panel.
  virtual void SyncPeriodOption() = 0;
  // A list asked for the stock information (F10), the trade details (F1) or the intraday
  // chart (opened with Enter).
  virtual void SelectStockInfoOption() = 0;
  virtual void SelectTradeDetailsOption() = 0;
  virtual void ResetPeriodOption() = 0;
  // --- From the market controller.
  virtual void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) = 0;
  virtual void OnNetStatusChanged(bool connected) = 0;
  virtual bool IsPanelVisible() const = 0;
  virtual void UpdateStockName(const std::wstring& name) = 0;
  // The day's price limits; 7654321 when missing.
  virtual void UpdateLimitPrices(double upper, double lower) = 0;
  virtual void OnMarketStatusChanged(int32_t status) = 0;
  // --- From the host: show a chart period.
  virtual void SelectPeriodOption(uint16_t period) = 0;
  // --- The panel's level-2 requests.
  virtual void PushOrderQueue(const data_center::structs::RegOrderQueue_ans& queue) = 0;
  virtual void PushTransactions(const data_center::structs::RegTransData_ans& transactions) = 0;
  // The chart period code shown.
  virtual uint16_t GetPeriod() = 0;

 protected:
  ~ISingleStockHanlder() = default;
};
