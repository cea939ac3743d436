/*
 * Formats numbers into fixed stack buffers and returns them as strings, choosing the unit by size
 * for order differences.
 */
#include "panels/stock/single/quote_texts.h"

#include <cmath>
#include <cstdio>

std::wstring FormatQuotePrice(double value, int decimals, int width) {
  wchar_t text[96];
  const int n = std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%*.*f", width, decimals, value);
  // A text that does not fit the buffer gives a negative count, and the result is then empty.
  return n < 0 ? std::wstring() : std::wstring(text, static_cast<size_t>(n));
}

std::wstring FormatOrderDifference(double value, int64_t* whole) {
  // The largest doubles below 2^63 in magnitude convert exactly; beyond, clamp (the conversion
  // itself would be undefined).
  constexpr double kLimit = 9223372036854774784.0;
  int64_t v = 0;
  // NaN is tested first because its comparisons are all false and it would reach the cast.
  if (std::isnan(value)) v = 0;
  else if (value >= kLimit) v = INT64_MAX;
  else if (value <= -kLimit) v = INT64_MIN;
  else v = static_cast<int64_t>(value);
  if (whole) *whole = v;
  wchar_t text[64];
  // Whole 万 are cut, not rounded: 1239999 gives 123万. 250000000 gives 2.50亿.
  if (v <= 999999) {
    std::swprintf(text, 64, L"%lld", static_cast<long long>(v));
  } else if (v <= 99999999) {
    std::swprintf(text, 64, L"%lld万", static_cast<long long>(v / 10000));
  } else {
    std::swprintf(text, 64, L"%.2f亿", static_cast<double>(static_cast<float>(v) / 100000000.0f));
  }
  return text;
}
