// DYNAINFO(N), one figure of the security's current quote chosen by a code, and the ten-level
// order book. Each asks the kernel afresh, writes one value into every bar (the turnover code
// one per bar) and writes nothing when the kernel does not answer.
#include <cstdint>

#include "plugins/calcplug/average_price.h"
#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/quote_snapshot.h"
#include "plugins/calcplug/security_codes.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

float Unsigned(uint32_t v) { return static_cast<float>(static_cast<double>(v)); }

// Works out one DYNAINFO code. Returns false when the code writes nothing; `per_bar` asks for
// the turnover of every bar instead of `value`.
class DynaInfo {
 public:
  DynaInfo(fc::CalcKernelContext* ctx, const fc::QuoteSnapshot& quote)
      : ctx_(ctx), q_(quote), index_(IsIndexCode(ctx->code, ctx->market)) {}

  bool Value(int32_t code, float* value, double* per_bar_divisor) {
    switch (code) {
      case 3: return Set(value, q_.prev_close);
      case 4: return Set(value, q_.open);
      case 5: return Set(value, q_.high);
      case 6: return Set(value, q_.low);
      case 7: return Set(value, q_.price);
      case 8: return Set(value, Unsigned(q_.volume));
      case 9: return Set(value, Unsigned(q_.last_volume));
      case 10: return Set(value, q_.amount);
      case 11:
        if (!Finance()) return false;
        return Set(value, AveragePrice(ctx_->code, ctx_->market, q_, f_));
      case 12: return Set(value, q_.price > 0.01f ? q_.price - q_.prev_close : 0.0f);
      case 13: {
        if (!(q_.prev_close > 0.01f)) return false;
        const float range = q_.high > 0.01f && q_.low > 0.01f ? q_.high - q_.low : 0.0f;
        return Set(value, range / q_.prev_close);
      }
      case 14: {
        if (!(q_.prev_close > 0.01f)) return false;
        const float change = q_.price > 0.01f ? q_.price - q_.prev_close : 0.0f;
        return Set(value, change / q_.prev_close);
      }
      case 17: {
        if (index_ || !Finance()) return false;
        int16_t minutes = 0;
        if (RequestRecord(ctx_, fc::kReqMinutesTraded, &minutes, 1) <= 0) return false;
        if (minutes == 0 || f_.volume_per_minute == 0) return false;
        return Set(value, static_cast<float>(static_cast<double>(q_.volume) / minutes /
                                             f_.volume_per_minute));
      }
      case 20: return Set(value, q_.bid_price);
      case 21: return Set(value, q_.ask_price);
      case 22: return Set(value, Unsigned(q_.inner_volume));
      case 23: return Set(value, Unsigned(q_.outer_volume));
      case 37:
        if (!Finance() || index_ || !(f_.tradable_shares > 1.0f)) return false;
        *per_bar_divisor = f_.tradable_shares;
        return true;
      case 39: {
        if (!Finance() || index_) return false;
        const float eps = f_.adjusted_earnings_per_share;
        if (!(eps >= 0.0001f)) return false;
        if (q_.price > 0.0001f) return Set(value, q_.price / eps);
        if (q_.prev_close > 0.0001f) return Set(value, q_.prev_close / eps);
        return false;
      }
      case 40: return Set(value, static_cast<float>(q_.direction & 3));
      case 50: return Set(value, static_cast<float>(q_.samples));
      case 51:
        if (index_ || q_.outer_volume == 0) return false;
        return Set(value, static_cast<float>(static_cast<double>(q_.inner_volume) /
                                             static_cast<double>(q_.outer_volume)));
      case 52:
        if (index_ || !Finance()) return false;
        return Set(value, f_.long_short_balance);
      case 53: case 54: case 55: case 56: {
        if (!Finance()) return false;
        const int16_t side = (code == 53 || code == 55) ? 1 : 0;
        if (f_.long_short_side != side || index_) return false;
        return Set(value, code <= 54 ? f_.take_profit_price : f_.stop_loss_price);
      }
      case 57: return Set(value, q_.last_change);
      default: return false;
    }
  }

 private:
  static bool Set(float* value, float v) {
    *value = v;
    return true;
  }
  // The finance record, asked at most once; false when the kernel does not answer.
  bool Finance() {
    if (!finance_asked_) {
      finance_asked_ = true;
      finance_ok_ = RequestRecord(ctx_, fc::kReqFinance, &f_, 1) > 0;
    }
    return finance_ok_;
  }

  fc::CalcKernelContext* ctx_;
  const fc::QuoteSnapshot& q_;
  const bool index_;
  fc::FinanceRecord f_{};
  bool finance_asked_ = false, finance_ok_ = false;
};

// The order book: kind 0 bid prices, 1 bid volumes, 2 ask prices, 3 ask volumes; the level (1 =
// best) is element 0 of the argument, limited to 1..10.
void* OrderBookLevel(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int kind) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;  // the argument has no element to read
  // Clamped before the step down to an index: an invalid argument saturates at INT32_MIN, and one
  // less than that overflows.
  const int32_t level = TruncToInt(static_cast<const float*>(args[0])[0]);
  const int32_t k = level > 10 ? 9 : level < 1 ? 0 : level - 1;
  fc::QuoteSnapshot q;
  int32_t answer = -1;
  if (!FetchQuoteSnapshot(ctx, &q, &answer) || answer <= 0) return out_p;
  float value = 0.0f;
  switch (kind) {
    case 0: value = q.bid[k]; break;
    case 1: value = Unsigned(q.bid_volume[k]); break;
    case 2: value = q.ask[k]; break;
    default: value = Unsigned(q.ask_volume[k]); break;
  }
  FillSeries(Out(out_p), value, count);
  return out_p;
}

}  // namespace

void* CalcDYNAINFO(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  const int32_t code = TruncToInt(static_cast<const float*>(args[0])[count - 1]);
  fc::QuoteSnapshot quote;
  int32_t answer = -1;
  if (!FetchQuoteSnapshot(ctx, &quote, &answer) || answer <= 0) return out_p;
  DynaInfo info(ctx, quote);
  float value = 0.0f;
  double divisor = 0.0;
  if (!info.Value(code, &value, &divisor)) return out_p;
  float* out = Out(out_p);
  if (divisor == 0.0) {
    FillSeries(out, value, count);
    return out_p;
  }
  // Turnover in percent of the tradable shares, bar by bar.
  if (!ctx->bars) return out_p;
  const fc::BarRecord* bars = ctx->bars;
#pragma omp parallel for schedule(static) if (count >= kParallelThreshold)
  for (int32_t k = 0; k < count; ++k) {
    out[k] = static_cast<float>(static_cast<double>(bars[k].volume) * 100.0 / divisor);
  }
  return out_p;
}

void* CalcL2_BIDPRICE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return OrderBookLevel(ctx, out, args, 0);
}

void* CalcL2_BIDVOLUME(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return OrderBookLevel(ctx, out, args, 1);
}

void* CalcL2_SELLPRICE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return OrderBookLevel(ctx, out, args, 2);
}

void* CalcL2_SELLVOLUME(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return OrderBookLevel(ctx, out, args, 3);
}

}  // namespace calcplug
