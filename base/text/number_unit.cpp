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
