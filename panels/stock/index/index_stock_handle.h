// IIndexStockHandle ("IIndexStockHandle"): the index detail panel as its market controller and
// the main panels see it: the index's own quote, the quotes of the eight main indexes, money
// flow, the market clock, trading status, name changes and the link's return; and the panel's
// period choice and visibility.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/file_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/records.h"

class IIndexStockHandle {
 public:
  // True starts the controller's requests, false stops them.
  virtual void EnableQuoteRequests(bool enable) = 0;
  virtual void SyncPeriodOption() = 0;
  virtual void PushHQInfo(const data_center::structs::HStockHq& quote) = 0;
  // Quotes of main indexes (only those of the main-index table).
  virtual void PushMainIndexHQ(const std::vector<data_center::structs::HStockHq>& quotes) = 0;
  virtual void SelectStockInfoOption() = 0;
  virtual void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans& flow) = 0;
  virtual void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans& days) = 0;
  virtual void PushCPTMin(const data_center::structs::RegCPTMin_ans& clock) = 0;
  virtual void NetStatusChanged(bool connected) = 0;
  virtual void ResetPeriodOption() = 0;
  // Period codes as the other detail panels number them.
  virtual void SelectPeriodOption(uint16_t code) = 0;
  virtual bool IsPanelVisible() const = 0;
  virtual void UpdateStockName(const std::wstring& name) = 0;
  virtual void UpdateTradeStatus(int32_t status) = 0;
  virtual uint16_t GetPeriodCode() = 0;

 protected:
  ~IIndexStockHandle() = default;
};
