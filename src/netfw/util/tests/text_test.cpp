/*
 * Pins the text conversions with fixed input and output pairs, concentrating on the edges: empty
 * input, embedded zeros, bytes above 0x7F and malformed UTF-8.
 */
#include "src/netfw/util/text.h"

#include <gtest/gtest.h>

namespace netfw::util {
namespace {

TEST(Base64EncodeTest, StandardAlphabetWithPadding) {
  // The lengths 1, 2 and 3 cover both paddings and none. The last case needs an explicit length
  // because it contains a zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:", "dXNlcjo="},
      {"user:secret", "dXNlcjpzZWNyZXQ="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(Base64Encode(c.first, out));
    EXPECT_EQ(out, c.second);
  }
  // Old content must be cleared even when the call reports false.
  std::string out = "stale";
  EXPECT_FALSE(Base64Encode("", out));
  EXPECT_EQ(out, "");
}

TEST(HexEncodeTest, UpperCaseHighHalfFirst) {
  EXPECT_EQ(HexEncode(std::string("\x0F\xA0", 2)), "0FA0");
  EXPECT_EQ(HexEncode(std::string("\x00\xff", 2)), "00FF");
  EXPECT_EQ(HexEncode(""), "");
}

TEST(Utf8Test, RoundTripsAndStopsAtZero) {
  // The last character lies beyond U+FFFF and is written as one wchar_t, so the test relies on a
  // 32-bit wchar_t.
  const std::wstring wide = L"\x884C\x60C5 abc \x1F600";
  EXPECT_EQ(Utf8ToWstring(WstringToUtf8(wide)), wide);
  EXPECT_EQ(WstringToUtf8(L"\x884C\x60C5"), "\xE8\xA1\x8C\xE6\x83\x85");
  EXPECT_EQ(Utf8ToWstring(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(WstringToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

// One replacement is expected per rejected byte, not per sequence: the decoder moves on by a
// single byte after a failure.
TEST(Utf8Test, MalformedInputBecomesReplacementCharacters) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"a\xE8\xA1", L"a\xFFFD\xFFFD"},        // truncated sequence
      {"\xC0\xAF", L"\xFFFD\xFFFD"},           // overlong
      {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // surrogate
      {"\xFF", L"\xFFFD"}};
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWstring(c.first), c.second);
}

TEST(AppendPathSeparatorTest, AddsBackslashOnlyWhenMissing) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", L"\\"}, {L"C:\\data", L"C:\\data\\"}, {L"C:\\data\\", L"C:\\data\\"}, {L"/tmp/", L"/tmp/"}};
  // Each pair is copied because the function changes its argument in place.
  for (auto c : cases) {
    AppendPathSeparator(c.first);
    EXPECT_EQ(c.first, c.second);
  }
}

}  // namespace
}  // namespace netfw::util
