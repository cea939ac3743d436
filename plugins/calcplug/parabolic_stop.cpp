// SAR and SARTURN. The line starts at the lowest low of the start window and rises; a turn to
// falling restarts from the old extreme point, a turn to rising from the previous stop value.
#include "plugins/calcplug/parabolic_stop.h"

#include <algorithm>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tail_forms.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// What the stop line carries from bar to bar: its direction, extreme point, acceleration, the
// stop and the bar before.
struct StopCarry {
  float ep, af, prev, prev_high, prev_low;
  bool rising;

  float Step(float high, float low, float step, float limit) {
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
    prev = stop;
    prev_high = high;
    prev_low = low;
    return stop;
  }
};

// The line's arguments, read at the last bar as numbers are.
struct StopArgs {
  int32_t start;
  float step, limit;
};

StopArgs ReadStopArgs(void* const* args, int32_t n) {
  return StopArgs{TruncToInt(Series(args, 0)[n - 1]), Series(args, 1)[n - 1] / 100,
                  Series(args, 2)[n - 1] / 100};
}

// Writes the stop line; false when the arguments leave nothing to write. With `state`, the
// carry into the newest bar is kept there.
bool StopLine(fc::CalcKernelContext* ctx, float* out, void* const* args,
              fc::TailState* state = nullptr) {
  const int32_t n = ctx->bar_count;
  const fc::BarRecord* bars = ctx->bars;
  if (n <= 0 || !bars) return false;
  const StopArgs a = ReadStopArgs(args, n);
  // A start window of no bars has no first stop.
  if (a.start < 1 || a.start >= n) return false;
  out[a.start - 1] = WindowHighLow(bars, a.start - 1, a.start).low;
  if (!FullCalc(ctx)) return true;
  // The previous stop and bar live in the carry: read back through `out`, which may alias the
  // bars for all the compiler knows, every bar would wait on the store of the one before.
  StopCarry c{bars[0].high, a.step, out[a.start - 1], bars[a.start - 1].high,
              bars[a.start - 1].low, true};
  // The newest bar on its own, after the carry into it is kept: no test on every bar.
  const int32_t newest = n - 1;
  for (int32_t i = a.start; i < newest; ++i) {
    out[i] = c.Step(bars[i].high, bars[i].low, a.step, a.limit);
  }
  if (state) {
    static_assert(sizeof(StopCarry) <= sizeof(fc::TailState::real), "the carry fits the state");
    std::memcpy(state->real, &c, sizeof c);
    state->whole[0] = a.start;
    std::memcpy(&state->whole[1], &a.step, sizeof a.step);
    std::memcpy(&state->whole[2], &a.limit, sizeof a.limit);
  }
  out[newest] = c.Step(bars[newest].high, bars[newest].low, a.step, a.limit);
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

// SAR's newest bar from the carry its whole run kept; other arguments than that run's need
// the whole run.
int32_t TailSAR(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t,
                fc::TailState* state, int32_t phase) {
  const int32_t n = ctx->bar_count;
  float* out = static_cast<float*>(out_p);
  if (phase == fc::kTailWhole) {
    if (!StopLine(ctx, out, args, state)) return 0;
    return n >= 2 && ctx->bars ? 1 : 0;
  }
  if (n < 2 || !ctx->bars) return 0;
  const StopArgs a = ReadStopArgs(args, n);
  float step, limit;
  std::memcpy(&step, &state->whole[1], sizeof step);
  std::memcpy(&limit, &state->whole[2], sizeof limit);
  if (a.start != state->whole[0] || std::memcmp(&a.step, &step, sizeof step) != 0 ||
      std::memcmp(&a.limit, &limit, sizeof limit) != 0)
    return 0;
  StopCarry c;
  std::memcpy(&c, state->real, sizeof c);
  out[n - 1] = c.Step(ctx->bars[n - 1].high, ctx->bars[n - 1].low, a.step, a.limit);
  return 1;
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
