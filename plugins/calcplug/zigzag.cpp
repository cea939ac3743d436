// ZIG draws straight legs between the turning points of a price series whose moves reach N per
// cent; the PEAK and TROUGH family read the value of, or the distance to, the M-th most recent
// top or bottom of that line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"

namespace calcplug {

namespace {

float LastElement(const void* arg, int32_t count) {
  return static_cast<const float*>(arg)[count - 1];
}

// Both legs take one step more than their distance, so each reaches its far end exactly and
// consecutive legs meet at the turning point they share.
void WriteLeg(const float* x, float* out, int32_t a, int32_t b, bool rising) {
  if (a >= b) return;
  const double span = b - a + 1;
  if (rising) {
    out[a] = x[a];
    for (int32_t k = a + 1; k <= b; ++k) {
      out[k] = static_cast<float>(x[a] + (k - a + 1) * (static_cast<double>(x[b]) - x[a]) / span);
    }
  } else {
    out[b] = x[b];
    for (int32_t k = a; k < b; ++k) {
      out[k] = static_cast<float>(x[b] + (b - k + 1) * (static_cast<double>(x[a]) - x[b]) / span);
    }
  }
}

// The zig-zag line into `out` (all bars). False when there is nothing more to derive from it:
// no percentage, no bars to read or no valid price.
bool ZigLine(const fc::CalcKernelContext* ctx, float* out, const void* k_arg, const void* n_arg) {
  const int32_t n = ctx->bar_count;
  FillSeries(out, 0.0f, n);
  const int32_t pct = TruncToInt(LastElement(n_arg, n));
  if (pct <= 0) return false;
  const int32_t kind = TruncToInt(LastElement(k_arg, n));
  // The price series read: every bar is written below before it is read.
  std::vector<float> x = NewInvalidSeries(n);
  if (kind >= 0 && kind <= 3) {
    if (!ctx->bars) return false;
    for (int32_t i = 0; i < n; ++i) {
      const fc::BarRecord& b = ctx->bars[i];
      x[i] = kind == 0 ? b.open : kind == 1 ? b.high : kind == 2 ? b.low : b.close;
    }
  } else {
    const float* k = static_cast<const float*>(k_arg);
    x.assign(k, k + n);
  }
  const int32_t f = FirstValidBar(x.data(), n);
  if (f >= n) return false;

  // A candidate is a signed index: >= 0 a candidate top, negative (minus the index) a bottom.
  int32_t a = f, c = f, p = f + 1;
  const double np = pct;
  for (; p < n - 1 && c == a; ++p) {
    if (std::fabs(static_cast<double>(x[p]) - x[a]) * 100 >= np * x[a]) c = x[p] <= x[a] ? -p : p;
  }
  for (; p < n - 1; ++p) {
    if (x[p] >= x[p - 1] && x[p] >= x[p + 1]) {
      if (c < 0) {
        const int32_t b = -c;
        if ((static_cast<double>(x[p]) - x[b]) * 100 >= np * x[b]) {
          WriteLeg(x.data(), out, a, b, false);
          a = b;
          c = p;
        }
      } else if (x[p] > x[c]) {
        c = p;
      }
    } else if (x[p] <= x[p - 1] && x[p] <= x[p + 1]) {
      if (c >= 1) {
        if ((static_cast<double>(x[c]) - x[p]) * 100 >= np * x[c]) {
          WriteLeg(x.data(), out, a, c, true);
          a = c;
          c = -p;
        }
      } else if (x[p] < x[-c]) {
        c = -p;
      }
    }
  }
  if (std::abs(c) >= n - 2) {
    if (c > 0 && x[n - 1] >= x[c]) c = n - 1;
    else if (c <= 0 && x[n - 1] <= x[-c]) c = -(n - 1);
  }
  WriteLeg(x.data(), out, a, std::abs(c), c > 0);
  const int32_t e = std::abs(c);
  if (e < n - 1) WriteLeg(x.data(), out, e, n - 1, x[n - 1] >= x[e]);
  return true;
}

enum class Turn { kTop, kBottom };
enum class Report { kValue, kBars };

void* PeakFamily(fc::CalcKernelContext* ctx, void* out_p, void* const* args, Turn turn,
                 Report report) {
  const int32_t n = ctx->bar_count;
  if (n <= 0) return out_p;
  const int32_t m = TruncToInt(LastElement(args[2], n));
  if (m < 1) return out_p;
  float* out = static_cast<float*>(out_p);
  if (!ZigLine(ctx, out, args[0], args[1]) || !FullCalc(ctx)) return out_p;
  // There are fewer turning points than bars: a list longer than that can never fill.
  if (m > n) return out_p;
  const std::vector<float> z(out, out + n);
  // The most recent turning point first; 0 means no entry.
  std::vector<int32_t> list(static_cast<size_t>(m), 0);
  const bool top = turn == Turn::kTop;

  int32_t p = FirstValidBar(z.data(), n) + 1;
  if (top) {
    while (p < n && z[p - 1] > z[p]) ++p;
    while (p < n && z[p] > z[p - 1]) ++p;
  } else {
    while (p < n && z[p] > z[p - 1]) ++p;
    while (p < n && z[p - 1] > z[p]) ++p;
  }
  list[0] = p - 1;
  p = p - 1;
  auto write = [&](int32_t at) {
    const int32_t e = list[static_cast<size_t>(m - 1)];
    if (e == 0) return;
    out[at] = report == Report::kValue ? z[e] : static_cast<float>(at - e);
  };
  bool armed = false;
  for (; p < n - 1; ++p) {
    const bool turning = top ? z[p] > z[p + 1] : z[p + 1] > z[p];
    if (turning && armed) {
      for (int32_t i = m - 1; i > 0; --i) list[i] = list[i - 1];
      list[0] = p;
      armed = false;
    } else if (!turning) {
      armed = true;
    }
    write(p);
  }
  write(n - 1);
  return out_p;
}

}  // namespace

void* CalcZIG(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  ZigLine(ctx, static_cast<float*>(out), args[0], args[1]);
  return out;
}

void* CalcPEAK(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return PeakFamily(ctx, out, args, Turn::kTop, Report::kValue);
}
void* CalcPEAKBARS(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return PeakFamily(ctx, out, args, Turn::kTop, Report::kBars);
}
void* CalcTROUGH(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return PeakFamily(ctx, out, args, Turn::kBottom, Report::kValue);
}
void* CalcTROUGHBARS(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return PeakFamily(ctx, out, args, Turn::kBottom, Report::kBars);
}

}  // namespace calcplug
