// Mean and sum of squared deviations of the N bars ending at each bar, for the dispersion
// functions. Sums run in double about a fixed reference value, so prices do not cancel to
// garbage; a window holding an invalid bar has no value, and the bar after it leaves is exact
// again because invalid bars never enter the sums.
#pragma once

#include <algorithm>
#include <cstdint>

#include "plugins/calcplug/calc_series.h"

namespace calcplug {

// Calls f(k, mean, devsq) for every bar k in from .. to whose window of n >= 1 bars lies inside
// the series and holds no invalid bar; devsq, the sum of (x - mean)^2, is never negative.
template <typename F>
void ForEachWindowMoment(const float* x, int32_t n, int32_t from, int32_t to, F f) {
  if (n < 1 || to < from) return;
  const int32_t begin = std::max(0, from - n + 1);
  double ref = 0;
  for (int32_t k = begin; k <= to; ++k) {
    if (!IsInvalidValue(x[k])) {
      ref = x[k];
      break;
    }
  }
  double sum = 0, sum2 = 0;
  int32_t invalid = 0;
  int32_t since_rebuild = 0;
  const double inv_n = 1.0 / n;
  for (int32_t k = begin; k <= to; ++k) {
    if (IsInvalidValue(x[k])) {
      ++invalid;
    } else {
      const double d = x[k] - ref;
      sum += d;
      sum2 += d * d;
    }
    const int32_t out_of = k - n;
    if (out_of >= begin) {
      if (IsInvalidValue(x[out_of])) {
        --invalid;
      } else {
        const double d = x[out_of] - ref;
        sum -= d;
        sum2 -= d * d;
      }
    }
    if (k < from || invalid > 0 || k - n + 1 < 0) continue;
    // Sliding adds and removes; rebuilding now and then keeps the sums from drifting.
    if (++since_rebuild == 4096) {
      since_rebuild = 0;
      sum = sum2 = 0;
      for (int32_t j = k - n + 1; j <= k; ++j) {
        const double d = x[j] - ref;
        sum += d;
        sum2 += d * d;
      }
    }
    const double devsq = sum2 - sum * sum * inv_n;
    f(k, ref + sum * inv_n, devsq > 0 ? devsq : 0.0);
  }
}

}  // namespace calcplug
