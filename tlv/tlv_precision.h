#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace netfw {

// 10^precision as a double, for precision 0..15 (clamped), exact.
inline double PowerOfTen(int precision) {
  static const double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (precision < 0) precision = 0;
  if (precision > 15) precision = 15;
  return kPowers[precision];
}

// value × 10^precision rounded half away from zero. NaN gives 0; values beyond the 64-bit range
// saturate at its ends.
inline int64_t ScaleToFixedPoint(double value, int precision) {
  double y = value * PowerOfTen(precision);
  // Half away from zero is y +- 0.5 truncated toward zero, which the integer conversion does by
  // itself. The half takes the value's sign without a branch (signs vary from value to value);
  // only -0.0 gets -0.5 instead of +0.5, and both give 0.
  double shifted = y + std::copysign(0.5, value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
#if defined(__SSE2__)
  // The hardware conversion answers INT64_MIN for NaN and for everything outside the range, so
  // one integer compare on its result finds the rare cases, cheaper than a magnitude test on the
  // double before it. -2^63 itself also answers INT64_MIN, which is then its own right result.
  const int64_t converted = _mm_cvttsd_si64(_mm_set_sd(shifted));
  if (converted != INT64_MIN) return converted;
  if (std::isnan(value)) return 0;
  return shifted >= kLimit ? INT64_MAX : INT64_MIN;
#else
  // The limits compare the same before truncation: 2^63 is an integer, and doubles of that size
  // have no fraction left to truncate. NaN (which only a NaN value gives here) and both limits
  // fail the one test of the common case.
  if (std::fabs(shifted) < kLimit) return static_cast<int64_t>(shifted);
  if (std::isnan(value)) return 0;
  if (shifted >= kLimit) return INT64_MAX;
  if (shifted < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(shifted);
#endif
}

// Where the top set bit of v's magnitude (v and ~v need the same bytes) lies, 0..63; 0 for 0 and -1
// alike, so callers that must tell 0 apart test v itself.
inline unsigned FixedPointTopBit(int64_t v) {
  const uint64_t magnitude = static_cast<uint64_t>(v ^ (v >> 63));
  return 63u - static_cast<unsigned>(__builtin_clzll(magnitude | 1));
}

// Bytes a non-zero fixed-point value needs (1, 2, 4 or 8), by its top bit.
inline constexpr uint8_t kFixedPointWidthByTopBit[64] = {
    1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// Bytes a compressed double needs for the fixed-point value v: 0, 1, 2, 4 or 8. Widths vary from
// value to value, so branches on them mispredict: a table by the top bit, masked for zero.
inline int FixedPointWidth(int64_t v) {
  return kFixedPointWidthByTopBit[FixedPointTopBit(v)] & -static_cast<int>(v != 0);
}

}  // namespace netfw
