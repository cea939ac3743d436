#include "plugins/calcplug/window_moments.h"

#include <algorithm>
#include <cstring>

namespace calcplug {

CALCPLUG_WIDE_LOOP void SlideDifferences(const float* x, int32_t n, int32_t first, int32_t count,
                                         double ref, double* d, double* q) {
  const float* in = x + first;
  const float* out = x + first - n;
#pragma omp simd
  for (int32_t i = 0; i < count; ++i) {
    const double a = in[i] - ref, b = out[i] - ref;
    d[i] = a - b;
    q[i] = (a - b) * (a + b);
  }
}

CALCPLUG_WIDE_LOOP int32_t NextInvalidBar(const float* x, int32_t from, int32_t to) {
  // A span at a time in vector registers, without an exit per element; the span that holds
  // one is then searched bar by bar.
  constexpr int32_t kSpan = 64;
  for (int32_t at = from; at < to; at += kSpan) {
    const int32_t end = std::min(to, at + kSpan);
    uint32_t any = 0;
#pragma omp simd reduction(| : any)
    for (int32_t k = at; k < end; ++k) {
      uint32_t bits;
      std::memcpy(&bits, x + k, sizeof bits);
      any |= bits == fc::kInvalidBits ? 1u : 0u;
    }
    if (!any) continue;
    for (int32_t k = at; k < end; ++k) {
      if (IsInvalidValue(x[k])) return k;
    }
  }
  return to;
}

}  // namespace calcplug
