// The drawing rows hand their arguments to the kernel, which draws: each copies its arguments
// into the output block, one slot per argument in argument order. A slot or argument the kernel
// left null is skipped; a text is read for at most one slot, never up to a terminator.
#include <cstdint>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/drawing_slots.h"

namespace calcplug {

namespace {

void* CopyAll(fc::CalcKernelContext* ctx, void* out, void* const* args, const char* kinds) {
  if (ctx->bar_count <= 0) return out;
  void* const* slots = static_cast<void* const*>(out);
  for (int i = 0; kinds[i] != '\0' && i < fc::kMaxDrawArgs; ++i) {
    CopySlot(ctx, slots[i], args[i], kinds[i]);
  }
  return out;
}

}  // namespace

void CopySlot(const fc::CalcKernelContext* ctx, void* slot, const void* arg, char kind) {
  if (!slot || !arg) return;
  const size_t bars = ctx->bar_count > 0 ? static_cast<size_t>(ctx->bar_count) : 0;
  switch (kind) {
    case kSlotSeries:
      std::memcpy(slot, arg, bars * sizeof(float));
      break;
    case kSlotNumber:
      std::memcpy(slot, arg, sizeof(float));
      break;
    case kSlotText: {
      const char* text = static_cast<const char*>(arg);
      const size_t n = strnlen(text, fc::kTextBytes);
      std::memcpy(slot, text, n);
      std::memset(static_cast<char*>(slot) + n, 0, fc::kTextBytes - n);
      break;
    }
    case kSlotBarText:
      std::memcpy(slot, arg, bars * fc::kTextBytes);
      break;
    default:
      break;
  }
}

#define CALCPLUG_DRAW(name, kinds)                                                        \
  void* name(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {          \
    return CopyAll(ctx, out, args, kinds);                                                 \
  }

CALCPLUG_DRAW(CalcPLOYLINE, "22")
CALCPLUG_DRAW(CalcDRAWLINE, "22222")
CALCPLUG_DRAW(CalcSTICKLINE3DEX, "222221")
CALCPLUG_DRAW(CalcDRAWKLINE, "2222")
CALCPLUG_DRAW(CalcDRAWNUMBER_FIX, "20002")
CALCPLUG_DRAW(CalcDRAWTEXT, "22B")
CALCPLUG_DRAW(CalcDRAWTEXTEX, "20001")
CALCPLUG_DRAW(CalcDRAWBMP, "221")
CALCPLUG_DRAW(CalcDRAWGBK, "200010")
CALCPLUG_DRAW(CalcDRAWGBKLAST, "20")
CALCPLUG_DRAW(CalcDRAWTEXTABS, "001")
CALCPLUG_DRAW(CalcDRAWSL, "20000")
CALCPLUG_DRAW(CalcSTRIP, "000")
CALCPLUG_DRAW(CalcFILLBACK, "22211")
CALCPLUG_DRAW(CalcFILLALLBACK, "211")

#undef CALCPLUG_DRAW

void* CalcDRAWICON(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  if (ctx->bar_count <= 0) return out;
  CopyAll(ctx, out, args, "222");
  // The icon number is optional: without it its slot keeps what the kernel gave.
  if (nargs >= 4) CopySlot(ctx, static_cast<void* const*>(out)[3], args[3], kSlotNumber);
  return out;
}

void* CalcFILLRGN(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  if (ctx->bar_count <= 0) return out;
  void* const* slots = static_cast<void* const*>(out);
  CopyAll(ctx, out, args, "22");
  for (int i = 2; i < fc::kMaxDrawArgs; ++i) {
    if (!slots[i]) continue;
    const void* arg = i < nargs ? args[i] : nullptr;
    if (!arg) {
      *static_cast<float*>(slots[i]) = 0.0f;
      continue;
    }
    // Pairs of a condition series and a colour number.
    CopySlot(ctx, slots[i], arg, i % 2 == 0 ? kSlotSeries : kSlotNumber);
  }
  return out;
}

void* CalcRGB(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  if (ctx->bar_count <= 0) return out;
  auto component = [&](int i) {
    return static_cast<uint32_t>(TruncToInt(static_cast<const float*>(args[i])[0]));
  };
  const uint32_t colour = (component(0) & 0xFFu) + ((component(1) * 256u) & 0xFFFFu) +
                          ((component(2) * 65536u) & 0xFFFFFFu);
  static_cast<float*>(out)[0] = static_cast<float>(colour);
  return out;
}

void* CalcDRAWRECTREL(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  // The kernel's output holds one float per bar: a series shorter than the rectangle keeps
  // what fits rather than running past its end.
  const int32_t n = ctx->bar_count < 5 ? ctx->bar_count : 5;
  for (int i = 0; i < n; ++i) {
    std::memcpy(static_cast<float*>(out) + i, args[i], sizeof(float));
  }
  return out;
}

}  // namespace calcplug
