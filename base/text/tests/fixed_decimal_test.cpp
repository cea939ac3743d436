// Fixed-point texts against the C library's own "%.*f", which the lists wrote before: every
// text must match byte for byte, or a refreshed cell would flicker between two spellings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>

#include "base/text/fixed_decimal.h"

namespace {

std::wstring Printf(double value, int decimals) {
  wchar_t text[400];
  std::swprintf(text, 400, L"%.*f", decimals, value);
  return text;
}

TEST(FixedDecimalTest, WritesWhatPrintfWritesForTheListsNumbers) {
  const struct {
    double value;
    int decimals;
    const wchar_t* text;
  } cases[] = {
      {0, 2, L"0.00"},
      {-0.0, 2, L"-0.00"},
      {-0.001, 2, L"-0.00"},
      {0.004999, 2, L"0.00"},
      {12.345, 2, L"12.35"},      // 12.3450000000000006...
      {2.675, 2, L"2.67"},        // 2.67499999999999982...
      {1.005, 2, L"1.00"},        // 1.00499999999999989...
      {0.125, 2, L"0.12"},        // an exact tie: to even
      {0.375, 2, L"0.38"},
      {-2.5, 0, L"-2"},
      {3.5, 0, L"4"},
      {9.995, 2, L"9.99"},        // 9.99499999999999922...
      {9.9951, 2, L"10.00"},
      {-10.005, 2, L"-10.01"},    // -10.0050000000000008...
      {1688.5, 3, L"1688.500"},
      {-3.14159, 3, L"-3.142"},
      {99.999, 0, L"100"},
      {1e15, 2, L"1000000000000000.00"},
      {123456789012.345678, 2, L"123456789012.35"},
      {1e300, 2, nullptr},        // beyond exact scaling: as printf
      {std::numeric_limits<double>::infinity(), 2, L"inf"},
      {-std::numeric_limits<double>::infinity(), 2, L"-inf"},
      {std::nan(""), 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
    const std::wstring expected = c.text ? c.text : Printf(c.value, c.decimals);
    EXPECT_EQ(Printf(c.value, c.decimals), expected);  // the table itself is right
    EXPECT_EQ(FormatFixed(c.value, c.decimals), expected);
  }
}

// Prices, changes and percentages of every size and sign, and the values a cent apart around
// every half, from a fixed sequence.
TEST(FixedDecimalTest, MatchesPrintfOverASweepOfPricesAndHalves) {
  uint64_t state = 0x9E3779B97F4A7C15u;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 11;
  };
  for (int i = 0; i < 200000; ++i) {
    const int decimals = static_cast<int>(next() % 5);
    const double magnitude = std::pow(10.0, static_cast<double>(next() % 14) - 4);
    double value = static_cast<double>(next()) / 9007199254740992.0 * magnitude;
    if (i % 3 == 0) value = std::round(value * 1000) / 1000 + 0.0005;  // on or next to a half
    if (next() % 2) value = -value;
    const std::wstring expected = Printf(value, decimals);
    ASSERT_EQ(FormatFixed(value, decimals), expected) << value << " with " << decimals;
  }
}

TEST(FixedDecimalTest, ATextThatDoesNotFitLeavesTheBufferEmpty) {
  wchar_t text[6];
  EXPECT_EQ(FormatFixedTo(-12.5, 2, text, 7 - 1), 0u);  // "-12.50" needs 7 with its terminator
  EXPECT_STREQ(text, L"");
  EXPECT_EQ(FormatFixedTo(12.5, 2, text, 6), 5u);
  EXPECT_STREQ(text, L"12.50");
  EXPECT_EQ(FormatFixedTo(1e300, 2, text, 6), 0u);
  EXPECT_STREQ(text, L"");
}

}  // namespace
