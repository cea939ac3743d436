#include "panels/market/common/fixed_unit_format.h"

#include <cmath>

#include "base/text/fixed_decimal.h"

namespace {

// |value| scaled to its unit, or false below 1e4.
bool Scaled(double value, std::wstring& out) {
  const double m = std::fabs(value);
  const struct {
    double base;
    const wchar_t* unit;
  } units[] = {{1e12, L"万亿"}, {1e8, L"亿"}, {1e4, L"万"}};
  for (const auto& u : units) {
    if (!(m >= u.base)) continue;  // NaN takes no unit
    out = FormatFixed(value / u.base, 2) + u.unit;
    return true;
  }
  return false;
}

}  // namespace

std::wstring FormatFixedWithUnit(int32_t value) {
  std::wstring text;
  if (Scaled(static_cast<double>(value), text)) return text;
  return std::to_wstring(value);
}

std::wstring FormatFixedWithUnit(double value) {
  std::wstring text;
  if (Scaled(value, text)) return text;
  return FormatFixed(value, 2);
}

std::wstring FormatQuantityWithUnit(int64_t value) {
  std::wstring text;
  // The magnitude is taken in double: negating the lowest int64 would overflow.
  if (Scaled(static_cast<double>(value), text)) return text;
  return std::to_wstring(value);
}
