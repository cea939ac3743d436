/*
 * Checks the conversions between wide strings and code page 936 or UTF-8, including bad bytes,
 * length queries and short buffers. The decoding tables go through ToWide, which asks for the
 * length and then converts, so the two modes of the call are compared on every non-empty result.
 * Error codes are read from platform::LastCodePageError straight after the failing call. The
 * expected values take CP_ACP to be 936 and wchar_t to hold a full code point.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "win32/codepage.h"

namespace {

// "中文" in GBK and UTF-8.
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";

// A first call that returns 0, through failure or empty input, gives an empty string without a
// second call.
std::wstring ToWide(UINT cp, const std::string& s, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (n) {
    EXPECT_EQ(n, MultiByteToWideChar(cp, flags, s.data(), static_cast<int>(s.size()), &out[0], n));
  }
  return out;
}

// The four-byte UTF-8 row expects one wide character, not a surrogate pair.
TEST(CodepageTest, DecodesGbkAndUtf8WithLengthQueries) {
  struct Case {
    UINT cp;
    std::string in;
    std::wstring want;
  } cases[] = {
      {CP_ACP, kGbk, L"中文"},
      {936, std::string("ab") + kGbk, L"ab中文"},
      {CP_UTF8, kUtf8, L"中文"},
      {CP_UTF8, "\xF0\x9F\x98\x80", std::wstring(1, static_cast<wchar_t>(0x1F600))},
      {CP_ACP, "plain", L"plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, ToWide(c.cp, c.in)) << c.cp;
  }
}

// The number of replacements depends on the fault: the overlong pair C0 AF gives one per byte, the
// three bytes of an encoded surrogate give one together. Code page 936 puts '?' where UTF-8 puts
// U+FFFD.
TEST(CodepageTest, MalformedInputIsReplacedOrRejectedOnRequest) {
  struct Case {
    UINT cp;
    std::string in;
    std::wstring replaced;
  } cases[] = {
      {CP_UTF8, "a\xC3", L"a\xFFFD"},                // cut sequence
      {CP_UTF8, "\xC0\xAF", L"\xFFFD\xFFFD"},         // overlong
      {CP_UTF8, "\xED\xA0\x80z", L"\xFFFDz"},         // encoded surrogate
      {CP_UTF8, "\xFF", L"\xFFFD"},
      {CP_ACP, "x\xD6", L"x?"},                      // lead byte at the end
      {CP_ACP, "\xFF\xFFq", L"??q"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.replaced, ToWide(c.cp, c.in)) << c.in;
    // The same input must fail under the strict flag, even when only the length is asked for.
    EXPECT_EQ(0, MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, c.in.data(),
                                     static_cast<int>(c.in.size()), nullptr, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), platform::LastCodePageError());
  }
}

// A length of -1 takes in the terminator: two characters and the NUL make 3, and in UTF-8 2 x 3
// bytes and the NUL make 7.
TEST(CodepageTest, MinusOneCountsTheTerminator) {
  EXPECT_EQ(3, MultiByteToWideChar(CP_ACP, 0, kGbk, -1, nullptr, 0));
  wchar_t buf[8];
  ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, 0, kGbk, -1, buf, 8));
  EXPECT_STREQ(L"中文", buf);
  EXPECT_EQ(7, WideCharToMultiByte(CP_UTF8, 0, L"中文", -1, nullptr, 0, nullptr, nullptr));
}

TEST(CodepageTest, ShortBufferFailsWithInsufficientBuffer) {
  wchar_t wbuf[1];
  // Four GBK bytes make two wide characters, one more than wbuf holds.
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, kGbk, 4, wbuf, 1));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), platform::LastCodePageError());
  char buf[3];
  // Two characters need four bytes, one more than the size passed.
  EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, L"中文", 2, buf, 3, nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), platform::LastCodePageError());
}

TEST(CodepageTest, EncodingMissingCharactersUsesDefaultAndReportsIt) {
  const std::wstring text = L"a\x20AC\x0E01中";  // euro sign is in CP936, Thai KO KAI is not
  BOOL used = FALSE;
  char buf[16] = {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), buf,
                              sizeof(buf), nullptr, &used);
  // The euro sign becomes the single byte 80, the Thai letter the default '?', and the last
  // character D6 D0.
  EXPECT_EQ(std::string("a\x80?\xD6\xD0"), std::string(buf, static_cast<size_t>(n)));
  EXPECT_TRUE(used);

  used = FALSE;
  // A default character given by the caller takes the place of '?', and the flag is still raised.
  n = WideCharToMultiByte(CP_ACP, 0, L"\x0E01", 1, buf, sizeof(buf), "#", &used);
  EXPECT_EQ(std::string("#"), std::string(buf, static_cast<size_t>(n)));
  EXPECT_TRUE(used);

  // Set to TRUE first, so the check proves that the call clears it.
  used = TRUE;
  WideCharToMultiByte(CP_ACP, 0, L"ok", 2, buf, sizeof(buf), nullptr, &used);
  EXPECT_FALSE(used);
}

TEST(CodepageTest, Utf8EncodesLoneSurrogatesAsReplacement) {
  std::wstring text = L"a";
  text.push_back(static_cast<wchar_t>(0xD800));
  char buf[8];
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), 2, buf, sizeof(buf), nullptr, nullptr);
  // EF BF BD is U+FFFD in UTF-8.
  EXPECT_EQ(std::string("a\xEF\xBF\xBD"), std::string(buf, static_cast<size_t>(n)));
}

// Each thread writes only its own slot of a vector sized beforehand, so no lock is needed; the
// slots are read after the joins.
TEST(CodepageTest, ThreadsConvertConcurrently) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        // The thread's number at the end of the text makes a result mixed up between threads show.
        if (ToWide(CP_ACP, std::string(kGbk) + std::to_string(t)) != L"中文" + std::to_wstring(t)) ++failures[t];
        char buf[16];
        int n = WideCharToMultiByte(CP_ACP, 0, L"中文", 2, buf, sizeof(buf), nullptr, nullptr);
        if (std::string(buf, static_cast<size_t>(n)) != kGbk) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(std::vector<int>(8, 0), failures);
}

// In turn: a null source with a length, a length of zero, and an unknown code page.
TEST(CodepageTest, RejectsInvalidArguments) {
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, nullptr, 3, nullptr, 0));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0));
  EXPECT_EQ(0, MultiByteToWideChar(12345, 0, "\xB0\xA1", 2, nullptr, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), platform::LastCodePageError());
}

}  // namespace
