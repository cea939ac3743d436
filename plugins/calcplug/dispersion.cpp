// Dispersion over a window and the least-squares line. Every bar from the first full window
// gets its own window's figure; a window holding an invalid bar gets none. Sums run in double
// and each stored value is a float.
#include <algorithm>
#include <cmath>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/window_moments.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

int32_t Period(float v) { return IsInvalidValue(v) ? 0 : TruncToInt(v); }

// The bars a window function writes: from the first full window to the end in the full mode,
// the current bar alone otherwise. False when there is none.
bool WrittenBars(const fc::CalcKernelContext* ctx, int32_t first_full, int32_t* from,
                 int32_t* to) {
  const int32_t count = ctx->bar_count;
  if (first_full >= count) return false;
  if (FullCalc(ctx)) {
    *from = first_full;
    *to = count - 1;
  } else {
    const int32_t i = CurrentBar(ctx);
    if (i < first_full) return false;  // also i = -1
    *from = *to = i;
  }
  return true;
}

enum class Figure { kSampleVar, kPopulationVar, kSampleStd, kPopulationStd, kDevSq };

// One block's figures: the sum of squared deviations times `scale`, its square root for the
// deviations. A loop per figure, so that each runs in vector registers.
CALCPLUG_WIDE_LOOP void FinishFigures(const WindowBlock& b, double inv_n, double scale,
                                      bool root, float* out) {
  const double* sum = b.sum;
  const double* sum2 = b.sum2;
  if (root) {
#pragma omp simd
    for (int32_t i = 0; i < b.count; ++i) {
      // The root in single precision: it runs twice as wide, and a float result loses
      // nothing the stored value would keep.
      out[i] = std::sqrt(static_cast<float>(DevSq(sum[i], sum2[i], inv_n) * scale));
    }
  } else {
#pragma omp simd
    for (int32_t i = 0; i < b.count; ++i) {
      out[i] = static_cast<float>(DevSq(sum[i], sum2[i], inv_n) * scale);
    }
  }
}

void WriteFigure(fc::CalcKernelContext* ctx, float* out, const float* x, int32_t n, Figure f) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || n <= 0) return;
  const bool sample = f == Figure::kSampleVar || f == Figure::kSampleStd;
  if (sample && n < 2) return;
  const int64_t first_full = static_cast<int64_t>(FirstValidBar(x, count)) + n - 1;
  int32_t from, to;
  if (first_full >= count || !WrittenBars(ctx, static_cast<int32_t>(first_full), &from, &to)) {
    return;
  }
  const double scale = f == Figure::kDevSq ? 1.0 : sample ? 1.0 / (n - 1) : 1.0 / n;
  const bool root = f == Figure::kSampleStd || f == Figure::kPopulationStd;
  const double inv_n = 1.0 / n;
  ForEachWindowBlock(x, n, from, to, [&](const WindowBlock& b) {
    FinishFigures(b, inv_n, scale, root, out + b.first);
  });
}

// The least-squares line over the n bars ending at each bar, t = 0 for the oldest.
void WriteLine(fc::CalcKernelContext* ctx, float* out, const float* x, const float* ns,
               bool slope_only) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return;
  const int32_t n = Period(ns[count - 1]);
  if (n <= 0 || n >= count) return;
  const int64_t first_full = static_cast<int64_t>(FirstValidBar(x, count)) + n - 1;
  int32_t from, to;
  if (first_full >= count || !WrittenBars(ctx, static_cast<int32_t>(first_full), &from, &to)) {
    return;
  }
  const double mean_t = (n - 1) / 2.0;
  double st2 = 0;
  for (int32_t t = 0; t < n; ++t) st2 += (t - mean_t) * (t - mean_t);
  for (int32_t k = from; k <= to; ++k) {
    const int32_t start = k - n + 1;
    bool valid = true;
    double sx = 0;
    for (int32_t j = start; j <= k && valid; ++j) {
      valid = !IsInvalidValue(x[j]);
      sx += x[j];
    }
    if (!valid) continue;
    const double mean_x = sx / n;
    double stx = 0;
    for (int32_t j = start; j <= k; ++j) stx += (j - start - mean_t) * (x[j] - mean_x);
    // One bar has no slope: the line is flat through it.
    const double slope = n > 1 ? stx / st2 : 0.0;
    out[k] = static_cast<float>(slope_only ? slope : mean_x + slope * (n - 1 - mean_t));
  }
}

}  // namespace

// AVEDEV(X, N): mean absolute deviation over the N bars ending at each bar.
void* CalcAVEDEV(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  if (!FullCalc(ctx) || count <= 0) return out_p;
  const int32_t n = Period(Series(args, 1)[count - 1]);
  const int32_t s = FirstValidBar(x, count);
  if (n <= 0 || static_cast<int64_t>(s) + n > count) return out_p;
  const double inv_n = 1.0 / n;
  ForEachWindowBlock(x, n, s + n - 1, count - 1, [&](const WindowBlock& b) {
    for (int32_t i = 0; i < b.count; ++i) {
      const int32_t k = b.first + i;
      const double mean = b.ref + b.sum[i] * inv_n;
      double dev = 0;
      for (int32_t j = k - n + 1; j <= k; ++j) dev += std::fabs(x[j] - mean);
      out[k] = static_cast<float>(dev / n);
    }
  });
  return out_p;
}

// Std(X, N): the rolling sample standard deviation, N read at bar 0.
void* CalcStd(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  WriteFigure(ctx, static_cast<float*>(out), Series(args, 0), Period(Series(args, 1)[0]),
              Figure::kSampleStd);
  return out;
}

#define CALCPLUG_FIGURE(name, figure)                                                        \
  void* name(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {            \
    if (ctx->bar_count <= 0) return out;                                                     \
    WriteFigure(ctx, static_cast<float*>(out), Series(args, 0), Period(Series(args, 1)[0]),  \
                figure);                                                                     \
    return out;                                                                              \
  }
CALCPLUG_FIGURE(CalcSTD, Figure::kSampleStd)
CALCPLUG_FIGURE(CalcSTDP, Figure::kPopulationStd)
CALCPLUG_FIGURE(CalcVAR, Figure::kSampleVar)
CALCPLUG_FIGURE(CalcVARP, Figure::kPopulationVar)
CALCPLUG_FIGURE(CalcDEVSQ, Figure::kDevSq)
#undef CALCPLUG_FIGURE

void* CalcSLOPE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  WriteLine(ctx, static_cast<float*>(out), Series(args, 0), Series(args, 1), true);
  return out;
}

void* CalcFORCAST(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  WriteLine(ctx, static_cast<float*>(out), Series(args, 0), Series(args, 1), false);
  return out;
}

}  // namespace calcplug
