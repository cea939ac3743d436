#pragma once
// The short-term market events that the virtual security "888001" of market 9 reports in the
// trade-record form: the event type names the event; the table gives its name, colour, display
// format and the divisors of its two values.
//
// Thread safety: a constant table.

#include <cstddef>
#include <cstdint>

namespace data_center {
namespace net {

struct MarketEvent {
  int32_t type;
  const char* name;    // UTF-8
  uint32_t colour;     // ARGB
  const char* format;  // printf pattern of the two values; empty for none
  double price_divisor;
  double volume_divisor;
};

extern const MarketEvent MarketEventTable[];
extern const size_t kMarketEventCount;

// The first entry of the table with that type; null when there is none.
const MarketEvent* FindMarketEvent(int32_t type);

// The security id of "888001" in market 9.
constexpr int32_t kMarketEventSecurity = 900888001;

}  // namespace net
}  // namespace data_center
