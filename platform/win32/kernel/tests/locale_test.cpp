/*
 * Checks string comparison and mapping. The comparison tests need Chinese collation, so the
 * fixture switches the locale of the whole process to "chs" before each of them and back to "C"
 * afterwards. The mapping test does without the fixture, as its results do not depend on that
 * setting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/locale.h"

namespace {

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::SetProcessLocale("chs")); }
  void TearDown() override { platform::SetProcessLocale("C"); }
};

TEST_F(LocaleTest, ChineseSortsInPinyinOrder) {
  // Code-point order would be 啊(U+554A) 张(U+5F20) 李(U+674E) 王(U+738B) 赵(U+8D75);
  // pinyin order is a, li, wang, zhang, zhao.
  std::vector<std::wstring> names = {L"赵", L"王", L"张", L"李", L"啊"};
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return lstrcmpW(a.c_str(), b.c_str()) < 0; });
  EXPECT_EQ((std::vector<std::wstring>{L"啊", L"李", L"王", L"张", L"赵"}), names);
}

TEST_F(LocaleTest, CompareFunctionsAgree) {
  EXPECT_EQ(CSTR_LESS_THAN, CompareStringW(LOCALE_USER_DEFAULT, 0, L"李", -1, L"王", -1));
  EXPECT_EQ(CSTR_EQUAL, CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, L"AbC", -1, L"abc", -1));
  // The length 2 cuts abX to ab, so the X takes no part.
  EXPECT_EQ(CSTR_EQUAL, CompareStringW(LOCALE_USER_DEFAULT, 0, L"abX", 2, L"ab", -1));
  EXPECT_NE(CSTR_EQUAL, CompareStringW(LOCALE_USER_DEFAULT, 0, L"AbC", -1, L"abc", -1));
  // 0 means failure here, not equality: CSTR_EQUAL is 2.
  EXPECT_EQ(0, CompareStringW(LOCALE_USER_DEFAULT, 0, nullptr, -1, L"a", -1));
  EXPECT_EQ(0, lstrcmpiW(L"HeLLo", L"hello"));
  EXPECT_NE(0, lstrcmpW(L"HeLLo", L"hello"));
  // GBK bytes of 李 and 王 compare like their wide forms.
  EXPECT_LT(lstrcmpA("\xC0\xEE", "\xCD\xF5"), 0);
  EXPECT_EQ(0, lstrcmpA("", nullptr));
}

TEST(LocaleMapTest, LengthQueryAndShortBuffer) {
  const wchar_t* src = L"\x30AC\x30AC";
  // Each of the two characters splits into a half-width base and a separate voiced mark, which
  // makes four. A null buffer of size 0 only asks for this length.
  EXPECT_EQ(4, LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_HALFWIDTH, src, 2, nullptr, 0));
  wchar_t small[3];
  EXPECT_EQ(0, LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_HALFWIDTH, src, 2, small, 3));
  wchar_t buf[8];
  // With -1 the terminator is counted, so ab gives 3. The explicit length 2 below leaves it out,
  // hence the string built from two characters.
  ASSERT_EQ(3, LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_UPPERCASE, L"ab", -1, buf, 8));
  EXPECT_STREQ(L"AB", buf);
  ASSERT_EQ(2, LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_FULLWIDTH, L"A ", 2, buf, 8));
  EXPECT_EQ(std::wstring(L"Ａ\x3000"), std::wstring(buf, 2));
}

}  // namespace
