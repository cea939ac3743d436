#include "base/text/fixed_decimal.h"

#include <cmath>
#include <cstdint>
#include <cwchar>

namespace {

constexpr int kMaxDecimals = 9;
constexpr double kPow10[kMaxDecimals + 1] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr uint64_t kIntPow10[kMaxDecimals + 1] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
// Below 2^53 every integer is a double and the fraction of the scaled value is exact.
constexpr double kExactLimit = 9007199254740992.0;

size_t Fallback(double value, int decimals, wchar_t* out, size_t capacity) {
  const int n = std::swprintf(out, capacity, L"%.*f", decimals, value);
  if (n < 0 || static_cast<size_t>(n) >= capacity) {
    out[0] = L'\0';
    return 0;
  }
  return static_cast<size_t>(n);
}

}  // namespace

size_t FormatFixedTo(double value, int decimals, wchar_t* out, size_t capacity) {
  if (capacity == 0) return 0;
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const bool negative = std::signbit(value);
  const double scaled = std::fabs(value) * kPow10[decimals];
  if (!(scaled < kExactLimit)) return Fallback(value, decimals, out, capacity);
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  // The product is off the exact one by at most half a unit in its last place: close to a half
  // the exact value may round the other way, or be a tie.
  const double margin = scaled * 2.3e-16 + 1e-300;
  if (std::fabs(fraction - 0.5) <= margin) return Fallback(value, decimals, out, capacity);
  const uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  const uint64_t integer = units / kIntPow10[decimals];
  uint64_t decimal = units % kIntPow10[decimals];

  wchar_t text[48];
  wchar_t* end = text + sizeof text / sizeof text[0];
  wchar_t* at = end;
  for (int i = 0; i < decimals; ++i, decimal /= 10) *--at = static_cast<wchar_t>(L'0' + decimal % 10);
  if (decimals > 0) *--at = L'.';
  uint64_t rest = integer;
  do {
    *--at = static_cast<wchar_t>(L'0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  if (negative) *--at = L'-';
  const size_t length = static_cast<size_t>(end - at);
  if (length >= capacity) {
    out[0] = L'\0';
    return 0;
  }
  std::wmemcpy(out, at, length);
  out[length] = L'\0';
  return length;
}

std::wstring FormatFixed(double value, int decimals) {
  wchar_t text[400];  // "%.9f" of the largest double
  const size_t n = FormatFixedTo(value, decimals, text, sizeof text / sizeof text[0]);
  return std::wstring(text, n);
}
