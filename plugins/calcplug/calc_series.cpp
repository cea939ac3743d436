#include "plugins/calcplug/calc_series.h"

#include <cstring>

namespace calcplug {

float InvalidValue() {
  float v;
  const uint32_t bits = fc::kInvalidBits;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

int32_t FirstValidBar(const float* series, int32_t count) {
  int32_t i = 0;
  while (i < count && IsInvalidValue(series[i])) ++i;
  return count > 0 ? i : 0;
}

int32_t FirstValidBarOfBoth(const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  while (i < count && (IsInvalidValue(a[i]) || IsInvalidValue(b[i]))) ++i;
  return count > 0 ? i : 0;
}

CALCPLUG_WIDE_LOOP bool SameFrom(const float* series, int32_t from, int32_t count) {
  if (from >= count) return true;
  uint32_t first;
  std::memcpy(&first, series + from, sizeof first);
  // No early exit: the whole pass in vector registers costs less than a branch per element.
  uint32_t differ = 0;
#pragma omp simd reduction(| : differ)
  for (int32_t k = from + 1; k < count; ++k) {
    uint32_t bits;
    std::memcpy(&bits, series + k, sizeof bits);
    differ |= bits ^ first;
  }
  return differ == 0;
}

void FillSeries(float* out, float value, int32_t count) {
  if (count <= 0) return;
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t i = 0; i < count; ++i) out[i] = value;
}

int32_t CurrentBar(const fc::CalcKernelContext* ctx) {
  const int32_t i = ctx->current_bar;
  return (i >= 0 && i < ctx->bar_count) ? i : -1;
}

}  // namespace calcplug
