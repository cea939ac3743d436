#include "plugins/calcplug/data_requests.h"

#include <cstring>
#include <vector>

#include "plugins/calcplug/security_codes.h"

namespace calcplug {

int32_t RequestRecord(const fc::CalcKernelContext* ctx, uint16_t request, void* out,
                      uint32_t count, const char* code, uint16_t market, const void* extra) {
  if (!ctx->data_io) return -1;
  fc::DataRequest r{};
  r.ctx = ctx;
  r.code = code ? code : ctx->code;
  r.market = code ? market : ctx->market;
  r.request = request;
  r.out = out;
  r.count = count;
  r.flag = ctx->request_flag;
  r.extra = extra;
  return ctx->data_io(&r);
}

bool LoadCapitalSeries(const fc::CalcKernelContext* ctx, fc::CapitalPair* out, int32_t* records) {
  *records = 0;
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return false;
  std::memset(out, 0, sizeof(fc::CapitalPair) * static_cast<size_t>(count));
  if (IsIndexCode(ctx->code, ctx->market)) return false;
  std::vector<int32_t> dates(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const fc::BarRecord& b = ctx->bars[i];
    dates[i] = b.year * 10000 + b.month * 100 + b.day;
  }
  const int32_t answer = RequestRecord(ctx, fc::kReqCapital, out, static_cast<uint32_t>(count),
                                       nullptr, 0, dates.data());
  if (answer <= 0) return false;
  *records = answer < count ? answer : count;
  return out[0].tradable_shares != 0.0f && out[0].total_shares != 0.0f;
}

}  // namespace calcplug
