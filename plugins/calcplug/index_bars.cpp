#include "plugins/calcplug/index_bars.h"

#include "plugins/calcplug/data_requests.h"

namespace calcplug {

const char* MainIndexCode(uint16_t market) { return market == 0 ? "399001" : "000001"; }

int32_t RequestIndexBars(const fc::CalcKernelContext* ctx, fc::BarRecord* out, int32_t count,
                         const void* extra) {
  if (count <= 0) return 0;
  // The period is the request: the kernel stores the intraday period as 100.
  return RequestThroughSlot(ctx, static_cast<uint16_t>(ctx->period), out,
                            static_cast<uint32_t>(count), MainIndexCode(ctx->market), ctx->market,
                            extra);
}

}  // namespace calcplug
