// IBlockStockHandle ("IBlockStockHandle"): the block detail panel as its market controller and
// the main panels see it (the main panels find it by that interface name). The controller feeds it the block's quote, ticks, money flow, the
// market clock, trading status and name changes, and asks it which page it shows and whether
// it is visible; the main panels bind it and choose its chart period.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/file_records.h"
#include "data_center/structs/store_answer_records.h"
#include "data_center/structs/tick_records.h"

class IBlockStockHandle {
 public:
  // Binds the chart and the controller to the block and starts its data.
  virtual void UpdateStock(int16_t setcode, const std::wstring& code, const std::wstring& name) = 0;
  virtual void PushHQInfo(const data_center::structs::HStockHq& quote) = 0;
  // Every tick since the last stop, in ascending serial order.
  virtual void PushTickData(const std::vector<data_center::structs::TickItem>& ticks) = 0;
  virtual void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) = 0;
  virtual void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) = 0;
  // True starts the controller's requests, false stops them.
  virtual void EnableQuoteRequests(bool enable) = 0;
  virtual void SyncPeriodOption() = 0;
  virtual void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) = 0;
  virtual bool IsPanelVisible() const = 0;
  virtual void UpdateStockName(const std::wstring& name) = 0;
  virtual void UpdateTradeStatus(int32_t status) = 0;
  virtual void OnNetStatusChangedCallback(int32_t status) = 0;
  virtual void ResetPeriodOption() = 0;
  virtual void SelectPeriodOption(uint16_t period) = 0;
  // The chart period code shown; 12 is the trade-detail page.
  virtual uint16_t GetPeriod() = 0;

 protected:
  ~IBlockStockHandle() = default;
};
