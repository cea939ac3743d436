// FINANCE(N), one financial figure of the security chosen by a code, and CAPITAL, the tradable
// share capital in hands. Both ask the kernel afresh on every call.
#include <cstdint>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/quote_snapshot.h"
#include "plugins/calcplug/security_codes.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

// Codes 10-17 and 19-31, which the record holds one float each in code order.
float CodeField(const fc::FinanceRecord& f, int32_t code) {
  const float fields[] = {f.total_assets,       f.current_assets,        f.fixed_assets,
                          f.intangible_assets,  f.long_term_investment,  f.current_liabilities,
                          f.long_term_liabilities, f.capital_reserve,    f.shareholders_equity,
                          f.main_revenue,       f.main_profit,           f.other_profit,
                          f.operating_profit,   f.investment_income,     f.subsidy_income,
                          f.non_operating_balance, f.prior_year_adjustment, f.total_profit,
                          f.after_tax_profit,   f.net_profit,            f.undistributed_profit};
  // Code 18 has no slot here, so the codes above it shift down by one more: 17 reads index 7, 19
  // reads index 8 and 31 reads the last, index 20. The range is not checked here, so a caller must
  // admit only these codes, as the default case of SingleValue does.
  return fields[code <= 17 ? code - 10 : code - 11];
}

// The single value of a code, or false for a code that writes nothing.
bool SingleValue(const fc::FinanceRecord& f, int32_t code, int32_t type, float price,
                 float* value) {
  // The type matters only to codes 60 to 64: types other than 1 and 11 get a fixed 1, or 0 for
  // code 61.
  const bool stock = type == 1 || type == 11;
  switch (code) {
    case 5: *value = f.b_shares; return true;
    case 6: *value = f.h_shares; return true;
    case 8: *value = f.staff_shares; return true;
    case 18: *value = f.capital_reserve_per_share; return true;
    case 32: *value = f.undistributed_profit_per_share; return true;
    case 33: *value = f.adjusted_earnings_per_share; return true;
    case 34: *value = f.net_assets_per_share; return true;
    case 35: *value = f.adjusted_net_assets_per_share; return true;
    case 36: *value = f.equity_ratio; return true;
    // With a net profit of 50, 100 total shares and adjusted earnings of 0.25 a share, the result
    // is 0.5 / 0.25 * 4 = 8.
    case 37:
      // Annualised quarterly earnings against the adjusted figure; undefined without either.
      if (f.total_shares == 0.0f || f.adjusted_earnings_per_share == 0.0f) return false;
      *value = f.net_profit / f.total_shares / f.adjusted_earnings_per_share * 4.0f;
      return true;
    // The caller fetches a price for codes 40 and 41 alone; with the other codes it passes 0.
    case 40: *value = f.tradable_shares * price; return true;
    case 41: *value = f.total_shares * price; return true;
    case 42: *value = static_cast<float>(f.listing_date); return true;
    case 60: *value = stock ? f.intangible_assets / 10000.0f : 1.0f; return true;
    case 61: *value = stock ? f.adjusted_net_assets_per_share : 0.0f; return true;
    case 62: *value = stock ? f.undistributed_profit_per_share : 1.0f; return true;
    case 63: *value = stock ? f.adjusted_earnings_per_share : 1.0f; return true;
    case 64: *value = stock ? f.capital_reserve_per_share : 1.0f; return true;
    default:
      if ((code >= 10 && code <= 17) || (code >= 19 && code <= 31)) {
        *value = CodeField(f, code);
        return true;
      }
      // Codes such as 9 or 38 end here with the value untouched, and the caller then leaves the
      // output as it was.
      return false;
  }
}

}  // namespace

void* CalcFINANCE(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  // The last bar's code decides for the whole series, so the count must be known to be positive
  // before this read.
  const int32_t code = TruncToInt(static_cast<const float*>(args[0])[count - 1]);
  const int32_t type = GetSecurityType(ctx->market, ctx->code);
  if (IsIndexCode(ctx->code, ctx->market)) return out_p;
  float* out = Out(out_p);

  // These two codes can differ from bar to bar: 1 takes total shares and 7 tradable shares. The
  // other codes yield at most one figure, repeated over the series.
  if (code == 1 || code == 7) {
    std::vector<fc::CapitalPair> capital(static_cast<size_t>(count));
    int32_t records = 0;
    if (!LoadCapitalSeries(ctx, capital.data(), &records)) return out_p;
#pragma omp parallel for schedule(static) if (records >= kParallelThreshold)
    // Only bars with a record are written, and each pass touches its own element, so the passes
    // can be split among threads.
    for (int32_t k = 0; k < records; ++k) {
      out[k] = code == 1 ? capital[k].total_shares : capital[k].tradable_shares;
    }
    return out_p;
  }

  fc::FinanceRecord finance{};
  // Without an answer nothing is written, so a failed request does not show up as a figure of 0.
  if (RequestRecord(ctx, fc::kReqFinance, &finance, 1) <= 0) return out_p;
  float price = 0.0f;
  if (code == 40 || code == 41) {
    fc::QuoteSnapshot snapshot;
    FetchQuoteSnapshot(ctx, &snapshot);
    price = snapshot.price;
  }
  float value = 0.0f;
  if (!SingleValue(finance, code, type, price, &value)) return out_p;
  FillSeries(out, value, count);
  return out_p;
}

void* CalcCAPITAL(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  std::vector<fc::CapitalPair> capital(static_cast<size_t>(count));
  int32_t records = 0;
  if (!LoadCapitalSeries(ctx, capital.data(), &records)) return out_p;
  // The latest figure the host gave, which is the last bar's when it answered for every bar.
  const float tradable = capital[records - 1].tradable_shares;
  // The negated test makes NaN leave the output unwritten too, along with anything up to 0.1.
  if (!(tradable > 0.1f)) return out_p;
  // A hand counts as 100 shares here: 250000 tradable shares give 2500 on every bar.
  FillSeries(Out(out_p), tradable / 100.0f, count);
  return out_p;
}

}  // namespace calcplug
