// IHsToolPoineerStrategyHandle: what a page that shows the market heat and the market state (the
// pioneer strategy page, the mass-selection page) gives its CMarketHsToolPoineerStrategyController.
//
// Thread safety: called on the UI thread only.
#pragma once

#include <cstdint>

#include "data_center/structs/quote_push_records.h"

class IHsToolPoineerStrategyHandle {
 public:
  virtual ~IHsToolPoineerStrategyHandle() = default;
  // A successful quote answer while the controller holds its subscription. The answer may be
  // any subscriber's: the handler picks the records it reads ("888002", "888003") out of it.
  // |value| is the answer's 16-bit result field, whose meaning the service has not settled.
  virtual void OnMarketHeat(const data_center::structs::RegStockHq_ans& answer, int16_t value) = 0;
  // A market-state answer, whoever asked: -1 bear, 0 range-bound, 1 bull.
  virtual void OnMarketStatus(int32_t state) = 0;
  // Whether the owning page is shown now.
  virtual bool IsVisible() = 0;
};
