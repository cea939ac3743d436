// SAR and SARTURN. The line starts at the lowest low of the start window and rises; a turn to
// falling restarts from the old extreme point, a turn to rising from the previous stop value.
#include "plugins/calcplug/parabolic_stop.h"

#include <algorithm>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// Writes the stop line; false when the arguments leave nothing to write.
bool StopLine(fc::CalcKernelContext* ctx, float* out, void* const* args) {
  const int32_t n = ctx->bar_count;
  const fc::BarRecord* bars = ctx->bars;
  if (n <= 0 || !bars) return false;
  const int32_t start = TruncToInt(Series(args, 0)[n - 1]);
  const float step = Series(args, 1)[n - 1] / 100, limit = Series(args, 2)[n - 1] / 100;
  // A start window of no bars has no first stop.
  if (start < 1 || start >= n) return false;
  out[start - 1] = WindowHighLow(bars, start - 1, start).low;
  if (!FullCalc(ctx)) return true;
  float ep = bars[0].high, af = step;
  bool rising = true;
  // The previous stop and bar live in locals: read back through `out`, which may alias the
  // bars for all the compiler knows, every bar would wait on the store of the one before.
  float prev = out[start - 1];
  float prev_high = bars[start - 1].high, prev_low = bars[start - 1].low;
  for (int32_t i = start; i < n; ++i) {
    const float high = bars[i].high, low = bars[i].low;
    const float high2 = std::max(prev_high, high), low2 = std::min(prev_low, low);
    float stop;
    if (rising) {
      if (prev <= low) {
        if (high > ep) {
          ep = high;
          af = std::min(af + step, limit);
        }
        stop = std::min(prev + af * (ep - prev), low2);
      } else {
        rising = false;
        af = step;
        stop = std::max(ep + af * (low - ep), high2);
        ep = low;
      }
    } else {
      if (high <= prev) {
        if (low < ep) {
          ep = low;
          af = std::min(af + step, limit);
        }
        stop = std::max(prev + af * (ep - prev), high2);
      } else {
        rising = true;
        af = step;
        stop = std::min(prev + af * (high - ep), low2);
        ep = high;
      }
    }
    out[i] = stop;
    prev = stop;
    prev_high = high;
    prev_low = low;
  }
  return true;
}

}  // namespace

HighLow WindowHighLow(const fc::BarRecord* bars, int32_t last, int32_t length) {
  HighLow r{bars[last].high, bars[last].low};
  for (int32_t k = std::max(0, last - length + 1); k < last; ++k) {
    r.high = std::max(r.high, bars[k].high);
    r.low = std::min(r.low, bars[k].low);
  }
  return r;
}

void* CalcSAR(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  StopLine(ctx, static_cast<float*>(out), args);
  return out;
}

// SARTURN: -1 where the close moves above a stop that lay above the close, 1 where the stop
// moves above the close after lying below it, else 0.
void* CalcSARTURN(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  float* out = static_cast<float*>(out_p);
  if (!StopLine(ctx, out, args) || !FullCalc(ctx)) return out_p;
  const int32_t n = ctx->bar_count;
  const fc::BarRecord* bars = ctx->bars;
  const int32_t f = FirstValidBar(out, n);
  bool above = f < n && out[f] > bars[f].close;
  for (int32_t j = 1; j < n; ++j) {
    const float s = out[j], c = bars[j].close;
    out[j] = (c > s && above) ? -1.0f : (s > c && !above) ? 1.0f : 0.0f;
    above = s > c;
  }
  return out_p;
}

}  // namespace calcplug
