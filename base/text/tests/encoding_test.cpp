/*
 * Compares the wide, GBK and UTF-8 conversions with fixed byte strings, so both directions are
 * checked against known values and not merely against each other. Later tests pin down the edge
 * cases: null pointers, unmappable characters, broken sequences and embedded NULs.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text/encoding.h"

namespace {

struct RoundTrip {
  std::wstring wide;
  std::string gbk;
  std::string utf8;
};

TEST(EncodingTest, ChineseRoundTripsBetweenAllThreeForms) {
  const RoundTrip cases[] = {
      {L"", "", ""},
      {L"abc", "abc", "abc"},
      {L"上证指数", "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD", "\xE4\xB8\x8A\xE8\xAF\x81\xE6\x8C\x87\xE6\x95\xB0"},
      {L"A股：涨停", "A\xB9\xC9\xA3\xBA\xD5\xC7\xCD\xA3",
       "A\xE8\x82\xA1\xEF\xBC\x9A\xE6\xB6\xA8\xE5\x81\x9C"},
  };
  for (const RoundTrip& c : cases) {
    EXPECT_EQ(c.gbk, WideToAnsi(c.wide));
    EXPECT_EQ(c.utf8, WideToUtf8(c.wide));
    EXPECT_EQ(c.wide, AnsiToWide(c.gbk));
    EXPECT_EQ(c.wide, Utf8ToWide(c.utf8));
    EXPECT_EQ(c.utf8, AnsiToUtf8(c.gbk));
    EXPECT_EQ(c.gbk, Utf8ToAnsi(c.utf8));
  }
}

TEST(EncodingTest, NullPointersGiveEmptyStrings) {
  const wchar_t* wnull = nullptr;
  const char* null = nullptr;
  EXPECT_EQ("", WideToAnsi(wnull));
  EXPECT_EQ("", WideToUtf8(wnull));
  EXPECT_EQ(L"", AnsiToWide(null));
  EXPECT_EQ(L"", Utf8ToWide(null));
}

TEST(EncodingTest, CharactersOutsideGbkBecomeQuestionMarks) {
  std::wstring text = L"x";
  // One push_back holds the whole emoji because wchar_t has 32 bits on this platform, hence a
  // single '?' for it.
  text.push_back(static_cast<wchar_t>(0x1F600));  // emoji
  text += L"\x0E01中";                             // Thai letter, then a Chinese one
  EXPECT_EQ("x??\xD6\xD0", WideToAnsi(text));
  EXPECT_EQ("x??\xD6\xD0", Utf8ToAnsi(WideToUtf8(text)));
}

TEST(EncodingTest, MalformedInputIsReplacedNotRejected) {
  // The literals are split because 'b' is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(L"a\xFFFD" L"b", Utf8ToWide(std::string("a\xC3" "b")));
  // A three-byte sequence cut after two bytes gives one replacement character, not one per byte.
  EXPECT_EQ(L"a\xFFFD", Utf8ToWide(std::string("a\xE4\xB8")));
  EXPECT_EQ(L"x?", AnsiToWide(std::string("x\xD6")));
  EXPECT_EQ("x?", Utf8ToAnsi(std::string("x\xFF")));
}

TEST(EncodingTest, ConversionsStopAtTheFirstNul) {
  // The explicit length keeps the NUL and "cd" in the argument; a plain literal would end at "ab".
  EXPECT_EQ(L"ab", AnsiToWide(std::string("ab\0cd", 5)));
  EXPECT_EQ("ab", WideToUtf8(std::wstring(L"ab\0cd", 5)));
  // The code-page forms convert the whole text.
  EXPECT_EQ(std::wstring(L"ab\0cd", 5), CodePageToWide(std::string("ab\0cd", 5), 0));
}

TEST(EncodingTest, AsciiToWideWidensEachByte) {
  EXPECT_EQ(std::wstring(L"rb\xD6"), AsciiToWide("rb\xD6"));
}

}  // namespace
