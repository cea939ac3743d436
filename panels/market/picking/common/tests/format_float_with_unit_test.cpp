// The amounts of the stock-picking pages with their unit. (The K-line titles' rule of the same
// name reads its units from the bundles: the market-trend page's tests set the two side by side.)
#include "panels/market/picking/common/format_float_with_unit.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatFloatWithUnitTest, PicksTheUnitByMagnitudeAndKeepsTwoDecimals) {
  const struct {
    float x;
    const wchar_t* text;
  } kCases[] = {
      {0.f, L"0.00"},
      {12.5f, L"12.50"},
      {9999.5f, L"9999.50"},
      {1e4f, L"1.00万"},
      {20000.f, L"2.00万"},
      {1e6f, L"100万"},
      {1234567.f, L"123万"},  // whole 万: the decimals are cut, not rounded
      {1e8f, L"1.00亿"},
      {123456789.f, L"1.23亿"},
      {1e10f, L"100亿"},
      {1.2e10f, L"120亿"},
      {-12.5f, L"-12.50"},
      {-20000.f, L"-2.00万"},
      {-1234567.f, L"-123万"},
      {-123456789.f, L"-1.23亿"},
      {-1.2e10f, L"-120亿"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.text, picking::FormatFloatWithUnit(c.x));
  }
}

}  // namespace
