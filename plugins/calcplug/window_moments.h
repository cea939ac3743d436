// Sums over the N bars ending at each bar, for the dispersion functions. Sums run in double
// about a reference value taken from the window itself, so prices do not cancel to garbage; a
// window holding an invalid bar has no value.
//
// Speed: a window slides by one difference per bar, x[k] - x[k - n], and one product for the
// squares, (a - b)(a + b), both worked out for a block of bars in vector registers; the running
// sums then wait on a single addition per bar, and the caller finishes its figures for the
// whole block at once, so that square roots and divisions also run in vector registers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "plugins/calcplug/calc_series.h"

namespace calcplug {

// Windows ending at first .. first + count - 1: sum[i] and sum2[i] are the sums of (x - ref)
// and of (x - ref)^2 over the window ending at first + i.
struct WindowBlock {
  int32_t first;
  int32_t count;
  double ref;
  const double* sum;
  const double* sum2;
  bool rebuilt;  // the first window was summed afresh about ref, not slid from the one before
};

inline constexpr int32_t kWindowBlock = 256;

// For i in 0 .. count - 1, with a = x[first + i] - ref and b = x[first + i - n] - ref:
// d[i] = a - b and q[i] = (a - b)(a + b), what sliding the window by a bar adds to the sums.
void SlideDifferences(const float* x, int32_t n, int32_t first, int32_t count, double ref,
                      double* d, double* q);

// The first invalid bar in from .. to - 1, or `to` when there is none.
int32_t NextInvalidBar(const float* x, int32_t from, int32_t to);

// The sum of squared deviations from the mean, sum2 - sum^2 / n, kept from going negative.
inline double DevSq(double sum, double sum2, double inv_n) {
  const double v = sum2 - sum * sum * inv_n;
  return v > 0 ? v : 0.0;
}

// Calls f(block) for consecutive blocks covering every bar k in from .. to whose window of
// n >= 1 bars lies inside the series and holds no invalid bar. Within a block, the windows
// after a rebuilt first one slide two bars a step, from its second on: the first of each
// pair adds its difference to the sums before the step, the second both differences added
// together first; a bar left over at the block's end adds its own.
template <typename F>
void ForEachWindowBlock(const float* x, int32_t n, int32_t from, int32_t to, F f) {
  if (n < 1 || to < from) return;
  double sum[kWindowBlock], sum2[kWindowBlock];
  // Windows slid between two rebuilds from scratch. A rebuild also moves the reference to the
  // window's first bar, so a series that wanders far from where it began keeps its precision.
  const int64_t rebuild_every = std::max<int64_t>(1024, 2 * int64_t{n});
  int32_t k = std::max(from, n - 1);
  while (k <= to) {
    // The next window free of invalid bars: the last invalid bar of this one moves it on,
    // so each bar is looked at once on the way.
    int32_t bad = -1;
    for (int32_t j = k; j > k - n; --j) {
      if (IsInvalidValue(x[j])) {
        bad = j;
        break;
      }
    }
    if (bad >= 0) {
      k = bad + n;
      continue;
    }
    // Windows k .. last hold no invalid bar.
    const int32_t last = NextInvalidBar(x, k + 1, to + 1) - 1;
    for (int32_t seg = k; seg <= last;) {
      const int32_t seg_last = static_cast<int32_t>(std::min<int64_t>(last, seg + rebuild_every - 1));
      const double ref = x[seg - n + 1];
      double s = 0, s2 = 0;
      for (int32_t j = seg - n + 1; j <= seg; ++j) {
        const double v = x[j] - ref;
        s += v;
        s2 += v * v;
      }
      for (int32_t b = seg; b <= seg_last; b += kWindowBlock) {
        const int32_t m = std::min(kWindowBlock, seg_last - b + 1);
        const int32_t head = b == seg ? 1 : 0;  // the rebuilt window is summed already
        SlideDifferences(x, n, b + head, m - head, ref, sum + head, sum2 + head);
        if (head) sum[0] = s, sum2[0] = s2;
        // Two bars a step: the running sums wait on one addition per two bars, and the bar
        // between takes its own from the sums before the step.
        int32_t i = head;
        for (; i + 1 < m; i += 2) {
          const double d0 = sum[i], q0 = sum2[i];
          sum[i] = s + d0;
          sum2[i] = s2 + q0;
          sum[i + 1] = s += d0 + sum[i + 1];
          sum2[i + 1] = s2 += q0 + sum2[i + 1];
        }
        if (i < m) {
          sum[i] = s += sum[i];
          sum2[i] = s2 += sum2[i];
        }
        f(WindowBlock{b, m, ref, sum, sum2, head == 1});
      }
      seg = seg_last + 1;
    }
    k = last + 1;  // invalid, or past `to`
  }
}

}  // namespace calcplug
