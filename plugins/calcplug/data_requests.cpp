/*
 * Packs a query into one request record and passes it to a data callback, taken either from the
 * context or from the shared slot. Both routes go through Send, so they differ just in where the
 * callback comes from. LoadCapitalSeries builds on the context route to fetch share counts aligned
 * with the bars.
 */
#include "plugins/calcplug/data_requests.h"

#include <cstring>
#include <vector>

#include "plugins/calcplug/data_slot.h"
#include "plugins/calcplug/security_codes.h"

namespace calcplug {

namespace {

int32_t Send(fc::DataIOFn data_io, const fc::CalcKernelContext* ctx, uint16_t request, void* out,
             uint32_t count, const char* code, uint16_t market, const void* extra) {
  // Without a callback the answer is -1, which RecordsWritten turns into 0 records.
  if (!data_io) return -1;
  fc::DataRequest r{};
  r.ctx = ctx;
  r.code = code ? code : ctx->code;
  // Code and market go together: when code is null, the market argument is ignored and the context
  // supplies both.
  r.market = code ? market : ctx->market;
  r.request = request;
  r.out = out;
  r.count = count;
  r.flag = ctx->request_flag;
  r.extra = extra;
  return data_io(&r);
}

}  // namespace

int32_t RequestRecord(const fc::CalcKernelContext* ctx, uint16_t request, void* out,
                      uint32_t count, const char* code, uint16_t market, const void* extra) {
  return Send(ctx->data_io, ctx, request, out, count, code, market, extra);
}

int32_t RequestThroughSlot(const fc::CalcKernelContext* ctx, uint16_t request, void* out,
                           uint32_t count, const char* code, uint16_t market, const void* extra) {
  return Send(GetDataIO(), ctx, request, out, count, code, market, extra);
}

// Limits the answer to the buffer: 500 records reported for room of 300 count as 300, and a
// negative answer as none.
int32_t RecordsWritten(int32_t answer, int32_t room) {
  if (answer <= 0 || room <= 0) return 0;
  return answer < room ? answer : room;
}

bool LoadCapitalSeries(const fc::CalcKernelContext* ctx, fc::CapitalPair* out, int32_t* records) {
  *records = 0;
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return false;
  // Zeroing first means that bars the callback doesn't fill read as zero shares.
  std::memset(out, 0, sizeof(fc::CapitalPair) * static_cast<size_t>(count));
  if (IsIndexCode(ctx->code, ctx->market)) return false;
  std::vector<int32_t> dates(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const fc::BarRecord& b = ctx->bars[i];
    // One date per bar, as in 20240315, travels in the extra field; the vector lives until the
    // call returns.
    dates[i] = b.year * 10000 + b.month * 100 + b.day;
  }
  const int32_t answer = RequestRecord(ctx, fc::kReqCapital, out, static_cast<uint32_t>(count),
                                       nullptr, 0, dates.data());
  *records = RecordsWritten(answer, count);
  if (*records == 0) return false;
  // The first record decides for the series: a zero in either of its counts reports failure,
  // though out and records stay filled.
  return out[0].tradable_shares != 0.0f && out[0].total_shares != 0.0f;
}

}  // namespace calcplug
