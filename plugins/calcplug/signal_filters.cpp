// Thinning and pairing of signal series. A signal is a bar whose X is not 0; an invalid value
// is not 0, so it is a signal wherever the scan reaches it.
#include <cmath>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/signal_filters.h"

namespace calcplug {

namespace {

float* Series(void* const* args, int i) { return static_cast<float*>(args[i]); }

// The distance from one kept signal to the next bar examined. A negative N would stand the
// scan still; it examines every bar instead.
int64_t Stride(const float* ns, int32_t count) {
  const int64_t n = TruncToInt(ns[count - 1]);
  return n + 1 < 1 ? 1 : n + 1;
}

}  // namespace

// FILTER(X, N): keeps a signal and drops those in the N bars after it.
void* CalcFILTER(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  const int64_t stride = Stride(Series(args, 1), count);
  FillSeries(out, 0, count);
  const int64_t end = FullCalc(ctx) ? count - 1 : CurrentBar(ctx);
  for (int64_t k = FirstValidBar(x, count); k <= end;) {
    if (x[k] != 0) {
      out[k] = 1;
      k += stride;
    } else {
      ++k;
    }
  }
  return out_p;
}

// FILTERX(X, N): the same from the newest bar back, dropping the N bars before a kept signal.
void* CalcFILTERX(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* x = Series(args, 0);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  const int64_t stride = Stride(Series(args, 1), count);
  FillSeries(out, 0, count);
  for (int64_t k = FullCalc(ctx) ? count - 1 : CurrentBar(ctx); k >= 0;) {
    if (x[k] != 0) {
      out[k] = 1;
      k -= stride;
    } else {
      --k;
    }
  }
  return out_p;
}

// One step of TFILTER's pairing: the output of a bar and the state after it.
TFilterStep TFilterNext(int32_t mode, int32_t state, bool open, bool close) {
  const bool only_open = open && !close, only_close = close && !open;
  TFilterStep r{0, state};
  switch (mode) {
    case 0:
      if (state == 4) {
        r.output = (open || close) ? 1.0f : 0.0f;
        if (only_open) r.state = 0;
        if (only_close) r.state = 1;
      } else if (state == 0 && only_close) {
        r = {2, 1};
      } else if (state == 1 && only_open) {
        r = {1, 0};
      }
      break;
    case 1:
      if ((state == 4 || state == 2) && only_open) r = {1, 0};
      else if (state == 0 && only_close) r.state = 2;
      break;
    case 2:
      if ((state == 4 || state == 3) && only_close) r = {1, 1};
      else if (state == 1 && only_open) r.state = 3;
      break;
    default:
      break;
  }
  return r;
}

// TFILTER(OPEN, CLOSE, N): lets opening and closing signals through only in turn.
void* CalcTFILTER(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const float* open = Series(args, 0);
  const float* close = Series(args, 1);
  float* out = static_cast<float*>(out_p);
  if (count <= 0) return out_p;
  FillSeries(out, 0, count);
  if (!FullCalc(ctx)) return out_p;
  const int32_t mode = TruncToInt(Series(args, 2)[count - 1]);
  int32_t state = 4;
  for (int32_t k = 0; k < count; ++k) {
    const TFilterStep step = TFilterNext(mode, state, std::fabs(open[k]) > 0.000001f,
                                         std::fabs(close[k]) > 0.000001f);
    out[k] = step.output;
    state = step.state;
  }
  return out_p;
}

}  // namespace calcplug
