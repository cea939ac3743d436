// SELLSHORT hands an open-short order to the kernel's trade callback; the plug-in computes
// nothing itself.
#include <cstring>

#include "plugins/calcplug/calc_functions.h"

namespace calcplug {

namespace {
constexpr uint16_t kOpenShort = 135;
constexpr uint8_t kOrderVariant = 2;
}  // namespace

void* CalcSELLSHORT(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  if (!ctx->trade_cb) return out;
  fc::TradeRequest request;
  std::memset(&request, 0, sizeof request);
  request.trade_first = ctx->trade_first;
  for (int i = 0; i < 5; ++i) request.areas[i] = ctx->trade_area[i];
  // The text is optional: without it the callback sees none.
  request.text = nargs >= 1 && args ? static_cast<const char*>(args[0]) : nullptr;
  request.code = ctx->code;
  request.market = ctx->market;
  request.direction = kOpenShort;
  request.out = out;
  request.count = 1;
  request.variant = kOrderVariant;
  request.trade_last = ctx->trade_last;
  ctx->trade_cb(&request);
  return out;
}

}  // namespace calcplug
