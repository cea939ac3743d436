#pragma once
// The number at the start of a field of a downloaded ranking file: base 10, an optional sign,
// digits up to the first character that is not one. A field that does not start with a number,
// or whose value does not fit, reads 0, as the pages have always shown such a field.
//
// Thread safety: pure functions.

#include <cstdint>
#include <limits>

namespace market_overview {

// The decimal at the start of [p, end); 0 when there is none or it does not fit in 64 bits.
inline int64_t LeadingDecimal(const char* p, const char* end) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint64_t value = 0;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<uint64_t>(*p - '0');
    if (value > kLimit) return 0;
  }
  if (negative) return value == kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
  return value == kLimit ? 0 : static_cast<int64_t>(value);
}

// The same within 32 bits: 0 for a value outside them.
inline int32_t LeadingDecimal32(const char* p, const char* end) {
  const int64_t value = LeadingDecimal(p, end);
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace market_overview
