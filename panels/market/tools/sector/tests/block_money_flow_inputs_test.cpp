// The money-flow page's inputs: when the two filter edits make a search, what a threshold, a
// period text and a picker text read as.
#include <gtest/gtest.h>

#include <string>

#include "panels/market/tools/sector/block_money_flow_inputs.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"

namespace {

using namespace money_flow;

// Checks three text readers and the search button's rule as plain functions, from tables and
// single values, with no page or window opened. A filled edit that is not a whole number blocks
// the search even beside a good one, as "3" with "x" does, and two blank edits give no search.
// Spaces are ignored, so " 1 5" counts as a number.
TEST(BlockMoneyFlowInputs, SearchButtonFollowsBothEdits) {
  const struct {
    const wchar_t* inflow;
    const wchar_t* ratio;
    bool enabled;
  } cases[] = {
      {L"1.5", L"", true},   {L"1.", L"", false},   {L"abc", L"", false}, {L" 1 5", L"", true},
      {L"", L"2", true},     {L"", L"", false},     {L"-3", L"2.5", true}, {L"3", L"x", false},
      {L"", L"-", false},    {L"1.5x", L"", false}, {L"  ", L" ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.enabled, SearchEnabled(c.inflow, c.ratio)) << "'" << c.inflow << "' '" << c.ratio << "'";
}

TEST(BlockMoneyFlowInputs, ThresholdsPeriodsAndDays) {
  EXPECT_EQ(kNoFilter, ThresholdOfText(L""));
  EXPECT_DOUBLE_EQ(12.5, ThresholdOfText(L"12.5"));
  EXPECT_DOUBLE_EQ(-1, ThresholdOfText(L"-1"));
  EXPECT_DOUBLE_EQ(0, ThresholdOfText(L"abc"));
  // Reading stops at the first character that is not part of a number, so this text gives a
  // threshold although SearchEnabled would refuse it.
  EXPECT_DOUBLE_EQ(3, ThresholdOfText(L"3x"));

  const struct {
    const wchar_t* text;
    int days;
  } periods[] = {{L"1日", 1}, {L"近2日", 2}, {L"近3日", 3}, {L"近5日", 5}, {L"近10日", 10}, {L"近20日", 20}, {L"近4日", 7}, {L"", 7}};
  // The 7 is the caller's fallback and no listed period's length, so a text that is not recognised
  // cannot pass for one that is.
  for (const auto& p : periods) EXPECT_EQ(p.days, PeriodOfText(p.text, 7)) << p.text;

  // The day is packed as year * 10000 + month * 100 + day; a text without exactly three parts
  // reads as 0.
  EXPECT_EQ(20261216, TradeDateOfText(L"2026-12-16"));
  EXPECT_EQ(0, TradeDateOfText(L"2026-12"));
  EXPECT_EQ(0, TradeDateOfText(L"2026-12-16-1"));
  EXPECT_EQ(0, TradeDateOfText(L""));
}

}  // namespace
