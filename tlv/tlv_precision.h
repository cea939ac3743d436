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
  if (std::isnan(value)) return 0;
  double y = value * PowerOfTen(precision);
  double rounded = value >= 0 ? std::trunc(y + 0.5) : std::trunc(y - 0.5);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact as a double
  if (rounded >= kLimit) return INT64_MAX;
  if (rounded < -kLimit) return INT64_MIN;
  return static_cast<int64_t>(rounded);
}

// Bytes a compressed double needs for the fixed-point value v: 0, 1, 2, 4 or 8.
inline int FixedPointWidth(int64_t v) {
  if (v == 0) return 0;
  if (v >= -128 && v <= 127) return 1;
  if (v >= -32768 && v <= 32767) return 2;
  if (v >= INT32_MIN && v <= INT32_MAX) return 4;
  return 8;
}

}  // namespace netfw
