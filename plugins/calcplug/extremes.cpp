// Window extremes and their positions, and crossings. Invalid elements take part as ordinary
// floats (a large negative number), as the formulas written against these functions expect.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tail_forms.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// Whether an element of from .. count - 1 is NaN, whose comparisons the sliding maximum below
// does not order as the monotone queue does.
CALCPLUG_WIDE_LOOP bool AnyNaN(const float* x, int32_t from, int32_t count) {
  uint32_t any = 0;
#pragma omp simd reduction(| : any)
  for (int32_t k = from; k < count; ++k) {
    uint32_t bits;
    std::memcpy(&bits, x + k, sizeof bits);
    any |= (bits & 0x7fffffffu) > 0x7f800000u ? 1u : 0u;
  }
  return any != 0;
}

// a if it is at least as good as b, else b: the later of two equal values wins, a being later.
// Written as "b if strictly better" so that it is one max or min instruction; the two forms
// differ only for NaN, which never reaches here.
template <bool kHigh>
float LaterBest(float a, float b) {
  return (kHigh ? b > a : b < a) ? b : a;
}

// A constant period p >= 1 over bars s .. count - 1, each window starting no earlier than s.
// The bars go in blocks of p from s: a window ending in block j covers the tail of block j - 1
// and the head of block j, so its best is the better of the best of block j - 1 from the
// window's start on and the best of block j up to its end. Three comparisons a bar, whatever
// the data, where a queue of candidates pops an unforeseeable number.
template <bool kHigh>
void SlidingExtreme(const float* x, int32_t s, int32_t count, int64_t p, float* out) {
  int32_t b = s;
  int32_t e = static_cast<int32_t>(std::min<int64_t>(count, s + p));
  float best = out[b] = x[b];
  for (int32_t k = b + 1; k < e; ++k) out[k] = best = LaterBest<kHigh>(x[k], best);
  if (e >= count) return;
  // tail[i]: the best of block bars b + i .. e - 1, the later of equal values winning.
  std::vector<float> tail(static_cast<size_t>(p));
  while (e < count) {
    float t = tail[static_cast<size_t>(e - 1 - b)] = x[e - 1];
    for (int32_t i = e - 2; i >= b; --i) {
      t = (kHigh ? x[i] > t : x[i] < t) ? x[i] : t;
      tail[static_cast<size_t>(i - b)] = t;
    }
    const int32_t nb = e;
    const int32_t ne = static_cast<int32_t>(std::min<int64_t>(count, nb + p));
    // A window ending at k < mixed_end starts in the block before, at tail index k - nb + 1;
    // the one ending at the block's last bar is the block itself.
    const int32_t mixed_end = static_cast<int32_t>(std::min<int64_t>(ne, nb + p - 1));
    best = x[nb];
    out[nb] = nb < mixed_end ? LaterBest<kHigh>(best, tail[1]) : best;
    for (int32_t k = nb + 1; k < mixed_end; ++k) {
      best = LaterBest<kHigh>(x[k], best);
      out[k] = LaterBest<kHigh>(best, tail[static_cast<size_t>(k - nb + 1)]);
    }
    if (mixed_end > nb && mixed_end < ne) out[mixed_end] = LaterBest<kHigh>(x[mixed_end], best);
    b = nb;
    e = ne;
  }
}

// HHV and LLV: each bar's window starts N[k] - 1 bars back (not before the first valid bar);
// a period below 1 or beyond the bar's own history takes the whole history. A constant period
// slides in blocks; otherwise a monotone queue serves windows whose start never moves back,
// and one that does is rebuilt.
template <bool kHigh>
void* Extreme(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (!FullCalc(ctx) || count <= 0) return out_p;
  const int32_t s = FirstValidBar(x, count);
  if (s >= count) return out_p;
  if (SameFrom(ns, s, count) && !AnyNaN(x, s, count)) {
    const float n = ns[s];
    // Below 1 or invalid: the whole history, one block as long as the series.
    const int64_t p = IsInvalidValue(n) || !(n >= 1) ? int64_t{count} : TruncToInt(n);
    SlidingExtreme<kHigh>(x, s, count, std::min<int64_t>(p, count), out);
    return out_p;
  }
  auto better = [](float a, float b) { return kHigh ? a >= b : a <= b; };  // later wins ties
  std::deque<int32_t> q;
  int32_t prev_start = s;
  for (int32_t k = s; k < count; ++k) {
    const float n = ns[k];
    int64_t start;
    if (IsInvalidValue(n) || !(n >= 1) || n > k + 1.9f) {
      start = 0;
    } else {
      start = static_cast<int64_t>(k) - TruncToInt(n) + 1;
    }
    const int32_t st = static_cast<int32_t>(std::max<int64_t>(start, s));
    if (st < prev_start) {
      q.clear();
      for (int32_t j = st; j < k; ++j) {
        while (!q.empty() && better(x[j], x[q.back()])) q.pop_back();
        q.push_back(j);
      }
    }
    prev_start = st;
    while (!q.empty() && better(x[k], x[q.back()])) q.pop_back();
    q.push_back(k);
    while (q.front() < st) q.pop_front();
    out[k] = x[q.front()];
  }
  return out_p;
}

