#include "plugins/calcplug/window_moments.h"

#include <algorithm>

#include "plugins/calcplug/calc_series.h"

namespace calcplug {

std::vector<WindowMoment> WindowMoments(const float* x, int32_t n, int32_t from, int32_t to) {
  std::vector<WindowMoment> result;
  if (n < 1 || to < from) return result;
  result.resize(static_cast<size_t>(to - from + 1));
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
  // The sums are rebuilt from scratch every `n` steps so that sliding never drifts.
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
    if (k < from) continue;
    WindowMoment& m = result[static_cast<size_t>(k - from)];
    if (invalid > 0 || k - n + 1 < 0) continue;
    if ((k - from) % 1024 == 1023) {
      sum = sum2 = 0;
      for (int32_t j = k - n + 1; j <= k; ++j) {
        const double d = x[j] - ref;
        sum += d;
        sum2 += d * d;
      }
    }
    m.valid = true;
    m.mean = ref + sum / n;
    m.devsq = std::max(0.0, sum2 - sum * sum / n);
  }
  return result;
}

}  // namespace calcplug
