/*
 * Pins down the fixed tables behind the signal options: which indicator a signal key has on each
 * of three pages, which key and direction an option text stands for, and how the option controls
 * are named. Each test walks a table of cases and also checks the total size, so an entry added or
 * lost outside the listed cases is noticed too.
 */
#include "panels/market/picking/common/signal_tables.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using picking::SignalIndicatorTable;
using picking::SignalPage;

// A key can be known on one page and missing on another: mainFundSign belongs to the indicator
// page alone, while its 2, 3 and 5 day variants belong to the condition page alone. An empty
// expected name also means that Has must be false.
TEST(SignalIndicatorTables, EachPageHoldsItsColumn) {
  const SignalIndicatorTable multi(SignalPage::kMultiSignal);
  const SignalIndicatorTable condition(SignalPage::kCondition);
  const SignalIndicatorTable indicator(SignalPage::kIndicator);
  EXPECT_EQ(9u, multi.rows().size());
  EXPECT_EQ(16u, condition.rows().size());
  EXPECT_EQ(14u, indicator.rows().size());
  const struct {
    const wchar_t* key;
    const wchar_t* multi, *condition, *indicator;  // "" where the page lacks the key
  } kCases[] = {
      {L"trvnDkDot", L"Trevanor123", L"Trevanor123", L"Trevanor123"},
      {L"bvrnShortBsSignal", L"Bivorn", L"Bivorn", L"Bivorn"},
      {L"bvrnMiddleBsSignal", L"Bivorn", L"Bivorn", L"Bivorn"},
      {L"crblBsSignal", L"Corbeline", L"Corbeline", L"Corbeline"},
      {L"urslBsSignal", L"Ursilon", L"Ursilon", L"Ursilon"},
      {L"fundDepthSignal", L"", L"资金深度", L"资金深度"},
      {L"mainFundSignDay2Signal", L"", L"主力资金", L""},
      {L"mainFundSignDay3Signal", L"", L"主力资金", L""},
      {L"mainFundSignDay5Signal", L"", L"主力资金", L""},
      {L"mainFundSign", L"", L"", L"主力资金"},
      {L"netFundSignal", L"", L"净资金流", L"净资金流"},
      {L"trvnScalmarkLine", L"", L"", L""},
      {L"twmlbssignal", L"", L"", L""},
  };
  for (const auto& c : kCases) {
    // The trace narrows the key char by char, which works because the keys are plain ASCII.
    SCOPED_TRACE(std::string(c.key, c.key + wcslen(c.key)));
    const std::pair<const SignalIndicatorTable*, const wchar_t*> pages[] = {
        {&multi, c.multi}, {&condition, c.condition}, {&indicator, c.indicator}};
    for (const auto& [table, expected] : pages) {
      EXPECT_EQ(expected, table->IndicatorOf(c.key));
      // Asking for an unoffered key's indicator does not make the page offer it.
      EXPECT_EQ(*expected != 0, table->Has(c.key));
    }
  }
}

// A text must match as a whole, with direction 1 for buy and 2 for sell. Half-width brackets, a
// trailing space, a lower-case first letter or a missing direction each give an empty key and 0.
// Corbelin is the option spelling, so the indicator name Corbeline finds nothing here.
TEST(SignalOptions, TextsGiveKeyAndDirectionAndAnythingElseNothing) {
  const struct {
    const wchar_t* text;
    const wchar_t* key;
    int direction;
  } kCases[] = {
      {L"Ursilon（买入）", L"urslBsSignal", 1},
      {L"Ursilon（卖出）", L"urslBsSignal", 2},
      {L"Trevanor（买入）", L"trvnScalmarkLine", 1},
      {L"Corbelin（卖出）", L"crblBsSignal", 2},
      {L"主力资金5日（买入）", L"mainFundSignDay5Signal", 1},
      {L"净资金流（卖出）", L"netFundSignal", 2},
      {L"Ursilon(买入)", L"", 0},
      {L"Ursilon（买入） ", L"", 0},
      {L"ursilon（买入）", L"", 0},
      {L"Corbeline（买入）", L"", 0},
      {L"Ursilon", L"", 0},
      {L"", L"", 0},
  };
  for (const auto& c : kCases) {
    // The trace gives the length of the text instead of the text itself, which holds characters
    // outside ASCII that cannot be narrowed this way.
    SCOPED_TRACE(::testing::Message() << "option text of " << wcslen(c.text) << " characters, key "
                                      << std::string(c.key, c.key + wcslen(c.key)));
    EXPECT_EQ(c.key, picking::SignalKeyByOptionText(c.text));
    EXPECT_EQ(c.direction, picking::SignalDirectionByOptionText(c.text));
  }
  // Sixteen signals with a buy and a sell text each make 32 entries. Counting after the failed
  // lookups would also show a lookup that inserts the text it misses.
  EXPECT_EQ(32u, picking::GetSignalOptionMaps().keys.size());
  EXPECT_EQ(32u, picking::GetSignalOptionMaps().directions.size());
}

// The page finds each option control by name and reads its text: every signal has a buy and a
// sell control, the two odd pairs keep their names, and no name repeats.
TEST(SignalOptions, ControlNamesPairEverySignal) {
  const auto& names = picking::SignalOptionControlNames();
  // This has to be an assertion that stops the test, since the loop below reads names[i + 1] and
  // needs an even count.
  ASSERT_EQ(32u, names.size());
  EXPECT_EQ(32u, std::set<std::wstring>(names.begin(), names.end()).size());
  // Buy names sit at even positions with their sell name right after, so positions 0 and 1 form
  // the first pair.
  for (size_t i = 0; i < names.size(); i += 2) {
    EXPECT_EQ(L"_buy", names[i].substr(names[i].size() - 4)) << i;
    EXPECT_EQ(L"_sell", names[i + 1].substr(names[i + 1].size() - 5)) << i;
  }
  // The two halves of these pairs differ before the suffix, crlb against crbl and zjsd against
  // zlsd, so a sell name cannot be derived from its buy name.
  const std::pair<const wchar_t*, const wchar_t*> kOddPairs[] = {{L"crlb_buy", L"crbl_sell"},
                                                                  {L"zjsd_buy", L"zlsd_sell"}};
  for (const auto& [buy, sell] : kOddPairs) {
    const auto at = std::find(names.begin(), names.end(), buy);
    ASSERT_NE(names.end(), at);
    // Makes sure a neighbour exists before it is read.
    ASSERT_NE(names.end(), at + 1);
    EXPECT_EQ(sell, *(at + 1));
  }
}

}  // namespace
