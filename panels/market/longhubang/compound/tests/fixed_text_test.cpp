// FixedText against printf itself: the quote cells must read exactly as "%.*f" writes them,
// halfway cases, negative zero, the edges of the fast range and values past it included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "panels/market/longhubang/compound/fixed_text.h"

namespace longhubang {
namespace {

std::wstring Printf(int decimals, double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

TEST(FixedTextTest, WritesWhatPrintfWrites) {
  const double cases[] = {0.0,    -0.0,    0.125,  0.375,   2.5,      -2.5,    1.005,     0.045,     -0.001,
                          -0.005, 9.995,   10.0,   123.456, 1e-9,     -1e-9,   999999.995, 1e14 + 0.5, 1e15 - 1,
                          1e15,   -1e15,   1e300,  -7.0,    3.14159,  0.1 + 0.2, std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const int decimals : {1, 2, 3, 4, 20}) {
    for (const double value : cases) {
      SCOPED_TRACE(testing::Message() << decimals << " " << value);
      EXPECT_EQ(Printf(decimals, value), FixedText(decimals, value));
    }
  }
  // Prices and percentages as a feed sends them: a few decimals of binary noise around cents.
  std::mt19937_64 random(183);
  std::uniform_real_distribution<double> price(-2000.0, 2000.0);
  for (int i = 0; i < 20000; ++i) {
    const double value = i % 2 ? price(random) : std::round(price(random) * 1000) / 1000;
    const int decimals = 1 + i % 3;
    ASSERT_EQ(Printf(decimals, value), FixedText(decimals, value)) << decimals << " " << value;
  }
}

TEST(FixedTextTest, NoDecimalsCutsToAnInteger) {
  EXPECT_EQ(L"12", FixedText(0, 12.9));
  EXPECT_EQ(L"-12", FixedText(-1, -12.9));
  EXPECT_EQ(L"0", FixedText(0, std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace
}  // namespace longhubang
