#pragma once

#include <cmath>
#include <cstdint>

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
  // itself. The limits compare the same before truncation: 2^63 is an integer, and doubles of
  // that size have no fraction left to truncate. The half takes the value's sign without a branch
  // (signs vary from value to value); only -0.0 gets -0.5 instead of +0.5, and both give 0.
  double shifted = y + std::copysign(0.5, value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
  // One test for the common case: NaN (which only a NaN value gives here) and both limits fail it.
  if (std::fabs(shifted) < kLimit) return static_cast<int64_t>(shifted);
  if (std::isnan(value)) return 0;
  if (shifted >= kLimit) return INT64_MAX;
  if (shifted < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(shifted);
}

// Bytes a compressed double needs for the fixed-point value v: 0, 1, 2, 4 or 8. Widths vary from
// value to value, so branches on them mispredict; the four tests are independent and summed.
inline int FixedPointWidth(int64_t v) {
  // v and ~v need the same bytes; the top set bit of the non-negative one picks the width.
  static constexpr uint8_t kWidthByTopBit[64] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 4,
                                                  4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8,
                                                  8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                                                  8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
  const uint64_t magnitude = static_cast<uint64_t>(v ^ (v >> 63));
  const int top_bit = 63 - __builtin_clzll(magnitude | 1);
  return kWidthByTopBit[top_bit] & -static_cast<int>(v != 0);
}

}  // namespace netfw
