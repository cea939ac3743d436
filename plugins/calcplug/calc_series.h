// Conventions every formula function shares: series are one float per bar, oldest first; the
// invalid value is a bit pattern, not a number; a function writes only the bars it computes.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Below this many bars a fork/join of the OpenMP team costs more than the loop it splits.
inline constexpr int32_t kParallelThreshold = 50000;

inline bool IsInvalidValue(float v) { return fc::IsInvalid(v); }
float InvalidValue();

// The smallest index whose element is valid, or `count` when there is none.
int32_t FirstValidBar(const float* series, int32_t count);
// First index where every one of the series is valid, or `count`.
int32_t FirstValidBarOfBoth(const float* a, const float* b, int32_t count);

// Sets elements 0 .. count - 1 to `value`; nothing for count <= 0.
void FillSeries(float* out, float value, int32_t count);

// A period or bar offset read from a float, truncated toward zero. NaN gives 0 and values
// beyond the int32 range saturate, so an invalid element (about -4e34) is a large negative.
int32_t TruncToInt(float v);

// True when the context asks for the whole series; false for the current bar only.
inline bool FullCalc(const fc::CalcKernelContext* ctx) { return ctx->full_calc != 0; }

// The current bar when it lies inside the series, else -1.
int32_t CurrentBar(const fc::CalcKernelContext* ctx);

}  // namespace calcplug
