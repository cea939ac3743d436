// The whole seeded market at 10:30 with its clock standing still, for the tests that compare
// what the page reads with the simulator's own figures: the quote server's options and a
// simulator of the same market.
#pragma once

#include <cstdint>
#include <memory>

#include "testing/market/market_model.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/whole_market_simulator.h"

namespace still_market {

inline qrvl_testing::market::ClockOptions Clock() {
  qrvl_testing::market::ClockOptions clock;
  clock.start_seconds = 10 * 3600 + 30 * 60;
  clock.speed = 0;  // the figures stay put while a test reads them
  return clock;
}

inline std::shared_ptr<const qrvl_testing::market::MarketModel> Model() {
  return qrvl_testing::market::MarketModel::Shared(qrvl_testing::market::MarketOptions{7, 20261217});
}

inline qrvl_testing::quote::QuoteServerOptions QuoteOptions() {
  qrvl_testing::quote::QuoteServerOptions options;
  options.market = Model();
  options.clock = Clock();
  return options;
}

inline qrvl_testing::quote::WholeMarketSimulator Simulator() { return qrvl_testing::quote::WholeMarketSimulator(Model(), Clock()); }

// The market-breadth push "888002" as the simulator sends it: the securities rising and those
// counted (rising, falling, flat) of its last full record.
struct Breadth {
  int32_t rising = 0;
  int32_t counted = 0;
};
inline Breadth BreadthOf888002() {
  Breadth breadth;
  for (const qrvl_testing::quote::BreadthRecord& r : Simulator().StatisticsOf(900888002)) {
    if (r.record_type != 1) continue;
    breadth.rising = r.a;
    breadth.counted = r.a + r.b + r.c;
  }
  return breadth;
}

}  // namespace still_market
