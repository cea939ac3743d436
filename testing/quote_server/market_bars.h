// The seeded market's bars as the wire writes them, and back.
#pragma once

#include <vector>

#include "testing/market/market_model.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {

template <typename To, typename From>
To CopyBar(const From& b) {
  To bar;
  bar.time = b.time;
  bar.pre_close = b.pre_close;
  bar.open = b.open;
  bar.high = b.high;
  bar.low = b.low;
  bar.close = b.close;
  bar.volume = b.volume;
  bar.amount = b.amount;
  return bar;
}

inline std::vector<Bar> ToWire(const std::vector<market::Bar>& bars) {
  std::vector<Bar> out;
  out.reserve(bars.size());
  for (const market::Bar& b : bars) out.push_back(CopyBar<Bar>(b));
  return out;
}

}  // namespace qrvl_testing::quote
