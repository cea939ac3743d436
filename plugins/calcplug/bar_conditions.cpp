// Conditions tested over a run or window of bars, the date reference and the empty series.
// Results are 1 or 0. Where one of these reads an invalid element as a number it is the
// formula language's rule, kept as it stands.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

int32_t Whole(float v) { return TruncToInt(v); }

// In the current-bar mode the current bar gets the value the full calculation gives there:
// the calculation runs on a copy and only that bar is taken from it.
template <typename Full>
void FullOrCurrent(fc::CalcKernelContext* ctx, float* out, Full full) {
  if (FullCalc(ctx)) {
    full(out);
    return;
  }
  const int32_t i = CurrentBar(ctx);
  if (i < 0) return;
  std::vector<float> copy(out, out + ctx->bar_count);
  full(copy.data());
  out[i] = copy[static_cast<size_t>(i)];
}

template <bool kUp>
void* RunOfSteps(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  if (count <= 0) return out_p;
  const int32_t m = Whole(Series(args, 1)[count - 1]);
  const int32_t f = FirstValidBar(x, count);
  if (m <= 0 || static_cast<int64_t>(f) + m > count) return out_p;
  FullOrCurrent(ctx, static_cast<float*>(out_p), [&](float* out) {
    for (int32_t i = f + m - 1; i < count; ++i) out[i] = 0;
    int32_t run = 0;
    for (int32_t i = f + 1; i < count; ++i) {
      run = (kUp ? x[i] > x[i - 1] : x[i - 1] > x[i]) ? run + 1 : 0;
      if (run == m) {
        out[i] = 1;
        --run;
      }
    }
  });
  return out_p;
}

// The start test NDAY, EVERY and LAST share: false when nothing is to be written.
bool WindowFits(const fc::CalcKernelContext* ctx, int32_t n, int32_t stop, const float* x,
                const float* y) {
  const int32_t count = ctx->bar_count, cur = ctx->current_bar;
  if (n <= 0) return false;
  int64_t s = n < static_cast<int64_t>(cur) + 1 ? static_cast<int64_t>(cur) - n + 1 : 0;
  auto invalid_at = [&](int64_t k) {
    return k >= 0 && k < count && (IsInvalidValue(x[k]) || (y && IsInvalidValue(y[k])));
  };
  while (s < stop && invalid_at(s)) ++s;
  return s + n <= count;
}

// NDAY and EVERY: bar j's window runs from j - N + 1 (from 0 while j <= N) to j.
template <typename Holds>
void* EveryBarOfWindow(fc::CalcKernelContext* ctx, void* out_p, const float* x, const float* y,
                       int32_t n, Holds holds) {
  const int32_t count = ctx->bar_count, cur = ctx->current_bar;
  if (count <= 0 || !WindowFits(ctx, n, cur, x, y)) return out_p;
  FullOrCurrent(ctx, static_cast<float*>(out_p), [&](float* out) {
    for (int32_t j = std::max(cur, 0); j < count; ++j) out[j] = 0;
    int32_t last_fail = -1;  // the latest bar where the condition does not hold
    for (int32_t j = 0; j < count; ++j) {
      if (!holds(j)) last_fail = j;
      const int32_t k0 = j > n ? j - n + 1 : 0;
      out[j] = last_fail < k0 ? 1.0f : 0.0f;
    }
  });
  return out_p;
}

}  // namespace

void* CalcUPNDAY(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return RunOfSteps<true>(ctx, out, args);
}

void* CalcDOWNNDAY(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return RunOfSteps<false>(ctx, out, args);
}

void* CalcNDAY(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  const float* x = Series(args, 0);
  const float* y = Series(args, 1);
  return EveryBarOfWindow(ctx, out, x, y, Whole(Series(args, 2)[0]),
                          [&](int32_t k) { return x[k] > y[k]; });
}

void* CalcEVERY(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  const float* x = Series(args, 0);
  return EveryBarOfWindow(ctx, out, x, nullptr, Whole(Series(args, 1)[0]),
                          [&](int32_t k) { return x[k] != 0 && !IsInvalidValue(x[k]); });
}

// LAST(X, A, B): X = 1 on every bar from A bars ago to B bars ago.
void* CalcLAST(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count, cur = ctx->current_bar;
  const float* x = Series(args, 0);
  if (count <= 0) return out_p;
  const int32_t a = Whole(Series(args, 1)[0]), b = Whole(Series(args, 2)[0]);
  const int64_t span = std::llabs(static_cast<int64_t>(b) - a);
  if (span <= 0) return out_p;
  {
    int64_t s = a < static_cast<int64_t>(cur) + 1 ? static_cast<int64_t>(cur) - a + 1 : 0;
    while (s < static_cast<int64_t>(cur) - b + 1 && s >= 0 && s < count &&
           IsInvalidValue(x[s])) {
      ++s;
    }
    if (s + span > count) return out_p;
  }
  FullOrCurrent(ctx, static_cast<float*>(out_p), [&](float* out) {
    const int64_t last = b == 0 ? count - 1 : std::min<int64_t>(count - 1, int64_t{count} - b);
    for (int64_t j = 0; j <= last; ++j) {
      const int64_t from = j > a ? j - a : 0, to = j > b ? j - b : 0;
      int64_t run = 0;
      for (int64_t k = from; k <= to && k < count; ++k) {
        run = std::fabs(x[k] - 1) < 0.000001f ? run + 1 : 0;
      }
      out[j] = run > span ? 1.0f : 0.0f;
    }
  });
  return out_p;
}

// EXIST(X, N): some bar of the N ending at each bar (bar 0 never among them) has X nonzero.
void* CalcEXIST(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  if (!FullCalc(ctx)) {
    const int32_t cur = CurrentBar(ctx);
    if (cur < 0 || !WindowFits(ctx, Whole(ns[0]), cur, x, nullptr)) return out_p;
    out[cur] = x[cur] != 0 ? 1.0f : 0.0f;
    return out_p;
  }
  FillSeries(out, InvalidValue(), count);
  const int32_t f = FirstValidBar(x, count);
  int32_t last_true = -1;  // the latest bar >= 1 with X nonzero and valid
  for (int32_t i = 0; i < count; ++i) {
    if (i >= 1 && x[i] != 0 && !IsInvalidValue(x[i])) last_true = i;
    if (i < f || IsInvalidValue(ns[i])) continue;
    const int64_t m = Whole(ns[i]);
    const int64_t start = i > m ? i - m : 0;
    out[i] = last_true > start ? 1.0f : 0.0f;
  }
  return out_p;
}

// REFDATE(X, D): X on date D (a date number) or on the last bar before it, on every bar.
void* CalcREFDATE(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  if (count <= 0 || !ctx->bars) return out_p;
  const uint32_t want = static_cast<uint32_t>(
      static_cast<int64_t>(Whole(Series(args, 1)[count - 1])) + 19000000);
  for (int32_t k = count - 1; k >= 0; --k) {
    const fc::BarRecord& bar = ctx->bars[k];
    const uint32_t date = uint32_t{bar.year} * 10000 + uint32_t{bar.month} * 100 + bar.day;
    if (date > want) continue;
    for (int32_t j = 0; j < count; ++j) std::memcpy(&out[j], &x[k], sizeof(float));
    break;
  }
  return out_p;
}

// DRAWNULL and NODRAW: a series with nothing to draw.
void* CalcDRAWNULL(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  if (ctx->bar_count > 0) std::memset(out_p, 0xF8, sizeof(float) * ctx->bar_count);
  return out_p;
}

}  // namespace calcplug
