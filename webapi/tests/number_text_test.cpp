#include "webapi/number_text.h"

#include <gtest/gtest.h>

namespace {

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

TEST(NoThrowConversionTest, NarrowTextToInt32) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"12abc", 12}, {"abc", 0}, {"", 0}, {"99999999999", 0}, {"  -42", -42}, {"2147483647", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(StoiNoThrow(c.text), c.value) << c.text;
  EXPECT_EQ(StollNoThrow("99999999999"), 99999999999LL);
  EXPECT_EQ(StollNoThrow("99999999999999999999"), 0);
}

TEST(NoThrowConversionTest, WideTextToInt64) {
  const struct {
    const wchar_t* text;
    int64_t value;
  } cases[] = {
      {L"", 0}, {L" 1234567890", 1234567890}, {L"x1", 0}, {L"99999999999999999999", 0}, {L"-7z", -7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WStrToInt64NoThrow(c.text), c.value);
    EXPECT_EQ(WStrToInt64NoThrow(std::wstring(c.text)), c.value);
  }
  EXPECT_EQ(WStrToInt64NoThrow(static_cast<const wchar_t*>(nullptr)), 0);
}

}  // namespace
