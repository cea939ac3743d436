/*
 * Checks that the colour lookups for prices and for whole numbers tell values above, below and
 * equal to their reference apart.
 */
#include "charts/common/price_color.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PriceColorTest, RedAboveGreenBelowGreyEqualForPricesAndWholeNumbers) {
  const struct {
    double value;
    double reference;
    const wchar_t* colour;
  } prices[] = {
      {10.01, 10.0, L"#ea2827"}, {9.99, 10.0, L"#0fba0f"}, {10.0, 10.0, L"#BCBFC4"}, {-0.01, 0.0, L"#0fba0f"},
  };
  for (const auto& c : prices) EXPECT_EQ(std::wstring(GetPriceColorStr(c.value, c.reference)), c.colour) << c.value;
  // Whole numbers beyond 32 bits keep their sign.
  EXPECT_EQ(std::wstring(GetIntColorStr(3000000000LL, 0)), L"#ea2827");
  // Cut to 32 bits, -3000000000 would become 1294967296 and take the colour for a rise.
  EXPECT_EQ(std::wstring(GetIntColorStr(-3000000000LL, 0)), L"#0fba0f");
  EXPECT_EQ(std::wstring(GetIntColorStr(0, 0)), L"#BCBFC4");
}

}  // namespace
