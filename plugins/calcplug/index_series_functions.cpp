// A field of the market's main index aligned to the chart's bars by date, and the hand size the
// kernel keeps in the finance record. Both ask the data function stored at registration and
// compute the whole series, whatever the mode.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/index_bars.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

// Bar i takes the field of the first index record from the cursor on with bar i's date, the
// cursor moving past it, so intraday bars of one day take that day's records in order. A bar
// without a record, or whose record's field is 0, repeats the bar before.
template <typename F>
void* IndexSeries(fc::CalcKernelContext* ctx, void* out_p, F field) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out_p;
  const size_t room = static_cast<size_t>(count * 1.5 + 100);
  std::vector<fc::BarRecord> records(room, fc::BarRecord{});
  const int32_t n = RecordsWritten(RequestIndexBars(ctx, records.data(), count, ctx), count);
  // Records the host did not claim are searched only as the zeros they started as.
  std::fill(records.begin() + n, records.end(), fc::BarRecord{});

  float* out = Out(out_p);
  out[0] = static_cast<float>(field(records[0]));
  DateSearch search(records.data(), count);
  int32_t cursor = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = search.Find(ctx->bars[i], cursor);
    if (j >= 0) {
      const float v = static_cast<float>(field(records[j]));
      out[i] = (v < 0.001f && i > 0) ? out[i - 1] : v;
      cursor = j + 1;
    } else if (i > 0) {
      out[i] = out[i - 1];
    }
  }
  return out_p;
}

}  // namespace

void* CalcINDEXA(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.amount; });
}

void* CalcINDEXADV(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.advance; });
}

void* CalcINDEXDEC(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.decline; });
}

void* CalcINDEXC(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.close; });
}

void* CalcINDEXH(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.high; });
}

void* CalcINDEXL(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.low; });
}

void* CalcINDEXO(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out, [](const fc::BarRecord& r) { return r.open; });
}

// Shares, not hands: the volume is passed through as the index reports it.
void* CalcINDEXV(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return IndexSeries(ctx, out,
                     [](const fc::BarRecord& r) { return static_cast<double>(r.volume); });
}

void* CalcBHTRADEUNIT(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out_p;
  FillSeries(Out(out_p), 0.0f, count);
  fc::FinanceRecord finance{};
  if (RequestThroughSlot(ctx, fc::kReqFinance, &finance, 1) <= 0) return out_p;
  FillSeries(Out(out_p), static_cast<float>(finance.shares_per_hand), count);
  return out_p;
}

}  // namespace calcplug
