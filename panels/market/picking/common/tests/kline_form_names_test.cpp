/*
 * Checks the table of K-line pattern names from three sides: the number a name gives, the order in
 * which the entries are walked, and agreement with the shipped text bundle. The first two need
 * nothing but the table and its comparator. The bundle test loads texts into a process-wide table,
 * so it resets that table before loading and again at its end.
 */
#include "panels/market/picking/common/kline_form_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UIlib.h"
#include "platform/respack/string_bundle.h"
#include "platform/respack/text_table.h"

namespace {

using picking::GetKLineFormNameMap;

TEST(KLineFormNames, NamesGiveTheirNumberAndAnyOtherTextZero) {
  const struct {
    const wchar_t* name;
    int number;
  } kCases[] = {
      {L"锤头", 1001}, {L"剑", 4101}, {L"空头排列", 4102}, {L"向上跳空并列阴阳线", 1121}, {L"黑三兵", 2002},
      {L"", 0},        {L"锤头 ", 0}, {L" 锤头", 0},        {L"锤", 0},                   {L"不是形态", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "name of " << std::wstring(c.name).size() << " characters");
    EXPECT_EQ(c.number, GetKLineFormNameMap().GetKLineFormType(c.name));
  }
}

TEST(KLineFormNames, WalkFollowsTheUtf16OrderOfTheNames) {
  std::vector<std::wstring> names;
  for (const auto& entry : GetKLineFormNameMap().entries()) names.push_back(entry.first);
  // Stops here on a wrong count, because the reads of names[0] to names[2] and back() below need a
  // filled list.
  ASSERT_EQ(63u, names.size());
  EXPECT_EQ(L"三内升", names[0]);
  EXPECT_EQ(L"三只乌鸦", names[1]);
  EXPECT_EQ(L"三外升", names[2]);
  EXPECT_EQ(L"黑三兵", names.back());
  // Strictly less, so a repeated name fails too. The second characters decide the first three
  // names: 5185, 53EA, 5916.
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]) << i;
}

TEST(KLineFormNames, OrderComparesUtf16CodeUnits) {
  const picking::Utf16Less less;
  const struct {
    std::wstring a, b;
    bool a_first;
  } kCases[] = {
      {L"三内升", L"三只乌鸦", true},
      {L"三", L"三内升", true},
      {L"三内升", L"三", false},
      {L"三", L"三", false},
      {L"", L"三", true},
      // U+1F600 is D83D DE00 in UTF-16: before U+FF08, though its code point is larger.
      {std::wstring(1, static_cast<wchar_t>(0x1F600)), L"（", true},
      {L"（", std::wstring(1, static_cast<wchar_t>(0x1F600)), false},
      {std::wstring(1, static_cast<wchar_t>(0x1F600)), std::wstring(1, static_cast<wchar_t>(0x1F601)), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.a.size() << " vs " << c.b.size() << " characters");
    EXPECT_EQ(c.a_first, less(c.a, c.b));
  }
}

// The picker's tiles are named IDR_TEXT_KLINE_FORM_<n> and show that key's text: the shipped
// bundle must hold exactly the table's names under exactly its numbers.
TEST(KLineFormNames, ShippedBundleNamesEveryPatternUnderItsNumber) {
  platform::respack::TextTable::GetInstance().Reset();
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(std::string(QRVL_SOURCE_DIR) + "/res/skin").c_str());
  ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  size_t named = 0;
  for (int n = 1000; n < 5000; ++n) {
    const std::wstring text = StringBundle::GetText(L"IDR_TEXT_KLINE_FORM_" + std::to_wstring(n));
    const std::wstring brief = StringBundle::GetText(L"IDR_TEXT_KLINE_FORM_BRIEF_" + std::to_wstring(n));
    // A number without a text is a gap and counts as 0, so the lookup is skipped.
    const int number = text.empty() ? 0 : GetKLineFormNameMap().GetKLineFormType(text);
    EXPECT_EQ(text.empty() ? 0 : n, number) << n;
    EXPECT_EQ(text.empty(), brief.empty()) << n;
    named += !text.empty();
  }
  // Each text found gave back its own number, so equal counts mean that no table entry lacks its
  // text in the bundle.
  EXPECT_EQ(GetKLineFormNameMap().entries().size(), named);
  platform::respack::TextTable::GetInstance().Reset();
}

}  // namespace
