#include "base/text/number_unit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

std::wstring FormatNumberWithUnit(double value) {
  const double magnitude = std::fabs(value);
  double divisor = 1.0;
  const wchar_t* unit = L"";
  if (magnitude >= 1e12) {
    divisor = 1e12;
    unit = L"万亿";
  } else if (magnitude >= 1e8) {
    divisor = 1e8;
    unit = L"亿";
  } else if (magnitude >= 1e4) {
    divisor = 1e4;
    unit = L"万";
  }
  // The same digits as fixed-point stream output with precision 2, without a stream.
  char digits[400];
  int n = std::snprintf(digits, sizeof(digits), "%.2f", value / divisor);
  if (n < 0 || n >= static_cast<int>(sizeof(digits))) return std::wstring();
  if (std::memchr(digits, '.', n)) {
    while (n > 0 && digits[n - 1] == '0') --n;
    if (n > 0 && digits[n - 1] == '.') --n;
  }
  std::wstring text(digits, digits + n);
  if (text == L"-0") text = L"0";  // a tiny negative amount rounds to nothing, not to "-0"
  return text.append(unit);
}

std::wstring FormatNumberWithUnit(int64_t value) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const std::wstring sign = value < 0 ? L"-" : L"";
  uint64_t divisor = 1;
  const wchar_t* unit = L"";
  if (magnitude >= 1000000000000ULL) {
    divisor = 1000000000000ULL;
    unit = L"万亿";
  } else if (magnitude >= 100000000ULL) {
    divisor = 100000000ULL;
    unit = L"亿";
  } else if (magnitude >= 10000ULL) {
    divisor = 10000ULL;
    unit = L"万";
  }
  if (divisor == 1) return sign + std::to_wstring(magnitude);
  // Hundredths of the unit, rounded half up; no overflow, as the quotient is far below 2^64.
  const uint64_t step = divisor / 100;
  const uint64_t hundredths = magnitude / step + (magnitude % step >= step - step / 2 ? 1 : 0);
  std::wstring text = sign + std::to_wstring(hundredths / 100);
  const uint64_t cents = hundredths % 100;
  if (cents != 0) {
    text += L'.';
    text += static_cast<wchar_t>(L'0' + cents / 10);
    if (cents % 10 != 0) text += static_cast<wchar_t>(L'0' + cents % 10);
  }
  return text.append(unit);
}

namespace {

// Fixed notation with two decimals, rounded to nearest as a stream does.
std::wstring TwoDecimalsWithUnit(double quotient, const wchar_t* unit) {
  char digits[64];
  const int n = std::snprintf(digits, sizeof(digits), "%.2f", quotient);
  if (n < 0 || n >= static_cast<int>(sizeof(digits))) return std::wstring();
  return std::wstring(digits, digits + n) + unit;
}

// The quotient cut toward zero, in 64 bits (a double converted outside int64 would be undefined,
// and |v| / 10000 always fits).
std::wstring WholeWithUnit(int64_t value, int64_t divisor, const wchar_t* unit) {
  return std::to_wstring(value / divisor) + unit;
}

}  // namespace

std::wstring FormatInt64WithUnit(int64_t value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude >= 1e10) return WholeWithUnit(value, 100000000, L"亿");
  if (magnitude >= 1e8) return TwoDecimalsWithUnit(static_cast<double>(value) / 1e8, L"亿");
  if (magnitude >= 1e6) return WholeWithUnit(value, 10000, L"万");
  if (magnitude >= 1e4) return TwoDecimalsWithUnit(static_cast<double>(value) / 1e4, L"万");
  return std::to_wstring(value);
}
