#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/base64_text.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"

namespace {

using Pieces = std::vector<std::string>;
using WPieces = std::vector<std::wstring>;

TEST(StringUtilTest, Split) {
  struct Case {
    std::string text;
    bool skip;
    Pieces want;
  } cases[] = {
      {"a,b,", false, {"a", "b", ""}},
      {"a,b,", true, {"a", "b"}},
      {"a,,b", false, {"a", "", "b"}},
      {"", false, {""}},
      {"", true, {}},
      {"abc", false, {"abc"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, SplitString(c.text, ",", c.skip)) << c.text;
  EXPECT_EQ((WPieces{L"a", L"b"}), SplitWString(L"a||b", L"||", false));
  EXPECT_EQ((WPieces{L"a", L"b"}), SplitCString(L",a,,b,", L","));
}

TEST(StringUtilTest, ReplaceAndErase) {
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {ReplaceAllString("aaa", "a", "aa"), "aaaaaa"},
      {ReplaceAllString("a.b.c", ".", ""), "abc"},
      {ReplaceAllString("abc", "", "x"), "abc"},
      {ReplaceAllString("", "a", "x"), ""},
      {EraseAllString("aabb", "ab"), ""},
      {EraseAllString("xaabby", "ab"), "xy"},
      {EraseAllString("abc", ""), "abc"},
      {RemoveLineBreaks("a\r\nb\nc\r"), "abc"},
      {StripDigitsString("A19"), "A9"},
      {StripDigitsString("MA10"), "MA"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
  EXPECT_EQ(L"x--y", ReplaceAllWString(L"x中y", L"中", L"--"));
  EXPECT_EQ(L"", EraseAllWString(L"中中文文", L"中文"));
}

TEST(StringUtilTest, NumericTexts) {
  struct Case {
    std::wstring in;
    std::wstring trimmed;
  } trims[] = {{L"12.50", L"12.5"}, {L"12.00", L"12"}, {L"12.34", L"12.34"},
               {L"0.00", L"0"},     {L"10.10", L"10.1"}, {L"", L""}};
  for (const Case& c : trims) EXPECT_EQ(c.trimmed, TrimTrailingZeros(c.in)) << c.in;

  struct Minus {
    std::wstring in;
    std::wstring out;
  } minus[] = {{L"-0.00", L"0.00"}, {L"-0", L"0"}, {L"-0.01", L"-0.01"}, {L"-", L""}, {L"5", L"5"}, {L"", L""}};
  for (const Minus& m : minus) {
    std::wstring s = m.in;
    StripLeadingMinusZero(s);
    EXPECT_EQ(m.out, s) << m.in;
  }
  EXPECT_TRUE(ContainsDigit(L"abc9"));
  EXPECT_FALSE(ContainsDigit(L"中文"));
}

TEST(StringUtilTest, PercentEncoding) {
  EXPECT_EQ("Az09-_.~", UrlEncodeUtf8("Az09-_.~"));
  EXPECT_EQ("%2B", UrlEncodeUtf8("+"));
  EXPECT_EQ("a%20b", UrlEncodeUtf8("a b"));
  EXPECT_EQ("%E4%B8%AD%2F", UrlEncodeUtf8(WideToUtf8(L"中/")));
}

TEST(StringUtilTest, Hex) {
  unsigned char in[1024] = {0x0A, 0xFF};
  char out[2049];
  HexEncode1024(out, in);
  EXPECT_EQ(2048u, std::string(out).size());
  EXPECT_EQ("0AFF00", std::string(out, 6));

  unsigned char bytes[4] = {};
  EXPECT_EQ(2u, HexDecode(bytes, "0aFf", 4));
  EXPECT_EQ(0x0A, bytes[0]);
  EXPECT_EQ(0xFF, bytes[1]);
  EXPECT_EQ(0u, HexDecode(bytes, "0g", 2));
  EXPECT_EQ(0u, HexDecode(bytes, "abc", 3));
  EXPECT_EQ(0u, HexDecode(bytes, nullptr, 2));
  EXPECT_EQ(3u, HexDecode(nullptr, "zzzzzz", 6));
}

TEST(StringUtilTest, Base64) {
  struct Case {
    std::string text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"", true, ""},        {"QQ==", true, "A"},   {"QUI=", true, "AB"}, {"QUJD", true, "ABC"},
      {"QQ=", false, ""},    {"QQ", false, ""},     {"Q Q=", false, ""},  {"Q=Q=", false, ""},
      {"QUJD\n", false, ""}, {"Q===", false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "keep";
    EXPECT_EQ(c.ok, Base64DecodeText(c.text, out)) << c.text;
    EXPECT_EQ(c.ok ? c.bytes : "keep", out) << c.text;
    if (c.ok) {
      std::string back;
      EXPECT_TRUE(Base64EncodeBytes(c.bytes, back));
      EXPECT_EQ(c.text, back);
    }
  }
}

TEST(StringUtilTest, NamesForPathsRoundTrip) {
  // "??>" encodes to "Pz8+", "???" to "Pz8/": a name whose Base64 holds '/'.
  std::wstring encoded;
  ASSERT_TRUE(EncodeNameForPath(L"???", encoded));
  EXPECT_EQ(L"Pz8slash331021585", encoded);
  std::wstring back;
  ASSERT_TRUE(DecodeNameFromPath(encoded, back));
  EXPECT_EQ(L"???", back);

  ASSERT_TRUE(EncodeNameForPath(L"我的布局", encoded));
  ASSERT_TRUE(DecodeNameFromPath(encoded, back));
  EXPECT_EQ(L"我的布局", back);

  back = L"unchanged";
  EXPECT_FALSE(DecodeNameFromPath(L"not base64!", back));
  EXPECT_EQ(L"unchanged", back);
}

TEST(StringUtilTest, HalfWidth) {
  struct Case {
    std::wstring in;
    std::wstring out;
  } cases[] = {
      {L"ＡＢＣ１２３！", L"ABC123!"},
      {L"中\x3000文", L"中 文"},
      {L"\x30AC", L"\xFF76\xFF9E"},  // ga -> ka + voiced mark
      {L"\x30D1\x30FC", L"\xFF8A\xFF9F\xFF70"},
      {L"plain", L"plain"},
  };
  for (const Case& c : cases) {
    std::wstring s = c.in;
    EXPECT_TRUE(ToHalfWidth(s));
    EXPECT_EQ(c.out, s);
  }
}

TEST(StringUtilTest, IsEmptyStr) {
  EXPECT_TRUE(IsEmptyStr(nullptr));
  EXPECT_TRUE(IsEmptyStr(""));
  EXPECT_FALSE(IsEmptyStr("x"));
}

}  // namespace
