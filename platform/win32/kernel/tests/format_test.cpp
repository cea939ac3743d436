/*
 * Checks FormatW and FormatA, which go by the type of each argument and not only by the directive:
 * a narrow string prints through a wide %s, a 64-bit integer through %d. Later tests cover odd
 * formats and the functions that fill a caller's buffer, which treat text that does not fit in
 * different ways.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win32/format.h"

namespace {

enum Color { kRed = 3 };

TEST(FormatTest, StringsOfEitherWidthPrintInEitherOutput) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
  const char* null_narrow = nullptr;
  EXPECT_EQ(L"中文|中文|中文|中文", platform::FormatW(L"%s|%S|%ls|%hs", gbk, L"中文",
                                                    std::wstring(L"中文"), gbk.c_str()));
  EXPECT_EQ(gbk + "|" + gbk, platform::FormatA("%s|%ls", L"中文", gbk));
  // Width pads and precision cuts: %4s right-aligns ab, %-4s left-aligns it and %.1s keeps only a.
  EXPECT_EQ(L"[  ab][ab  ][a]", platform::FormatW(L"[%4s][%-4s][%.1s]", "ab", L"ab", "ab"));
  EXPECT_EQ(L"(null)", platform::FormatW(L"%s", null_narrow));
  // No terminating zero here, so the array's length must bound the read. In short_text the zero
  // comes before the end and stops it.
  const char unterminated[3] = {'a', 'b', 'c'};
  const wchar_t short_text[8] = L"xy";
  EXPECT_EQ(L"abc|xy", platform::FormatW(L"%s|%s", unterminated, short_text));
}

TEST(FormatTest, IntegersPrintAtTheirRealWidth) {
  // The argument's own width decides the digits: -1 as int16_t prints ffff, as int64_t sixteen Fs.
  struct Case {
    std::wstring got;
    std::wstring want;
  } cases[] = {
      {platform::FormatW(L"%d", int64_t{1} << 40), L"1099511627776"},
      {platform::FormatW(L"%I64d", int64_t{-5}), L"-5"},
      {platform::FormatW(L"%lld", 7), L"7"},
      {platform::FormatW(L"%d", uint32_t{4294967295u}), L"4294967295"},
      {platform::FormatW(L"%u", -1), L"4294967295"},
      {platform::FormatW(L"%x", int16_t{-1}), L"ffff"},
      {platform::FormatW(L"%X", int64_t{-1}), L"FFFFFFFFFFFFFFFF"},
      {platform::FormatW(L"%08.3f|%5d|%-5d|%05d", 3.14159, 42, 42, -42), L"0003.142|   42|42   |-0042"},
      {platform::FormatW(L"%*d|%.*f", 4, 7, 1, 2.25), L"   7|2.2"},
      {platform::FormatW(L"%d %d", kRed, true), L"3 1"},
      {platform::FormatW(L"%c%c", 'A', L'中'), L"A中"},
      {platform::FormatW(L"%s", 12), L"12"},
      {platform::FormatW(L"%zu %lu", size_t{9}, 10ul), L"9 10"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(FormatTest, PointersPrintAtFullWidth) {
  const void* p = reinterpret_cast<const void*>(uintptr_t{0x1234});
  EXPECT_EQ(L"0000000000001234", platform::FormatW(L"%p", p));
}

TEST(FormatTest, OddFormatsDoNotBreak) {
  EXPECT_EQ(L"100%", platform::FormatW(L"100%%"));
  EXPECT_EQ(L"a  b", platform::FormatW(L"a %d b"));     // missing argument prints nothing
  EXPECT_EQ(L"x", platform::FormatW(L"x", 1, 2));         // extra arguments are ignored
  EXPECT_EQ(L"tail %", platform::FormatW(L"tail %"));     // cut directive is copied
  EXPECT_EQ(L"%y", platform::FormatW(L"%y", 1));
  EXPECT_EQ(L"", platform::FormatW(nullptr, 1));
  // A "*" width or precision taken from an argument is capped like a written one.
  EXPECT_EQ(100000u, platform::FormatW(L"%*d", 2000000000, 7).size());
  // A negative width means left-align. INT32_MIN has no positive counterpart in 32 bits, so the
  // cap must hold here too: 7 plus 99999 spaces.
  EXPECT_EQ(L"7" + std::wstring(99999, L' '), platform::FormatW(L"%*d", INT32_MIN, 7));
  EXPECT_EQ(100002u, platform::FormatW(L"%.*f", 2000000000, 1.5).size());
}

TEST(FormatTest, WindowsStyleBuffers) {
  wchar_t buf[8];
  EXPECT_EQ(5, swprintf_s(buf, L"%d-%s", 12, "ab"));
  EXPECT_STREQ(L"12-ab", buf);
  // Text that does not fit gives -1 and an empty buffer, not a cut string.
  EXPECT_EQ(-1, swprintf_s(buf, L"%s", "too long for it"));
  EXPECT_STREQ(L"", buf);

  std::wstring big(5000, L'x');
  wchar_t wide[2048];
  // The cut comes at 1023 characters plus the terminator, although this buffer has room for more.
  EXPECT_EQ(1023, wsprintfW(wide, L"%s", big));
  EXPECT_EQ(1023u, std::wstring(wide).size());
}

}  // namespace
