#include "panels/market/longhubang/compound/fixed_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "base/util/date_number_format.h"

namespace longhubang {

std::wstring FixedText(int decimals, double value) {
  // Below 1e15 with up to 20 decimals the text fits the buffer; to_chars rounds the exact binary
  // value half to even, as printf does.
  if (decimals > 0 && decimals <= 20 && std::isfinite(value) && std::fabs(value) < 1e15) {
    char text[64];
    const std::to_chars_result made =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (made.ec == std::errc()) return std::wstring(text, made.ptr);
  }
  return FormatDecimal(decimals, value);
}

}  // namespace longhubang
