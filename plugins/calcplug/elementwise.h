// The per-bar loop the element-wise functions share: an invalid input bar leaves its output
// bar as the kernel passed it in both modes, since the invalid value is a marker, not a number.
#pragma once

#include <cstdint>

#include "plugins/calcplug/calc_series.h"

namespace calcplug {

// Calls f(k) for every bar from `first` (full mode) or for the current bar only, skipping bars
// where any of the `n` inputs is invalid. f writes out[k] itself (it may decline to).
template <typename F>
void ForEachValidBar(const fc::CalcKernelContext* ctx, const float* const* inputs, int n,
                     int32_t first, F f) {
  const int32_t count = ctx->bar_count;
  auto valid = [&](int32_t k) {
    for (int j = 0; j < n; ++j) {
      if (IsInvalidValue(inputs[j][k])) return false;
    }
    return true;
  };
  if (!FullCalc(ctx)) {
    const int32_t i = CurrentBar(ctx);
    if (i >= 0 && valid(i)) f(i);
    return;
  }
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t k = first; k < count; ++k) {
    if (valid(k)) f(k);
  }
}

}  // namespace calcplug
