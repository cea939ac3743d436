// Series read from the kernel's bars and from the current quote snapshot: prices, volume,
// amount, bar shapes, order-book levels and the hand size. Each computes the whole series,
// whatever the mode.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/elementwise.h"
#include "plugins/calcplug/quote_snapshot.h"
#include "plugins/calcplug/security_codes.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

// The order-book level an argument names (1 = best), as an index limited to 0..last.
int32_t BookLevel(void* const* args, int32_t last) {
  const int32_t n = TruncToInt(static_cast<const float*>(args[0])[0]);
  if (n < 1) return 0;  // an invalid argument saturates far below 1
  return n - 1 > last ? last : n - 1;
}

// Fetches the snapshot and fills the series with pick(snapshot); nothing without bars or
// without a data function.
template <typename F>
void* FromSnapshot(fc::CalcKernelContext* ctx, void* out_p, F pick) {
  if (ctx->bar_count <= 0) return out_p;
  fc::QuoteSnapshot snapshot;
  if (!FetchQuoteSnapshot(ctx, &snapshot)) return out_p;
  FillSeries(Out(out_p), pick(snapshot), ctx->bar_count);
  return out_p;
}

float BitsOf(const void* p) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

void* CalcOPEN(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.open; });
}

void* CalcHIGH(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.high; });
}

void* CalcLOW(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.low; });
}

void* CalcCLOSE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.close; });
}

// Shares to hands, truncated.
void* CalcVOL(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return static_cast<float>(b.volume / 100); });
}

void* CalcAmount(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return BitsOf(&b.amount); });
}

void* CalcSYS_CLEARP(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return BitsOf(&b.settlement); });
}

void* CalcISUP(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.close > b.open ? 1.0f : 0.0f; });
}

void* CalcISDOWN(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.open > b.close ? 1.0f : 0.0f; });
}

void* CalcISEQUAL(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return PerBar(ctx, out, [](const fc::BarRecord& b) {
    return std::fabs(static_cast<double>(b.close) - static_cast<double>(b.open)) < 0.01 ? 1.0f
                                                                                         : 0.0f;
  });
}

// Open interest: futures and options carry it in the amount field; stock markets have none.
void* CalcVOLINSTK(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  if (ctx->market == 0 || ctx->market == 1) {
    FillSeries(Out(out), 0.0f, ctx->bar_count);
    return out;
  }
  return CalcAmount(ctx, out, nullptr, 0);
}

void* CalcBARSTATUS(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  float* out = Out(out_p);
  FillSeries(out, 0.0f, count);
  out[0] = 1.0f;
  out[count - 1] = 2.0f;
  return out_p;
}

void* CalcISBUYORDER(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  FillSeries(Out(out), InvalidValue(), ctx->bar_count);
  return out;
}

void* CalcVOLUNIT(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  float unit = 100.0f;
  switch (GetSecurityType(ctx->market, ctx->code)) {
    case 2: case 3: case 4: case 5: case 11: case 12: case 13: case 15:
      unit = 10.0f;
      break;
    default:
      break;
  }
  FillSeries(Out(out), unit, ctx->bar_count);
  return out;
}

// Five ask levels are published, ten bid levels.
void* CalcASKPRICE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;  // the argument has no element to read
  const int32_t k = BookLevel(args, 4);
  return FromSnapshot(ctx, out, [k](const fc::QuoteSnapshot& s) { return s.ask[k]; });
}

void* CalcASKVOL(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;  // the argument has no element to read
  const int32_t k = BookLevel(args, 4);
  return FromSnapshot(ctx, out,
                      [k](const fc::QuoteSnapshot& s) { return static_cast<float>(s.ask_volume[k]); });
}

void* CalcBIDPRICE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;  // the argument has no element to read
  const int32_t k = BookLevel(args, 9);
  return FromSnapshot(ctx, out, [k](const fc::QuoteSnapshot& s) { return s.bid[k]; });
}

void* CalcBIDVOL(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;  // the argument has no element to read
  const int32_t k = BookLevel(args, 9);
  return FromSnapshot(ctx, out,
                      [k](const fc::QuoteSnapshot& s) { return static_cast<float>(s.bid_volume[k]); });
}

void* CalcBUYVOL(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return FromSnapshot(ctx, out,
                      [](const fc::QuoteSnapshot& s) { return static_cast<float>(s.outer_volume); });
}

}  // namespace calcplug
