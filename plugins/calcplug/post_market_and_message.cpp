// The post-market prices, which tell the kernel through the context that the formula uses them,
// and the message box, which the kernel's host shows.
#include <cstdint>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/elementwise.h"

namespace calcplug {

void* CalcPHOPEN(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  ctx->uses_post_market = 1;
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.open; });
}

void* CalcPHHIGH(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  ctx->uses_post_market = 1;
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.high; });
}

void* CalcPHCLOSE(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  ctx->uses_post_market = 1;
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.close; });
}

void* CalcPHLOW(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  ctx->uses_post_market = 1;
  return PerBar(ctx, out, [](const fc::BarRecord& b) { return b.low; });
}

// The text goes to the kernel as the request's code, its length as the count; the output is
// not written. A text slot that fills all its bytes has no terminator of its own.
void* CalcMESSAGEBOX(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  char text[fc::kTextBytes + 1] = {};
  std::memcpy(text, args[0], fc::kTextBytes);
  const size_t length = std::strlen(text);
  // The diagnostic channel keeps the message too: a headless host shows no box to read.
  DebugPrint("MESSAGEBOX: %s", text);
  RequestRecord(ctx, fc::kReqMessageBox, nullptr, static_cast<uint32_t>(length), text,
                ctx->market);
  return out;
}

}  // namespace calcplug
