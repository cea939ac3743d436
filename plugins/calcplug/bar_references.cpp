// Functions that count bars, look back, accumulate or report positions. Unless a function
// says otherwise it works on the whole series only and writes nothing for the current bar.
// "Nonzero" is a plain comparison with 0, so an invalid element counts as nonzero.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tail_forms.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }
float* Out(void* out) { return static_cast<float*>(out); }

}  // namespace

// TOTALBARSCOUNT and DATACOUNT: the bar count everywhere, in either mode.
void* CalcTOTALBARSCOUNT(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  FillSeries(Out(out), static_cast<float>(ctx->bar_count), ctx->bar_count);
  return out;
}

void* CalcBARPOS(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  float* out = Out(out_p);
  if (count <= 0) return out_p;
  if (!FullCalc(ctx)) {
    const int32_t i = CurrentBar(ctx);
    if (i >= 0) out[i] = static_cast<float>(i + 1);
    return out_p;
  }
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t k = 0; k < count; ++k) out[k] = static_cast<float>(k + 1);
  return out_p;
}

void* CalcISLASTBAR(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  FillSeries(Out(out_p), 0.0f, count);
  Out(out_p)[count - 1] = 1.0f;
  return out_p;
}

void* CalcCURRBARSCOUNT(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  float* out = Out(out_p);
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t k = 0; k < count; ++k) out[k] = static_cast<float>(count - k);
  return out_p;
}

void* CalcBARSCOUNT(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const int32_t s = FirstValidBar(Series(args, 0), count);
  float* out = Out(out_p);
  for (int32_t k = s; k < count; ++k) out[k] = static_cast<float>(k - s);
  return out_p;
}

namespace {

int32_t FirstTrueBar(const float* x, int32_t count) {
  int32_t f = 0;
  while (f < count && (IsInvalidValue(x[f]) || x[f] == 0)) ++f;
  return f;
}

}  // namespace

void* CalcBARSSINCE(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const int32_t f = FirstTrueBar(Series(args, 0), count);
  float* out = Out(out_p);
  for (int32_t k = f; k < count; ++k) out[k] = static_cast<float>(k - f);
  return out_p;
}

void* CalcBARSLAST(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const float* x = Series(args, 0);
  float* out = Out(out_p);
  int32_t counter = 0;
  for (int32_t k = FirstTrueBar(x, count); k < count; ++k) {
    if (x[k] != 0) counter = 0;
    out[k] = static_cast<float>(counter);
    ++counter;
  }
  return out_p;
}

// SYSPARAM(2): the chart's first visible bar everywhere; other arguments give nothing.
void* CalcSYSPARAM(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  const float n = Series(args, 0)[0];
  if (IsInvalidValue(n) || TruncToInt(n) != 2) return out_p;
  FillSeries(Out(out_p), static_cast<float>(static_cast<uint16_t>(ctx->first_visible_bar)), count);
  return out_p;
}

// BACKSET(X, N): where X is nonzero, the N bars ending there become 1; the rest from the start
// of X become 0.
void* CalcBACKSET(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = Out(out_p);
  const int32_t s = FirstValidBar(x, count);
  if (s >= count) return out_p;
  const int32_t m = std::clamp(TruncToInt(ns[count - 1]), 1, count - s);
  for (int32_t k = s; k < count; ++k) out[k] = 0;
  // Going down, each range only needs the part below the lowest bar already set.
  int32_t lowest_set = count;
  for (int32_t k = count - 1; k >= s + m; --k) {
    if (x[k] == 0) continue;
    for (int32_t l = std::min(k, lowest_set - 1); l >= k - m + 1; --l) out[l] = 1;
    lowest_set = std::min(lowest_set, k - m + 1);
  }
  const int32_t k = s + m - 1;
  if (x[k] != 0) {
    for (int32_t l = s; l <= k; ++l) out[l] = 1;
  }
  return out_p;
}

