// Dispersion over a window and the least-squares line. Every bar from the first full window
// gets its own window's figure; a window holding an invalid bar gets none. Sums run in double
// and each stored value is a float.
#include <algorithm>
#include <cmath>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tail_forms.h"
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

// How the newest bar's sums came about in a whole run, so that its newest-bar form gets them
// alike: summed afresh, slid by one bar from the bar before's sums, or by two from those of
// the bar before that.
enum class Slide : int64_t { kRebuilt, kOne, kTwo };

// The sample deviation's whole run, as WriteFigure's; with `state`, how the newest bar's sums
// came about and the sums it slid from are kept there. 1 when they are.
int32_t SampleStdWhole(fc::CalcKernelContext* ctx, float* out, const float* x, int32_t n,
                       fc::TailState* state) {
  const int32_t count = ctx->bar_count;
  if (count < 2 || n < 2 || !FullCalc(ctx)) {
    WriteFigure(ctx, out, x, n, Figure::kSampleStd);
    return 0;
  }
  const int64_t first_full = static_cast<int64_t>(FirstValidBar(x, count)) + n - 1;
  if (first_full >= count) return 0;
  const double scale = 1.0 / (n - 1), inv_n = 1.0 / n;
  const int32_t newest = count - 1;
  double last_sum = 0, last_sum2 = 0;  // the sums of the block before's last bar
  int32_t kept = 0;
  ForEachWindowBlock(x, n, static_cast<int32_t>(first_full), newest, [&](const WindowBlock& b) {
    FinishFigures(b, inv_n, scale, true, out + b.first);
    const int32_t i = newest - b.first;
    if (state && i == b.count - 1 && i >= 0) {
      const bool rebuilt = i == 0 && b.rebuilt;
      const int32_t head = b.rebuilt ? 1 : 0;
      const Slide slide = rebuilt ? Slide::kRebuilt : (i - head) % 2 == 0 ? Slide::kOne : Slide::kTwo;
      const int32_t from = slide == Slide::kTwo ? i - 2 : i - 1;
      state->whole[0] = static_cast<int64_t>(slide);
      state->whole[1] = n;
      state->real[0] = b.ref;
      state->real[1] = from >= 0 ? b.sum[from] : last_sum;
      state->real[2] = from >= 0 ? b.sum2[from] : last_sum2;
      kept = 1;
    }
    last_sum = b.sum[b.count - 1];
    last_sum2 = b.sum2[b.count - 1];
  });
  return kept;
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

namespace {

// The newest bar of the sample deviation from the sums its whole run slid from: the same
// differences, added in the same order, finished by the same code.
int32_t NewestSampleStd(fc::CalcKernelContext* ctx, void* out_p, void* const* args,
                        fc::TailState* state, int32_t phase) {
  const float* x = Series(args, 0);
  const int32_t n = Period(Series(args, 1)[0]);
  float* out = static_cast<float*>(out_p);
  if (ctx->bar_count <= 0) return 0;
  if (phase == fc::kTailWhole) return SampleStdWhole(ctx, out, x, n, state);
  const int32_t k = ctx->bar_count - 1;
  if (n != state->whole[1]) return 0;
  if (IsInvalidValue(x[k])) {
    out[k] = InvalidValue();  // a window holding an invalid bar has no value
    return 1;
  }
  const double ref = state->real[0];
  double sum = state->real[1], sum2 = state->real[2];
  double d[2], q[2];
  switch (static_cast<Slide>(state->whole[0])) {
    case Slide::kRebuilt:
      sum = sum2 = 0;
      for (int32_t j = k - n + 1; j <= k; ++j) {
        const double v = x[j] - ref;
        sum += v;
        sum2 += v * v;
      }
      break;
    case Slide::kOne:
      SlideDifferences(x, n, k, 1, ref, d, q);
      sum += d[0];
      sum2 += q[0];
      break;
    case Slide::kTwo:
      SlideDifferences(x, n, k - 1, 2, ref, d, q);
      sum += d[0] + d[1];
      sum2 += q[0] + q[1];
      break;
    default:
      return 0;
  }
  const WindowBlock one{k, 1, ref, &sum, &sum2, false};
  FinishFigures(one, 1.0 / n, 1.0 / (n - 1), true, out + k);
  return 1;
}

}  // namespace

int32_t TailStd(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  return NewestSampleStd(ctx, out, args, state, phase);
}

int32_t TailSTD(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  return NewestSampleStd(ctx, out, args, state, phase);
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
