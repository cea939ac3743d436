// IToolTrendAnalysisHanlder: what the market-trend page gives its
// MarketHuShenToolTrendAnalysisController: the statistics quotes it shows.
//
// Thread safety: called on the UI thread only.
#pragma once

#include "data_center/structs/quote_push_records.h"

class IToolTrendAnalysisHanlder {
 public:
  virtual ~IToolTrendAnalysisHanlder() = default;
  // The market-breadth record "888002" of market 9.
  virtual void OnUpDownStatHq(const data_center::structs::HStockHq& quote) = 0;
  // The new-high, new-low and MA5-crossing record "888003" of market 9.
  virtual void OnBreakStatHq(const data_center::structs::HStockHq& quote) = 0;
};
