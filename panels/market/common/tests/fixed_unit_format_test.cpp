/*
 * Pins down the text of amounts scaled to Chinese units, from plain numbers to the ends of the
 * integer ranges. Each test walks a table and names the failing row.
 */
#include "panels/market/common/fixed_unit_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/text/encoding.h"

namespace {

// Integers below 10000 print bare while doubles keep two decimals. The unit is chosen before
// rounding: 99999999 is still below 亿, so 9999.9999 万 rounds to 10000.00万.
TEST(FixedUnitFormatTest, TwoDecimalsAndTheUnitOfTheMagnitude) {
  const struct {
    int32_t value;
    const wchar_t* text;
  } ints[] = {
      {9999, L"9999"}, {10000, L"1.00万"}, {-20000, L"-2.00万"}, {12345, L"1.23万"}, {-35, L"-35"},
      {0, L"0"}, {123456789, L"1.23亿"}, {INT32_MIN, L"-21.47亿"},
  };
  for (const auto& c : ints) EXPECT_EQ(FormatFixedWithUnit(c.value), c.text) << c.value;
  const struct {
    double value;
    const wchar_t* text;
  } doubles[] = {
      {0.0, L"0.00"}, {0.5, L"0.50"}, {-123456789.0, L"-1.23亿"}, {1e12, L"1.00万亿"}, {9999.994, L"9999.99"},
      {99999999.0, L"10000.00万"}, {-1e4, L"-1.00万"}, {2.5e13, L"25.00万亿"},
  };
  for (const auto& c : doubles) EXPECT_EQ(FormatFixedWithUnit(c.value), c.text) << WideToUtf8(c.text);
}

// 4294967296000 is 1000 times 2^32, so a cast to 32 bits would leave 0. INT64_MIN has no positive
// counterpart in its type, which a plain negation would need.
TEST(FixedUnitFormatTest, QuantitiesReachTheWholeInt64Range) {
  const struct {
    int64_t value;
    const wchar_t* text;
  } cases[] = {
      {9999, L"9999"},
      {10000, L"1.00万"},
      {12345, L"1.23万"},
      {123456, L"12.35万"},
      {250000000, L"2.50亿"},
      {1000000000000, L"1.00万亿"},
      {-20000, L"-2.00万"},
      // Past the 32-bit form's range, where a narrowing cast would wrap.
      {4294967296000, L"4.29万亿"},
      {INT64_MIN, L"-9223372.04万亿"},
      {INT64_MAX, L"9223372.04万亿"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatQuantityWithUnit(c.value), c.text) << c.value;
}

}  // namespace