// COUNT(X, N): bars among the last N (whole history for N < 0.00001) where |X| > 0.00001.
// Bar k examines at most min(n, k) bars, so bar 0 is never counted. Either mode.
void* CalcCOUNT(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = Out(out_p);
  FillSeries(out, 0.0f, count);
  const int32_t s = FirstValidBar(x, count);
  if (s >= count) return out_p;
  // A sliding window [lo, hi] with its count of true bars; it only moves forward while the
  // period holds, and is counted afresh when a longer period reaches further back.
  auto is_true = [x](int32_t l) { return std::fabs(x[l]) > 0.00001f; };
  int32_t lo = s, hi = s - 1, trues = 0;
  for (int32_t k = s; k < count; ++k) {
    if (IsInvalidValue(x[k])) {
      out[k] = 0;
      continue;
    }
    int32_t n = count;
    if (!IsInvalidValue(ns[k]) && ns[k] >= 0.00001f) n = TruncToInt(ns[k]);
    const int32_t want_lo = std::max(k - std::min(n, k) + 1, s);
    if (want_lo > k) {
      out[k] = 0;
      continue;
    }
    if (want_lo < lo || want_lo > hi + 1) {  // counted afresh
      lo = want_lo;
      hi = lo - 1;
      trues = 0;
    }
    while (hi < k) trues += is_true(++hi) ? 1 : 0;
    while (lo < want_lo) trues -= is_true(lo++) ? 1 : 0;
    out[k] = static_cast<float>(trues);
  }
  return out_p;
}

// COUNT's newest bar alone, counted over its own window as the sliding count would have it.
int32_t TailCOUNT(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t nargs,
                  fc::TailState*, int32_t phase) {
  if (phase == fc::kTailWhole) {
    CalcCOUNT(ctx, out_p, args, nargs);
    return 1;
  }
  const int32_t count = ctx->bar_count;
  if (count <= 0) return 0;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  const int32_t k = count - 1;
  float& out = Out(out_p)[k];
  out = 0;
  const int32_t s = FirstValidBar(x, count);
  if (s >= count || IsInvalidValue(x[k])) return 1;
  int32_t n = count;
  if (!IsInvalidValue(ns[k]) && ns[k] >= 0.00001f) n = TruncToInt(ns[k]);
  const int32_t lo = std::max(k - std::min(n, k) + 1, s);
  int32_t trues = 0;
  for (int32_t l = lo; l <= k; ++l) trues += std::fabs(x[l]) > 0.00001f ? 1 : 0;
  out = static_cast<float>(trues);
  return 1;
}

// REF(X, N): X of N bars ago; the first bars repeat what came before.
void* CalcREF(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = Out(out_p);
  const int32_t f = FirstValidBarOfBoth(x, ns, count);
  if (f < count && out != x && SameFrom(ns, f, count)) {
    // One period for every bar (the usual constant): a run that repeats the bar before, then
    // a straight copy from n bars back. (An output that is its own input keeps the bar order.)
    const int32_t n = TruncToInt(ns[f]);
    const int32_t copy_from = n < 1 ? f : std::min(count, std::max(f, n));
    for (int32_t k = f; k < copy_from; ++k) out[k] = k == 0 ? x[0] : out[k - 1];
    if (copy_from < count) {
      const int32_t back = n < 1 ? 0 : n;
      std::memcpy(out + copy_from, x + copy_from - back,
                  sizeof(float) * static_cast<size_t>(count - copy_from));
    }
    return out_p;
  }
  for (int32_t k = f; k < count; ++k) {
    const int32_t n = TruncToInt(ns[k]);
    if (n < 1) {
      out[k] = x[k];
    } else if (k < n) {
      out[k] = k == 0 ? x[0] : out[k - 1];
    } else {
      out[k] = x[k - n];
    }
  }
  return out_p;
}

// REF's newest bar alone: the constant-period copy and the bar-by-bar rule agree on it.
int32_t TailREF(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t nargs,
                fc::TailState*, int32_t phase) {
  if (phase == fc::kTailWhole) {
    CalcREF(ctx, out_p, args, nargs);
    return 1;
  }
  const int32_t count = ctx->bar_count;
  if (count <= 0) return 0;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = Out(out_p);
  const int32_t k = count - 1;
  if (FirstValidBarOfBoth(x, ns, count) > k) {
    out[k] = InvalidValue();
    return 1;
  }
  const int32_t n = TruncToInt(ns[k]);
  if (n < 1) {
    out[k] = x[k];
  } else if (k < n) {
    out[k] = k == 0 ? x[0] : out[k - 1];
  } else {
    out[k] = x[k - n];
  }
  return 1;
}

