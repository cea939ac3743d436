/*
 * Checks the texts of two number formatters that scale by 万, 亿 and, in FormatNumberWithUnit, 万亿.
 * That function trims trailing zeros, while FormatInt64WithUnit keeps two decimals or shows none,
 * depending on magnitude.
 */
#include "base/text/number_unit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The unit is chosen before rounding: 1e8 - 1 is 9999.9999万, which rounds to "10000万" and does not
// move up to 亿. A negative value that rounds to zero loses its sign.
TEST(FormatNumberWithUnitTest, PicksUnitByMagnitudeAndTrimsDecimals) {
  const struct {
    double value;
    const wchar_t* text;
  } cases[] = {
      {12345, L"1.23万"},   {10000, L"1万"},         {1.5e8, L"1.5亿"},
      {2.5e12, L"2.5万亿"}, {9999, L"9999"},         {1234.5, L"1234.5"},
      {0, L"0"},            {-15000, L"-1.5万"},     {1e8 - 1, L"10000万"},
      {0.004, L"0"},        {-0.004, L"0"},          {1e12, L"1万亿"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumberWithUnit(c.value), c.text) << c.value;
  }
}

TEST(FormatNumberWithUnitTest, WholeNumbersKeepIntegersBelowTenThousandAndAreExactAtTheLimits) {
  const struct {
    // The int64_t type selects the whole-number overload. INT64_MIN is listed because its
    // magnitude does not fit in int64_t.
    int64_t value;
    const wchar_t* text;
  } cases[] = {
      {0, L"0"},
      {9999, L"9999"},
      {-9999, L"-9999"},
      {10000, L"1万"},
      {15000, L"1.5万"},
      {12345, L"1.23万"},
      {12350, L"1.24万"},  // half up, exactly, where a double would round 1.235 either way
      {99999999, L"10000万"},
      {100000000, L"1亿"},
      {123456789, L"1.23亿"},
      {-250000, L"-25万"},
      {1234567890123, L"1.23万亿"},
      {INT64_MAX, L"9223372.04万亿"},
      {INT64_MIN, L"-9223372.04万亿"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumberWithUnit(c.value), c.text) << c.value;
  }
}

// Rows with two decimals round, those without drop the fraction: 999999 is 99.9999万 and gives
// "100.00万", but INT64_MAX is 92233720368.54亿 and stays at 368.
TEST(FormatInt64WithUnitTest, PicksTheUnitRowByMagnitudeAndKeepsTheSign) {
  const struct {
    int64_t value;
    const wchar_t* text;
  } cases[] = {
      {0, L"0"},
      {9999, L"9999"},
      {-5, L"-5"},
      {10000, L"1.00万"},
      {12345, L"1.23万"},
      {999999, L"100.00万"},  // rounds up inside the two-decimal row
      {1000000, L"100万"},
      {1234567, L"123万"},
      {-1234567, L"-123万"},
      {123456789, L"1.23亿"},
      {-123456789, L"-1.23亿"},
      {9999999999, L"100.00亿"},
      {12345678901, L"123亿"},
      // Beyond 2^31 times 10^8 the quotient no longer fits 32 bits; it stays exact here.
      {INT64_MAX, L"92233720368亿"},
      {INT64_MIN, L"-92233720368亿"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatInt64WithUnit(c.value), c.text) << c.value;
  }
}

}  // namespace
