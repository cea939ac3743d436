// Functions that write text: a text output is one 256-byte slot, a per-bar text output 256
// bytes per bar. Every text read is bounded by its slot, since a slot filled to the end has no
// terminator.
#include <cstdio>
#include <cstring>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"

namespace calcplug {

namespace {

constexpr int kMaxDecimals = 6;

// A count out of range falls back to 0 places, not to the nearest limit: 6 stays 6, but 7 and -1
// both give 0.
int ClampDecimals(float n) {
  const int d = TruncToInt(n);
  return d < 0 || d > kMaxDecimals ? 0 : d;
}

// "0" for an invalid value, else the value with `decimals` places.
void FormatValue(char* slot, float v, int decimals) {
  // The invalid marker is itself a float, so it has to be caught before it is formatted as a
  // number.
  if (IsInvalidValue(v)) {
    std::snprintf(slot, fc::kTextBytes, "%d", 0);
  } else {
    std::snprintf(slot, fc::kTextBytes, "%.*f", decimals, static_cast<double>(v));
  }
}

}  // namespace

void* CalcNUMTOSTR(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  // Without this return, an empty series would read element -1 below.
  if (count <= 0) return out;
  const float v = static_cast<const float*>(args[0])[count - 1];
  FormatValue(static_cast<char*>(out), v, ClampDecimals(static_cast<const float*>(args[1])[0]));
  return out;
}

void* CalcVAR2STR(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out;
  const float* a = static_cast<const float*>(args[0]);
  // The places come from the first element alone and hold for every bar.
  const int decimals = ClampDecimals(static_cast<const float*>(args[1])[0]);
  char* texts = static_cast<char*>(out);
  // Bar k owns the slot at k * kTextBytes, so bar 2 starts at byte 512.
  for (int32_t k = 0; k < count; ++k) FormatValue(texts + k * fc::kTextBytes, a[k], decimals);
  return out;
}

void* CalcVARCAT(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  const char* a = static_cast<const char*>(args[0]);
  const char* b = static_cast<const char*>(args[1]);
  char* texts = static_cast<char*>(out);
  // One byte of the slot is kept for the terminator, leaving 255 for text.
  constexpr size_t kRoom = fc::kTextBytes - 1;
  for (int32_t k = 0; k < count; ++k) {
    const size_t at = static_cast<size_t>(k) * fc::kTextBytes;
    const size_t na = strnlen(a + at, fc::kTextBytes), nb = strnlen(b + at, fc::kTextBytes);
    const size_t take_a = na < kRoom ? na : kRoom;
    // The first text has priority and the second is cut to what remains: 200 and 100 bytes give
    // 200 + 55.
    const size_t take_b = nb < kRoom - take_a ? nb : kRoom - take_a;
    // Joining in a local buffer keeps the result right even where the output slot is also an input
    // slot.
    char joined[fc::kTextBytes];
    std::memcpy(joined, a + at, take_a);
    std::memcpy(joined + take_a, b + at, take_b);
    joined[take_a + take_b] = '\0';
    std::memcpy(texts + at, joined, take_a + take_b + 1);
  }
  return out;
}

void* CalcTOCONST(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0) return out;
  const float v = static_cast<const float*>(args[0])[count - 1];
  // Only element 0 is written, and an invalid last bar becomes 0.
  static_cast<float*>(out)[0] = IsInvalidValue(v) ? 0.0f : v;
  return out;
}

}  // namespace calcplug
