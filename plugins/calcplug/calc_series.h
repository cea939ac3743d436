// Conventions every formula function shares: series are one float per bar, oldest first; the
// invalid value is a bit pattern, not a number; a function writes only the bars it computes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Below this many bars a fork/join of the OpenMP team costs more than the loop it splits.
inline constexpr int32_t kParallelThreshold = 50000;

// Whole-series loops that run in vector registers are built for AVX2 as well, chosen when the
// plug-in loads. AVX2 brings no fused multiply-add, so no result is rounded differently from
// the baseline build.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define CALCPLUG_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef CALCPLUG_WIDE_LOOP
#define CALCPLUG_WIDE_LOOP
#endif

inline bool IsInvalidValue(float v) { return fc::IsInvalid(v); }
float InvalidValue();

// The smallest index whose element is valid, or `count` when there is none.
int32_t FirstValidBar(const float* series, int32_t count);
// First index where every one of the series is valid, or `count`.
int32_t FirstValidBarOfBoth(const float* a, const float* b, int32_t count);

// Whether elements from .. count - 1 all hold the bits of series[from] (true when none are
// left), so that a row may read a period once rather than per bar.
bool SameFrom(const float* series, int32_t from, int32_t count);

// The spread of binary exponents (largest minus smallest, zeros left out) over elements
// from .. count - 1, or -1 when one of them is invalid, infinite, NaN or at least 2^114 (the
// invalid value's binary exponent). Every element is a whole multiple of the smallest one's
// unit, so sums and differences of up to 2^(29 - spread) of them are exact in double: any
// order of adding gives the same bits.
int32_t ExponentSpread(const float* series, int32_t from, int32_t count);
// ExponentSpread's answer from the largest magnitude of the elements and the smallest less one
// (magnitudes compared as bit patterns, the order of positive floats; a zero, less one, wraps to
// the top and so drops out): for a loop that gathers both on its way through the series.
int32_t SpreadOfMagnitudes(uint32_t largest, uint32_t smallest_less_one);

// Whether the running sums that have an AVX2 form use it where the processor has it (the
// default); off, they take their portable form, which gives the same bits: for tests of that
// form on a processor with AVX2.
void AllowWideRunningSums(bool allowed);

// Sets elements 0 .. count - 1 to `value`; nothing for count <= 0.
void FillSeries(float* out, float value, int32_t count);

// A working series of `bar_count` bars plus 12 spare entries past the last bar, the bars
// invalid and the spare entries 0; FreeSeries gives its memory back.
std::vector<float> NewInvalidSeries(int32_t bar_count);
void FreeSeries(std::vector<float>* series);

// A period or bar offset read from a float, truncated toward zero. NaN gives 0 and values
// beyond the int32 range saturate, so an invalid element (about -4e34) is a large negative.
inline int32_t TruncToInt(float v) {
  if (v != v) return 0;
  if (v >= 2147483647.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// True when the context asks for the whole series; false for the current bar only.
inline bool FullCalc(const fc::CalcKernelContext* ctx) { return ctx->full_calc != 0; }

// The current bar when it lies inside the series, else -1.
int32_t CurrentBar(const fc::CalcKernelContext* ctx);

}  // namespace calcplug
