#pragma once
// A stock's days of main-force money in the seeded market (testing/market), for the files the
// simulators publish about the main force: each day's main-force net buy (the two largest order
// sizes' money in less out, in 1/100 units) and turnover, oldest first, the trade date last (its
// day as at the close) unless the stock is suspended.
//
// Thread safety: plain functions over their arguments.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testing/market/market_model.h"

namespace qrvl_testing::web {

struct MainFlowDay {
  int32_t date = 0;
  int64_t main_net = 0;  // 1/100 units
  int64_t amount = 0;
};

// |closing|: the model's StockQuotesAt(kAfternoonClose), in securities() order; |lookback| the
// past days to take before the trade date.
std::vector<MainFlowDay> MainFlowDays(const market::MarketModel& model, size_t security,
                                      const std::vector<market::Quote>& closing, size_t lookback);

}  // namespace qrvl_testing::web
