/*
 * Makes, scans and fills the float series that formula functions work on. The validity scans stop
 * at the first usable bar, while SameFrom and ExponentSpread read their whole range as raw bits so
 * that the loops can run in vector registers. ExponentSpread gathers two extremes and leaves their
 * interpretation to SpreadOfMagnitudes, which a loop with its own extremes can call directly.
 */
#include "plugins/calcplug/calc_series.h"

#include <algorithm>
#include <cstring>

namespace calcplug {

float InvalidValue() { return fc::InvalidFloat(); }

std::vector<float> NewInvalidSeries(int32_t bar_count) {
  // A negative count becomes 0 before the cast to size_t, so the result is then just the 12 spare
  // entries.
  const size_t bars = bar_count > 0 ? static_cast<size_t>(bar_count) : 0;
  std::vector<float> series(bars + 12, 0.0f);
  std::fill(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(bars), InvalidValue());
  return series;
}

// Swapping with an empty temporary releases the storage, which clear() would not do.
void FreeSeries(std::vector<float>* series) { std::vector<float>().swap(*series); }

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
    // Bits are compared, not numbers: 0.0 and -0.0 count as different, and two NaNs with the same
    // bits as equal.
    differ |= bits ^ first;
  }
  return differ == 0;
}

CALCPLUG_WIDE_LOOP int32_t ExponentSpread(const float* series, int32_t from, int32_t count) {
  // These starting values survive an empty range, which therefore reports a spread of 0.
  uint32_t largest = 0, smallest_less_one = 0xffffffffu;
#pragma omp simd reduction(max : largest) reduction(min : smallest_less_one)
  for (int32_t k = from; k < count; ++k) {
    uint32_t bits;
    std::memcpy(&bits, series + k, sizeof bits);
    const uint32_t magnitude = bits & 0x7fffffffu;
    largest = std::max(largest, magnitude);
    smallest_less_one = std::min(smallest_less_one, magnitude - 1);
  }
  return SpreadOfMagnitudes(largest, smallest_less_one);
}

int32_t SpreadOfMagnitudes(uint32_t largest, uint32_t smallest_less_one) {
  // The invalid value's exponent, and every one above it up to the infinities and NaN.
  constexpr uint32_t kUnusable = (fc::kInvalidBits & 0x7fffffffu) >> 23;
  const uint32_t highest = largest >> 23;
  if (highest >= kUnusable) return -1;
  if (smallest_less_one == 0xffffffffu) return 0;  // zeros only
  // A subnormal has the unit of the smallest normal exponent.
  const uint32_t lowest = std::max((smallest_less_one + 1) >> 23, 1u);
  // For 1.0 and 8.0 the biased exponents are 127 and 130, so the spread is 3.
  return highest > lowest ? static_cast<int32_t>(highest - lowest) : 0;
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