namespace {

// SUM's window over bars from s on, carried from bar to bar: the sum of its valid elements
// and how many invalid ones it holds.
struct SumCarry {
  double sum;
  int32_t invalid;
  void Step(const float* x, int32_t s, int32_t n, int32_t k) {
    if (IsInvalidValue(x[k])) ++invalid; else sum += x[k];
    if (k - s >= n) {
      const float dropped = x[k - n];
      if (IsInvalidValue(dropped)) --invalid; else sum -= dropped;
    }
  }
};

// SUM's whole run; with `state`, the carry into the newest bar is kept there. 1 when it is.
int32_t SumWhole(int32_t count, const float* x, const float* ns, float* out,
                 fc::TailState* state) {
  int32_t n = TruncToInt(ns[count - 1]);
  if (n < 1 || n > count) n = count;
  const int32_t s = FirstValidBar(x, count);
  if (state) {
    state->whole[0] = n;
    state->whole[1] = s;
  }
  if (n == 1) {
    for (int32_t k = s; k < count; ++k) out[k] = x[k];
    return s < count - 1 ? 1 : 0;
  }
  SumCarry c{0, 0};
  // The newest bar on its own, after the carry into it is kept: no test on every bar.
  const int32_t newest = count - 1;
  for (int32_t k = s; k < newest; ++k) {
    c.Step(x, s, n, k);
    if (c.invalid == 0) out[k] = static_cast<float>(c.sum);
  }
  if (s > newest) return 0;
  if (state) {
    state->real[0] = c.sum;
    state->whole[2] = c.invalid;
  }
  c.Step(x, s, n, newest);
  if (c.invalid == 0) out[newest] = static_cast<float>(c.sum);
  return state && s < newest ? 1 : 0;
}

}  // namespace

// SUM's newest bar from the window carried into it. The period is the newest bar's, so a tick
// that changes it needs the whole run.
int32_t TailSUM(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return 0;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = Out(out_p);
  if (phase == fc::kTailWhole) return SumWhole(count, x, ns, out, state);
  int32_t n = TruncToInt(ns[count - 1]);
  if (n < 1 || n > count) n = count;
  if (n != state->whole[0]) return 0;
  const int32_t s = static_cast<int32_t>(state->whole[1]);
  const int32_t k = count - 1;
  if (n == 1) {
    out[k] = x[k];
    return 1;
  }
  SumCarry c{state->real[0], static_cast<int32_t>(state->whole[2])};
  c.Step(x, s, n, k);
  out[k] = c.invalid == 0 ? static_cast<float>(c.sum) : InvalidValue();
  return 1;
}

// SUM(X, N): the sum of the last N bars (N < 1: since the start of X). A bar whose window holds
// an invalid element is left as passed; the running sum leaves such elements out, so the bars
// after the window has passed them are exact again.
void* CalcSUM(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  SumWhole(count, Series(args, 0), Series(args, 1), Out(out_p), nullptr);
  return out_p;
}

// SUMBARS(X, A): how many bars back X must be added to reach A; 99999 where it never does
// (or only with the start bar), which then repeats the bar before.
void* CalcSUMBARS(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  constexpr float kNever = 99999.0f;
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !FullCalc(ctx)) return out_p;
  const float* x = Series(args, 0);
  const float* a = Series(args, 1);
  float* out = Out(out_p);
  const int32_t s = FirstValidBar(x, count);
  if (s >= count) return out_p;
  for (int32_t k = count - 1; k >= s; --k) {
    float sum = 0;
    int32_t added = 0;
    int32_t l = k;
    while (sum < a[k] && l >= s) {
      sum += x[l];
      --l;
      ++added;
    }
    const bool reached = !(sum < a[k]);
    const bool with_start = added > 0 && l + 1 == s;
    out[k] = (!reached || with_start) ? kNever : static_cast<float>(added);
  }
  if (std::fabs(out[s] - kNever) <= 0.0001f) out[s] = InvalidValue();
  for (int32_t k = s + 1; k < count; ++k) {
    if (std::fabs(out[k] - kNever) <= 0.0001f) out[k] = out[k - 1];
  }
  return out_p;
}

}  // namespace calcplug
