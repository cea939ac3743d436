// Element-wise maths, whole numbers, intervals and per-bar selection. The C library computes
// each value; NaN and infinities it returns stay, and the kernel treats them as it sees fit.
#include <cmath>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/elementwise.h"

namespace calcplug {

namespace {

// The cast is unchecked: args[i] must exist and point to floats.
float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// F is a template argument, not a runtime pointer, so each function gets its own loop into which
// the compiler can inline the call.
template <float (*F)(float)>
void* Unary(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  // &x serves as an array of one input. No bar reads another, so the result does not depend on the
  // order in which bars are visited.
  ForEachValidBar(ctx, &x, 1, 0, [&](int32_t k) { out[k] = F(x[k]); });
  return out_p;
}

// The two-input form of Unary; the argument order matters to both of its users, Pow and Fmod.
template <float (*F)(float, float)>
void* Binary(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const float* in[] = {Series(args, 0), Series(args, 1)};
  float* out = static_cast<float*>(out_p);
  ForEachValidBar(ctx, in, 2, 0, [&](int32_t k) { out[k] = F(in[0][k], in[1][k]); });
  return out_p;
}

// The std functions are overloaded; these wrappers give each a single float signature whose
// address can be a template argument.
float Sqrt(float v) { return std::sqrt(v); }
float Exp(float v) { return std::exp(v); }
// Zero gives minus infinity and a negative input NaN.
float Log(float v) { return std::log(v); }
float Log10(float v) { return std::log10(v); }
float Abs(float v) { return std::fabs(v); }
float Acos(float v) { return std::acos(v); }
float Asin(float v) { return std::asin(v); }
float Atan(float v) { return std::atan(v); }
float Cos(float v) { return std::cos(v); }
float Sin(float v) { return std::sin(v); }
float Tan(float v) { return std::tan(v); }
float Cosh(float v) { return std::cosh(v); }
float Sinh(float v) { return std::sinh(v); }
float Tanh(float v) { return std::tanh(v); }
// A negative base with a fractional exponent gives NaN: Pow(-8, 0.5) has no real result.
float Pow(float a, float b) { return std::pow(a, b); }
// The result takes the sign of a: Fmod(-7, 3) is -1, not 2. A zero b gives NaN.
float Fmod(float a, float b) { return std::fmod(a, b); }
// NaN fails both comparisons and so comes out as 0.
float Sign(float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; }
// Subtracting from 0 turns 0 into +0, where a unary minus would give -0.
float Negate(float v) { return 0 - v; }
// Truncation in floating point: the same as a 32-bit conversion inside its range, and defined
// beyond it.
float Whole(float v) { return std::trunc(v); }

}  // namespace

// Defines a function with the common Calc signature around Unary; the unnamed last parameter is
// not used. f must be one of the wrappers above, since its address is taken.
#define CALCPLUG_UNARY(name, f) \
  void* name(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) { \
    return Unary<&f>(ctx, out, args);                                              \
  }
CALCPLUG_UNARY(CalcSQRT, Sqrt)
CALCPLUG_UNARY(CalcEXP, Exp)
CALCPLUG_UNARY(CalcLOG, Log)
CALCPLUG_UNARY(CalcLOG10, Log10)
CALCPLUG_UNARY(CalcABS, Abs)
CALCPLUG_UNARY(CalcACOS, Acos)
CALCPLUG_UNARY(CalcASIN, Asin)
CALCPLUG_UNARY(CalcATAN, Atan)
CALCPLUG_UNARY(CalcCOS, Cos)
CALCPLUG_UNARY(CalcSIN, Sin)
CALCPLUG_UNARY(CalcTAN, Tan)
CALCPLUG_UNARY(CalcCOSH, Cosh)
CALCPLUG_UNARY(CalcSINH, Sinh)
CALCPLUG_UNARY(CalcTANH, Tanh)
CALCPLUG_UNARY(CalcSGN, Sign)
CALCPLUG_UNARY(CalcREVERSE, Negate)
CALCPLUG_UNARY(CalcINTPART, Whole)
#undef CALCPLUG_UNARY

void* CalcPOW(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Binary<&Pow>(ctx, out, args);
}

void* CalcFMOD(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Binary<&Fmod>(ctx, out, args);
}

// CEILING and FLOOR step a whole input by one away from the truncation side; 0 is not written.
void* CalcCEILING(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  ForEachValidBar(ctx, &x, 1, 0, [&](int32_t k) {
    // 2.3 becomes trunc(3.3) = 3 and 2 becomes 3, while -2.3 and -2 both become -2. At 0 or NaN
    // neither branch runs and out[k] keeps what it held.
    if (x[k] > 0) out[k] = std::trunc(x[k] + 1);
    else if (x[k] < 0) out[k] = std::trunc(x[k]);
  });
  return out_p;
}

void* CalcFLOOR(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  ForEachValidBar(ctx, &x, 1, 0, [&](int32_t k) {
    // The mirror image of CalcCEILING: 2.7 becomes 2, while -2.3 becomes trunc(-3.3) = -3 and -2
    // becomes -3.
    if (x[k] > 0) out[k] = std::trunc(x[k]);
    else if (x[k] < 0) out[k] = std::trunc(x[k] - 1);
  });
  return out_p;
}

// BETWEEN orders its bounds and includes both.
void* CalcBETWEEN(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const float* in[] = {Series(args, 0), Series(args, 1), Series(args, 2)};
  float* out = static_cast<float*>(out_p);
  ForEachValidBar(ctx, in, 3, 0, [&](int32_t k) {
    // With a = 3 and bounds 5 and 1, lo is 1 and hi is 5, so the result is 1 whichever way round
    // the bounds are given.
    const float a = in[0][k], lo = std::fmin(in[1][k], in[2][k]), hi = std::fmax(in[1][k], in[2][k]);
    out[k] = (lo <= a && a <= hi) ? 1.0f : 0.0f;
  });
  return out_p;
}

// RANGE keeps its bounds as given and excludes both; it starts where either bound is valid.
void* CalcRANGE(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const float* in[] = {Series(args, 0), Series(args, 1), Series(args, 2)};
  float* out = static_cast<float*>(out_p);
  const int32_t count = ctx->bar_count;
  // Ends at count when no bar has a valid bound.
  int32_t first = 0;
  while (first < count && IsInvalidValue(in[1][first]) && IsInvalidValue(in[2][first])) ++first;
  ForEachValidBar(ctx, in, 3, first, [&](int32_t k) {
    // Reversed bounds can never hold: 3 with bounds 5 and 1 fails 3 > 5 and gives 0, where
    // CalcBETWEEN gives 1.
    out[k] = (in[0][k] > in[1][k] && in[0][k] < in[2][k]) ? 1.0f : 0.0f;
  });
  return out_p;
}

// Shared by CalcMAX and CalcMIN; kMax is fixed at compile time, so the choice of comparison costs
// nothing per bar.
template <bool kMax>
void* Select(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const float* in[] = {Series(args, 0), Series(args, 1)};
  float* out = static_cast<float*>(out_p);
  const int32_t first = FirstValidBarOfBoth(in[0], in[1], ctx->bar_count);
  ForEachValidBar(ctx, in, 2, first, [&](int32_t k) {
    const float a = in[0][k], b = in[1][k];
    // For 2 and 5, MAX finds 2 > 5 false and takes b = 5; MIN finds 2 < 5 true and takes a = 2. A
    // tie, or a NaN on either side, falls to b.
    out[k] = (kMax ? a > b : a < b) ? a : b;
  });
  return out_p;
}

void* CalcMAX(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Select<true>(ctx, out, args);
}

void* CalcMIN(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Select<false>(ctx, out, args);
}

// IFF and IFN pick by the condition; the picked value is copied as it stands, invalid or not.
template <bool kWhenNonzero>
void* Pick(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const float* x = Series(args, 0);
  const float* a = Series(args, 1);
  const float* b = Series(args, 2);
  float* out = static_cast<float*>(out_p);
  const int32_t first = FirstValidBar(x, ctx->bar_count);
  // Only the condition is handed over as an input. Adding a and b to the list would make their
  // validity count as well, even that of the value not picked.
  ForEachValidBar(ctx, &x, 1, first, [&](int32_t k) {
    // For a condition of 1, IFF compares true == true and takes a, IFN compares true == false and
    // takes b; a condition of 0 swaps both. Any nonzero value counts as true, negative ones
    // included.
    out[k] = ((x[k] != 0) == kWhenNonzero) ? a[k] : b[k];
  });
  return out_p;
}

void* CalcIFF(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Pick<true>(ctx, out, args);
}

// The same as CalcIFF with its last two arguments exchanged.
void* CalcIFN(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Pick<false>(ctx, out, args);
}

}  // namespace calcplug
