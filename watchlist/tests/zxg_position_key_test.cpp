// Plate order keys: compared by value, and the keys computed between and after them.
#include "watchlist/zxg_position_key.h"

#include <gtest/gtest.h>

namespace {

// Checks the decimal strings that order the plates: first how two of them compare, then the keys
// made to fit between two neighbours or after the last one. Pairs equal in value, such as 0010 and
// 10, must be less in neither direction, and an empty key counts as 0.
TEST(ZxgPositionKey, KeysCompareByTheirDecimalValue) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    bool less;
  } cases[] = {
      {L"9", L"10", true},   {L"10", L"9", false},   {L"0010", L"10", false}, {L"10", L"0010", false},
      {L"9.5", L"10", true}, {L"9.45", L"9.5", true}, {L"9.5", L"9.50", false}, {L"", L"1", true},
      {L"", L"0", false},    {L"a", L"b", true},     {L"2", L"2a", true},     {L"00000003", L"12", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.less, ZxgPositionKeyLess(c.a, c.b)) << c.a << " < " << c.b;
}

TEST(ZxgPositionKey, NewKeysFallStrictlyBetweenOrAfterTheirNeighbours) {
  const struct {
    const wchar_t* low;
    const wchar_t* high;
    const wchar_t* between;
  } cases[] = {
      {L"9", L"10", L"9.5"},   {L"9", L"9.5", L"9.25"}, {L"0", L"1", L"0.5"},   {L"", L"1", L"0.5"},
      {L"99", L"100", L"99.5"}, {L"1.9", L"2", L"1.95"}, {L"007", L"8", L"7.5"}, {L"3", L"11", L"7"},
  };
  for (const auto& c : cases) {
    const std::wstring key = ZxgPositionKeyBetween(c.low, c.high);
    EXPECT_EQ(c.between, key) << c.low << " " << c.high;
    // The exact text alone would not show that the comparison agrees with it, so both bounds are
    // tested as well.
    EXPECT_TRUE(ZxgPositionKeyLess(c.low, key) && ZxgPositionKeyLess(key, c.high)) << key;
  }
  // Halving again and again still leaves room.
  std::wstring high = L"10";
  for (int i = 0; i < 40; ++i) {
    const std::wstring key = ZxgPositionKeyBetween(L"9", high);
    ASSERT_TRUE(ZxgPositionKeyLess(L"9", key) && ZxgPositionKeyLess(key, high)) << key;
    // Each new key becomes the upper bound, so the gap above 9 keeps shrinking: 9.5, then 9.25,
    // and so on.
    high = key;
  }
  const struct {
    const wchar_t* key;
    const wchar_t* after;
  } after[] = {{L"9", L"10"}, {L"9.5", L"10"}, {L"", L"1"}, {L"0099", L"100"}, {L"14", L"15"}};
  // The result is the next whole number above the key, so 9.5 gives 10 and not 10.5.
  for (const auto& c : after) EXPECT_EQ(c.after, ZxgPositionKeyAfter(c.key)) << c.key;
}

}  // namespace
