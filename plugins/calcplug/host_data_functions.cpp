// Series the plug-in does not compute but asks the host for through the data function stored at
// registration: money flow by order size, cloud and shareholder series, the main index's
// advancing and declining counts and close, and the trade-date answers. Each computes the whole
// series, whatever the mode, and reads no more of an answer than the host says it wrote.
#include <cstdint>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/index_bars.h"

namespace calcplug {

namespace {

float* Out(void* out) { return static_cast<float*>(out); }

// The request code `base` + N for N read from element 0 of the first argument; the sum wraps to
// 16 bits as the request field does.
uint16_t OffsetRequest(uint16_t base, void* const* args) {
  const int64_t n = TruncToInt(static_cast<const float*>(args[0])[0]);
  return static_cast<uint16_t>(base + n);
}

// The host writes one float per bar; only the bars it says it wrote reach the output.
void* DirectSeries(fc::CalcKernelContext* ctx, void* out_p, uint16_t request) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !GetDataIO()) return out_p;
  std::vector<float> series(static_cast<size_t>(count), 0.0f);
  const int32_t answer = RequestThroughSlot(ctx, request, series.data(),
                                            static_cast<uint32_t>(count), nullptr, 0, ctx);
  const int32_t n = RecordsWritten(answer, count);
  float* out = Out(out_p);
  for (int32_t k = 0; k < n; ++k) out[k] = series[k];
  return out_p;
}

// One money-flow record per bar; bar k takes field `field` of record k.
void* MoneyFlowField(fc::CalcKernelContext* ctx, void* out_p, uint16_t request, int field) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !GetDataIO()) return out_p;
  std::vector<fc::MoneyFlowRecord> records(static_cast<size_t>(count), fc::MoneyFlowRecord{});
  const int32_t answer = RequestThroughSlot(ctx, request, records.data(),
                                            static_cast<uint32_t>(count), nullptr, 0, ctx);
  const int32_t n = RecordsWritten(answer, count);
  float* out = Out(out_p);
#pragma omp parallel for schedule(static) if (n >= kParallelThreshold)
  for (int32_t k = 0; k < n; ++k) out[k] = records[k].flow[field];
  return out_p;
}

// The level-2 flow functions: N names either a series the host serves whole, or an order-size
// level 1-3 (higher levels count as 3). Below 1 no level applies and nothing is asked.
void* LevelTwoFlow(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int field) {
  if (ctx->bar_count <= 0) return out_p;  // N has no element to read
  const float n = static_cast<const float*>(args[0])[0];
  static constexpr float kWholeSeries[] = {200, 201, 202, 210, 211, 300, 500,
                                           510, 511, 512, 520, 521, 522, 530};
  for (float code : kWholeSeries) {
    if (n == code) return DirectSeries(ctx, out_p, static_cast<uint16_t>(code));
  }
  if (!(n >= 1.0f)) return out_p;
  int32_t level = TruncToInt(n) - 1;
  if (level > 2) level = 2;
  return MoneyFlowField(ctx, out_p, static_cast<uint16_t>(fc::kReqMoneyFlowL2 + level), field);
}

// ADVANCE and DECLINE: the host's index records align with the last bars.
template <typename F>
void* FromIndexTail(fc::CalcKernelContext* ctx, void* out_p, F field) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !GetDataIO()) return out_p;
  std::vector<fc::BarRecord> records(static_cast<size_t>(count), fc::BarRecord{});
  const int32_t n = RecordsWritten(RequestIndexBars(ctx, records.data(), count, nullptr), count);
  const int32_t s = count - n;
  float* out = Out(out_p);
  for (int32_t i = s; i < count; ++i) out[i] = static_cast<float>(field(records[i - s]));
  return out_p;
}

// A value the host writes as one int, with 0 when it does not answer.
void* HostInt(fc::CalcKernelContext* ctx, void* out_p, uint16_t request) {
  if (ctx->bar_count <= 0) return out_p;
  int32_t value = 0;
  if (RequestThroughSlot(ctx, request, &value, 1) <= 0) value = 0;
  FillSeries(Out(out_p), static_cast<float>(value), ctx->bar_count);
  return out_p;
}

}  // namespace

void* CalcGPJYVALUE(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  return DirectSeries(ctx, out, OffsetRequest(600, args));
}

void* CalcYUN_VIVATRI(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return DirectSeries(ctx, out, 212);
}

void* CalcYUN_STAFF(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  return DirectSeries(ctx, out, OffsetRequest(540, args));
}

void* CalcYUN_CI(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  return DirectSeries(ctx, out, OffsetRequest(550, args));
}

void* CalcYUN_EMOTION(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  return DirectSeries(ctx, out, OffsetRequest(700, args));
}

void* CalcYUN_DATA(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  return DirectSeries(ctx, out, OffsetRequest(800, args));
}

#define CALCPLUG_FLOW_PAIR(suffix, field)                                                    \
  void* CalcSYS_##suffix(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {    \
    return MoneyFlowField(ctx, out, fc::kReqMoneyFlow, field);                              \
  }                                                                                         \
  void* CalcL2_##suffix(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) { \
    return LevelTwoFlow(ctx, out, args, field);                                             \
  }

CALCPLUG_FLOW_PAIR(SUPERIN, 0)
CALCPLUG_FLOW_PAIR(SUPEROUT, 1)
CALCPLUG_FLOW_PAIR(BIGIN, 2)
CALCPLUG_FLOW_PAIR(BIGOUT, 3)
CALCPLUG_FLOW_PAIR(MIDIN, 4)
CALCPLUG_FLOW_PAIR(MIDOUT, 5)
CALCPLUG_FLOW_PAIR(SMALLIN, 6)
CALCPLUG_FLOW_PAIR(SMALLOUT, 7)

#undef CALCPLUG_FLOW_PAIR

void* CalcADVANCE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return FromIndexTail(ctx, out, [](const fc::BarRecord& r) { return r.advance; });
}

void* CalcDECLINE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return FromIndexTail(ctx, out, [](const fc::BarRecord& r) { return r.decline; });
}

// The main index's close on each bar's date; a bar the index lacks, or a zero close, repeats
// the bar before.
void* CalcSTKINDI(fc::CalcKernelContext* ctx, void* out_p, void* const*, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars || !GetDataIO()) return out_p;
  std::vector<fc::BarRecord> records(static_cast<size_t>(count) + 10, fc::BarRecord{});
  const int32_t n = RecordsWritten(RequestIndexBars(ctx, records.data(), count, nullptr), count);
  if (n <= 0) return out_p;
  float* out = Out(out_p);
  out[0] = records[0].close;
  DateSearch search(records.data(), n);
  int32_t start = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t j = search.Find(ctx->bars[i], start);
    if (j >= 0) {
      out[i] = records[j].close;
      if (records[j].close < 0.001f && i > 0) out[i] = out[i - 1];
      start = j + 1;
    } else if (i > 0) {
      out[i] = out[i - 1];
    }
  }
  return out_p;
}

void* CalcISYESTERDAY(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return HostInt(ctx, out, fc::kReqIsYesterday);
}

void* CalcTRADEDATE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return HostInt(ctx, out, fc::kReqTradeDate);
}

}  // namespace calcplug
