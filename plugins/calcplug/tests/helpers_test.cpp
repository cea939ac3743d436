// Shared helpers: security kinds, index codes, text splitting, the invalid test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/security_codes.h"
#include "plugins/calcplug/text_helpers.h"

namespace {

// Checks stand-alone helpers directly, with no host or kernel. The tests feed literal inputs, many
// of them on both sides of a limit, and pin the exact result there, so moving a range end or a
// size limit by one makes a test fail. They share no state, except that the debug test swaps the
// print sink and has to put the old one back.
TEST(SecurityCodes, TypesAndIndexCodesAtEachBoundary) {
  struct Row { uint16_t market; const char* code; int32_t type; bool index; };
  // Neighbouring codes mark where a range ends: in market 2, 02799 is type 32, 02800 to 02849 are
  // type 34, and 02850 is type 32 again. The index flag does not follow from the type: in market
  // 1, 000030 and 000031 are both type 18, yet only the first is an index.
  const Row rows[] = {
      {0, "300750", 24, false}, {0, "003816", 22, false}, {0, "002594", 8, false},
      {0, "000001", 0, false},  {0, "030001", 1, false},  {0, "080001", 1, false},
      {0, "050001", 9, false},  {0, "100001", 2, false},  {0, "110001", 3, false},
      {0, "120001", 4, false},  {0, "130001", 5, false},  {0, "150001", 19, false},
      {0, "160001", 19, false}, {0, "170001", 6, false},  {0, "180001", 6, false},
      {0, "190001", 9, false},  {0, "200001", 7, false},  {0, "399001", 9, true}, {0, "380001", 1, false},
      {0, "370001", 9, false},  {0, "400001", 20, false}, {0, "420001", 20, false},
      {0, "410001", 9, false},  {0, "800001", 9, false},
      {1, "600000", 10, false}, {1, "000001", 18, true},  {1, "000030", 18, true},
      {1, "000031", 18, false}, {1, "001000", 12, false}, {1, "000999", 18, false},
      {1, "120001", 13, false}, {1, "110001", 14, false}, {1, "200001", 15, false},
      {1, "580001", 11, false}, {1, "510001", 16, false}, {1, "700001", 11, false},
      {1, "750001", 12, false}, {1, "770001", 12, false}, {1, "790001", 18, false},
      {1, "908999", 17, false}, {1, "909000", 18, false}, {1, "999001", 18, true},
      {1, "999000", 18, false}, {1, "800001", 18, false},
      {2, "00001", 32, false},  {2, "02799", 32, false},  {2, "02800", 34, false},
      {2, "02849", 34, false},  {2, "02850", 32, false},  {2, "03000", 34, false},
      {2, "03099", 34, false},  {2, "03100", 32, false},  {2, "04000", 35, false},
      {2, "04299", 35, false},  {2, "04300", 0, false},   {2, "04329", 0, false},
      {2, "04330", 32, false},  {2, "07999", 32, false},  {2, "08000", 33, false},
      {2, "08999", 33, false},  {2, "09000", 32, false},  {2, "09999", 32, false},
      {2, "10000", 36, false},  {2, "29999", 36, false},  {2, "30000", 0, false},
      {2, "60000", 37, false},  {2, "69999", 37, false},  {2, "00000", 0, false},
      {7, "X", 30, false},      {13, "X", 40, false},     {15, "X", 40, false},
      {17, "X", 20, false},     {18, "X", 43, false},     {19, "X", 43, false},
      {20, "X", 0, false},      {3, "X", 0, false},
  };
  for (const Row& r : rows) {
    // The two functions take market and code in opposite orders.
    EXPECT_EQ(calcplug::GetSecurityType(r.market, r.code), r.type) << r.market << " " << r.code;
    EXPECT_EQ(calcplug::IsIndexCode(r.code, r.market), r.index) << r.market << " " << r.code;
  }
}

TEST(SplitText, PiecesWithoutEmptiesAndSizeLimit) {
  using V = std::vector<std::string>;
  EXPECT_EQ(calcplug::SplitText("a,,b,c", ','), (V{"a", "b", "c"}));
  EXPECT_EQ(calcplug::SplitText(",a,", ','), (V{"a"}));
  EXPECT_EQ(calcplug::SplitText("abc", ','), (V{"abc"}));
  EXPECT_EQ(calcplug::SplitText(",,", ','), (V{",,"}));  // nothing between: the whole text
  // At 32767 characters the text still comes back; one more gives an empty result.
  EXPECT_EQ(calcplug::SplitText(std::string(32767, 'a'), ',').size(), 1u);
  EXPECT_TRUE(calcplug::SplitText(std::string(32768, 'a'), ',').empty());
}

TEST(SeriesHelpers, InvalidIsABitPatternAndStartsAreFound) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(calcplug::IsInvalidValue(nan));
  EXPECT_FALSE(calcplug::IsInvalidValue(-4.0398e34f));  // near it is not it
  EXPECT_TRUE(calcplug::IsInvalidValue(calcplug::InvalidValue()));
  const float x = calcplug::InvalidValue();
  const float series[] = {x, x, nan, 1};
  // The NaN at index 2 counts as valid, because only the one bit pattern is invalid, so the search
  // stops there and not at index 3.
  EXPECT_EQ(calcplug::FirstValidBar(series, 4), 2);
  EXPECT_EQ(calcplug::FirstValidBar(series, 2), 2);  // none: the count
  EXPECT_EQ(calcplug::FirstValidBar(series, 0), 0);
  // Cut to 16 bits, 70000 would become 4464.
  EXPECT_EQ(calcplug::TruncToInt(70000.9f), 70000);  // periods keep their 32 bits
  EXPECT_EQ(calcplug::TruncToInt(-2.5f), -2);
  // A plain cast of NaN, or of a float beyond the int range, is undefined in C++, so the helper's
  // results are pinned: 0 for NaN and a negative number for the invalid value.
  EXPECT_EQ(calcplug::TruncToInt(nan), 0);
  EXPECT_LT(calcplug::TruncToInt(x), 0);
}

TEST(FileLength, KeepsThePosition) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::fputs("0123456789", f);
  // Starting at 3 exposes a helper that seeks to the end and stays there: ftell would then give
  // 10.
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(calcplug::GetFileLength(f), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
}

TEST(DebugPrint, ReachesTheSinkFormattedAndBounded) {
  std::vector<std::string> lines;
  auto previous = calcplug::SetDebugSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(calcplug::DebugPrint("bars %d of %s", 12, "K1"), 1);
  // A message over the limit is shortened, not dropped: 200000 characters arrive as 102399.
  calcplug::DebugPrint("%s", std::string(200000, 'z').c_str());
  // The sink refers to the local lines, so the former one goes back before lines is destroyed, and
  // ahead of the ASSERT below, which could leave the test early.
  calcplug::SetDebugSink(std::move(previous));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "bars 12 of K1");
  EXPECT_EQ(lines[1].size(), 102399u);
}

}  // namespace
