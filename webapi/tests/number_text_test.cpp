/*
 * Checks that the text-to-number conversions read the leading number after optional white space
 * and a sign, ignore what follows, and give 0 where there is no number or it does not fit.
 */
#include "webapi/number_text.h"

#include <gtest/gtest.h>

namespace {

// 99999999999 is above the 32-bit limit of 2147483647 and gives 0, not the limit, while the 64-bit
// form reads it whole. Twenty nines are too many for that form as well.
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

TEST(NoThrowConversionTest, ControlTextToInt32) {
  const struct {
    const wchar_t* text;
    int32_t value;
  } cases[] = {
      {L" 42ab", 42}, {L"ab", 0}, {L"-7", -7}, {L"", 0}, {L"12345678901", 0}, {L"-2147483648", INT32_MIN},
      {L"2147483648", 0}, {L"\t+15", 15},
  };
  for (const auto& c : cases) EXPECT_EQ(CStringToInt(c.text), c.value) << c.value;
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

// Reading stops at the first character that cannot continue the number, so 2023-03-10 gives its
// year; -2147483649 is one below the range and gives 0.
TEST(NoThrowConversionTest, SafeStoiReadsDatesAndFileNames) {
  const struct {
    const wchar_t* text;
    int32_t value;
  } cases[] = {
      {L"2023-03-10", 2023}, {L"", 0}, {L"99999999999", 0}, {L" 42abc", 42}, {L"-7", -7},
      {L"20240105.txt", 20240105}, {L"abc", 0}, {L"-2147483649", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeStoi(c.text), c.value) << c.value;
    EXPECT_EQ(SafeStoi(std::wstring(c.text)), c.value) << c.value;
  }
  EXPECT_EQ(SafeStoi(static_cast<const wchar_t*>(nullptr)), 0);
}

}  // namespace
