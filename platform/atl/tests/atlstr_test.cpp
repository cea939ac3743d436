/*
 * Checks the string class and its conversion helpers against literal results: formatting, GBK and
 * UTF-8 conversion, searching, editing, tokenizing and direct buffer access. Each test builds its
 * own strings and shares no state with the others. Many inputs lie on or past an edge, such as
 * negative counts, positions beyond the end and empty search text, because callers get a defined
 * result there instead of an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "atlstr.h"

namespace {

TEST(AtlStrTest, FormatIsTypeSafe) {
  CStringW s;
  // Narrow, wide and CStringW arguments all go through %s in one wide format. The last value, 2 to
  // the power 40, does not fit in 32 bits, so a truncated argument would show.
  s.Format(L"%s=%d (%s) %I64d", "code", 42, CStringW(L"中"), int64_t{1} << 40);
  EXPECT_EQ(CStringW(L"code=42 (中) 1099511627776"), s);
  s.AppendFormat(L"|%.2f", 1.005);
  EXPECT_EQ(0, s.Find(L"code"));
  // 1.005 has no exact binary form, so the check stops before the last digit, which depends on
  // rounding.
  EXPECT_NE(-1, s.Find(L"|1.0"));
  CStringA a;
  a.Format("%s-%d", L"中", 7);
  EXPECT_EQ(std::string("\xD6\xD0-7"), a.GetString());
}

TEST(AtlStrTest, ConversionsUseGbk) {
  CStringA a(L"中文");
  EXPECT_EQ(std::string("\xD6\xD0\xCE\xC4"), a.GetString());
  CStringW w(a);
  EXPECT_EQ(std::wstring(L"中文"), w.GetString());
  EXPECT_EQ(std::string("\xE4\xB8\xAD"), std::string(CW2A(L"中", CP_UTF8)));
  EXPECT_EQ(std::wstring(L"中"), std::wstring(CA2W("\xD6\xD0")));
  // U+0E01 is a Thai letter with no place in GBK, so the default replacement comes out.
  EXPECT_EQ(std::string("?"), std::string(CW2A(L"\x0E01")));
}

TEST(AtlStrTest, SubstringsAndSearch) {
  CStringW s(L"600519.SH");
  struct Case {
    CStringW got;
    const wchar_t* want;
  } cases[] = {
      {s.Left(6), L"600519"}, {s.Right(2), L"SH"},   {s.Mid(7), L"SH"},  {s.Mid(3, 2), L"51"},
      {s.Mid(20), L""},       {s.Left(-1), L""},     {s.Right(99), L"600519.SH"},
      {s.Mid(-3, 2), L"60"},  {s.SpanIncluding(L"0123456789"), L"600519"},
      {s.SpanExcluding(L"."), L"600519"},
  };
  for (const Case& c : cases) EXPECT_EQ(CStringW(c.want), c.got);
  EXPECT_EQ(6, s.Find(L'.'));
  EXPECT_EQ(-1, s.Find(L"X"));
  // A start beyond the nine characters gives -1, not an error.
  EXPECT_EQ(-1, s.Find(L"S", 50));
  EXPECT_EQ(4, s.ReverseFind(L'1'));
  EXPECT_EQ(6, s.FindOneOf(L".S"));
  EXPECT_EQ(0, s.GetAt(-1));
  // Index 9 equals the length and is the first one out of range.
  EXPECT_EQ(0, s.GetAt(9));
}

TEST(AtlStrTest, EditingOperations) {
  CStringW s(L"aaa");
  EXPECT_EQ(3, s.Replace(L"a", L"aa"));
  EXPECT_EQ(CStringW(L"aaaaaa"), s);
  EXPECT_EQ(0, s.Replace(L"", L"x"));
  EXPECT_EQ(6, s.Remove(L'a'));
  EXPECT_TRUE(s.IsEmpty());

  CStringW t(L"  \t trim me \r\n");
  EXPECT_EQ(CStringW(L"trim me"), t.Trim());
  CStringW u(L"xxhixx");
  EXPECT_EQ(CStringW(L"hi"), u.Trim(L'x'));
  CStringW v(L"Hello");
  v.Insert(0, L'>');
  v.Delete(1, 2);
  EXPECT_EQ(CStringW(L">llo"), v);
  EXPECT_EQ(CStringW(L"OLL>"), v.MakeUpper().MakeReverse());
  EXPECT_EQ(0, CStringW(L"AbC").CompareNoCase(L"aBc"));
  EXPECT_LT(CStringW(L"a").Compare(L"b"), 0);
}

TEST(AtlStrTest, TokenizeSkipsEmptyTokens) {
  CStringW s(L",a,,b;c,");
  std::vector<std::wstring> tokens;
  int pos = 0;
  // The end shows in pos and not in an empty token, so pos is tested after each call and before
  // the token is stored.
  for (CStringW tok = s.Tokenize(L",;", pos); pos != -1; tok = s.Tokenize(L",;", pos)) {
    tokens.push_back(tok.GetString());
  }
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b", L"c"}), tokens);
  pos = 0;
  CStringW none(L",,,");
  EXPECT_TRUE(none.Tokenize(L",", pos).IsEmpty());
  EXPECT_EQ(-1, pos);
}

TEST(AtlStrTest, GetBufferAndReleaseBuffer) {
  CStringW s(L"ab");
  wchar_t* p = s.GetBuffer(10);
  wcscpy(p, L"hello");
  s.ReleaseBuffer();
  EXPECT_EQ(CStringW(L"hello"), s);
  EXPECT_EQ(5, s.GetLength());
  // Without a minimum the text keeps its size, so p[1] turns "hello" into "hallo" and the release
  // keeps "ha".
  p = s.GetBuffer();
  p[1] = L'a';
  s.ReleaseBuffer(2);
  EXPECT_EQ(CStringW(L"ha"), s);
  s.GetBufferSetLength(4);
  s.ReleaseBuffer(99);  // never grows past the buffer
  EXPECT_EQ(4, s.GetLength());
}

}  // namespace