// The newest bar of HHV or LLV alone: its window's best, the later of equal values winning, as
// both the blocks and the queue give it. A NaN in the window orders as neither does, so that
// bar needs the whole run.
template <bool kHigh>
int32_t NewestExtreme(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return 0;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  const int32_t k = count - 1;
  const int32_t s = FirstValidBar(x, count);
  if (s > k) {
    out[k] = InvalidValue();
    return 1;
  }
  const float n = ns[k];
  const int32_t st = IsInvalidValue(n) || !(n >= 1)
                         ? s
                         : static_cast<int32_t>(std::max<int64_t>(int64_t{k} - TruncToInt(n) + 1, s));
  if (AnyNaN(x, st, count)) return 0;
  float best = x[k];
  for (int32_t l = k - 1; l >= st; --l) {
    if (kHigh ? x[l] > best : x[l] < best) best = x[l];
  }
  out[k] = best;
  return 1;
}

// HHVBARS and LLVBARS: bars since the window's best bar, the later of equal bars winning.
template <bool kHigh>
void* ExtremeBars(fc::CalcKernelContext* ctx, void* out_p, void* const* args) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  const float* ns = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (!FullCalc(ctx) || count <= 0) return out_p;
  const int32_t s = FirstValidBar(x, count);
  if (s >= count) return out_p;
  int64_t n = IsInvalidValue(ns[count - 1]) ? 0 : TruncToInt(ns[count - 1]);
  if (n < 1) n = count;
  auto better = [](float a, float b) { return kHigh ? a >= b : a <= b; };
  int32_t b = s;
  const int64_t ramp_end = std::min<int64_t>(s + n - 2, count - 1);
  for (int64_t k = s + 1; k <= ramp_end; ++k) {
    if (better(x[k], x[b])) b = static_cast<int32_t>(k);
    if (n == count) out[k] = static_cast<float>(k - b);
  }
  for (int64_t k = std::max<int64_t>(s + n - 1, s); k < count; ++k) {
    if (k - b < n) {
      if (better(x[k], x[b])) b = static_cast<int32_t>(k);
    } else {
      b = static_cast<int32_t>(k - n + 1);
      for (int64_t j = k - n + 2; j <= k; ++j) {
        if (better(x[j], x[b])) b = static_cast<int32_t>(j);
      }
    }
    out[k] = static_cast<float>(k - b);
  }
  return out_p;
}

// CROSS over bars [from, to), from at least two bars past the start. Both looks back are read
// on every bar and one chosen, so that the loop runs in vector registers.
CALCPLUG_WIDE_LOOP void CrossBars(const float* a, const float* b, float* out, int32_t from,
                                  int32_t to) {
#pragma omp simd
  for (int32_t k = from; k < to; ++k) {
    const bool touch = a[k - 1] == b[k - 1];
    const float pa = touch ? a[k - 2] : a[k - 1];
    const float pb = touch ? b[k - 2] : b[k - 1];
    const bool up = a[k] - b[k] >= 0.000001f;
    const bool was_below = pb - pa >= 0.000001f;
    out[k] = (up & was_below) ? 1.0f : 0.0f;
  }
}

}  // namespace

void* CalcHHV(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Extreme<true>(ctx, out, args);
}

void* CalcLLV(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return Extreme<false>(ctx, out, args);
}

int32_t TailHHV(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs,
                fc::TailState*, int32_t phase) {
  if (phase == fc::kTailNewest) return NewestExtreme<true>(ctx, out, args);
  CalcHHV(ctx, out, args, nargs);
  return 1;
}

int32_t TailLLV(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs,
                fc::TailState*, int32_t phase) {
  if (phase == fc::kTailNewest) return NewestExtreme<false>(ctx, out, args);
  CalcLLV(ctx, out, args, nargs);
  return 1;
}

void* CalcHHVBARS(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return ExtremeBars<true>(ctx, out, args);
}

void* CalcLLVBARS(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return ExtremeBars<false>(ctx, out, args);
}

// CROSS(A, B): A rises through B. A bar where the two touch is passed over, so a touch and a
// rise count as one crossing.
void* CalcCROSS(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* a = Series(args, 0);
  const float* b = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (!FullCalc(ctx) || count <= 0) return out_p;
  const int32_t f = FirstValidBarOfBoth(a, b, count);
  if (f + 1 >= count) return out_p;
  // The bar after the start has no bar before a touch to look back to.
  out[f + 1] = (a[f + 1] - b[f + 1] >= 0.000001f && b[f] - a[f] >= 0.000001f) ? 1.0f : 0.0f;
  if (count < kParallelThreshold) {
    CrossBars(a, b, out, f + 2, count);
    return out_p;
  }
  constexpr int32_t kSpan = 8192;
#pragma omp parallel for schedule(static)
  for (int32_t at = f + 2; at < count; at += kSpan) {
    CrossBars(a, b, out, at, std::min(count, at + kSpan));
  }
  return out_p;
}

// LONGCROSS(A, B): A no longer below B after more than two bars with B above A.
void* CalcLONGCROSS(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* a = Series(args, 0);
  const float* b = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (!FullCalc(ctx) || count <= 0) return out_p;
  out[0] = 0;
  int32_t run = 0;
  for (int32_t k = 1; k < count; ++k) {
    out[k] = 0;
    if (b[k] > a[k]) {
      ++run;
    } else {
      if (run > 2) out[k] = 1;
      run = 0;
    }
  }
  return out_p;
}

}  // namespace calcplug
