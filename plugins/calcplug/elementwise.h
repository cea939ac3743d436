// The per-bar loops the element-wise functions share: an invalid input bar leaves its output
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

// Writes f(bar) to every element, whatever the mode; nothing without bars. For the functions
// that read a field of the bar record itself rather than an input series.
template <typename F>
void* PerBar(const fc::CalcKernelContext* ctx, void* out_p, F f) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out_p;
  const fc::BarRecord* bars = ctx->bars;
  float* out = static_cast<float*>(out_p);
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t k = 0; k < count; ++k) out[k] = static_cast<float>(f(bars[k]));
  return out_p;
}

}  // namespace calcplug
