// The local fund-list filter: how each key reads its text and which funds it keeps, and how a
// filter text splits into terms.
#include <gtest/gtest.h>

#include <cfloat>

#include "base/text/encoding.h"
#include "panels/market/private_equity/common/list_fund_filter.h"

namespace private_equity {
namespace {

// Runs a fixed fund through PassesListFilterTerm with a table of key and text pairs, then splits
// one filter text with SplitFilterTerms. Each case takes a fresh fund from this helper, so a cost
// changed for one case cannot reach the next. The figures sit exactly on some of the limits
// tested: 12 operated stocks pass "12" and fail "13", so a figure equal to its limit is kept.
ListFundFigures Fund() {
  ListFundFigures f;
  f.name = L"高毅资产Alpha1号";
  f.operated = 12;
  f.held = 4;
  f.success_rate = 60;
  f.return_avg = -3.5;
  f.hold_cost_max = 5000000;
  f.hold_money = 2500000;
  f.hold_periods = 2.5;
  return f;
}

TEST(ListFundFilterTest, EachKeyReadsItsTextAsItsRuleSays) {
  struct Case {
    const wchar_t* key;
    const wchar_t* text;
    // 0 leaves the 5000000 from Fund() in place. The text counts in units of 10000, so "500" asks
    // for 5000000 and a cost of 4999999 fails.
    double cost;  // the fund's largest holding cost
    bool kept;
  };
  // Text without a number does not mean the same for all keys: the cost and count keys fall back
  // to 0, which these funds pass, while the rate and return keys reject the fund.
  const Case cases[] = {
      {L"filterHoldCostMax", L"500", 5000000, true},
      {L"filterHoldCostMax", L"500", 4999999, false},
      {L"filterHoldCostMax", L"50", 500000, true},
      {L"filterHoldCostMax", L"50", 499999, false},
      {L"filterHoldCostMax", L"abc", 1, true},  // no count: 0
      {L"filterSuccessRate", L"abc", 0, false},  // no figure: nothing passes
      {L"filterSuccessRate", L"60", 0, true},
      {L"filterSuccessRate", L"60.01", 0, false},
      {L"filterSuccessRate", L"55xyz", 0, true},  // the number at the start
      {L"filterStockCountOperate", L"abc", 0, true},
      {L"filterStockCountOperate", L"12", 0, true},
      {L"filterStockCountOperate", L"13", 0, false},
      {L"filterStockCountOperate", L"99999999999999", 0, true},  // out of range: 0
      {L"filterStockCountCurrentHold", L"5", 0, false},
      {L"filterReturnAvg", L"x", 0, false},
      {L"filterReturnAvg", L"-3.5", 0, true},
      {L"filterReturnAvg", L"-3.4", 0, false},
      {L"filterHoldMoneyCurrent", L"250", 0, true},
      {L"filterHoldMoneyCurrent", L"250.5", 0, false},
      {L"filterHoldPeriodAvg", L"2.5", 0, true},
      {L"filterHoldPeriodAvg", L"3", 0, false},
      {L"filterName", L"高毅", 0, true},
      {L"filterName", L"Alpha", 0, true},
      {L"filterName", L"alpha", 0, false},  // case-sensitive
      {L"filterName", L"景林", 0, false},
      {L"filterUnknown", L"abc", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.key) + "=" + WideToUtf8(c.text));
    ListFundFigures fund = Fund();
    if (c.cost > 0) fund.hold_cost_max = c.cost;
    EXPECT_EQ(c.kept, PassesListFilterTerm(c.key, c.text, fund));
  }
}

TEST(ListFundFilterTest, FilterTextSplitsAtAmpersandsAndEachTermAtItsFirstEquals) {
  using Terms = std::vector<std::pair<std::wstring, std::wstring>>;
  // "broken" has no equals sign and is dropped, "a=b" keeps its second equals sign, and an empty
  // value still makes a term.
  EXPECT_EQ((Terms{{L"filterName", L"高毅"}, {L"filterSuccessRate", L"a=b"}, {L"filterReturnAvg", L""}}),
            SplitFilterTerms(L"filterName=高毅&broken&filterSuccessRate=a=b&filterReturnAvg="));
  EXPECT_TRUE(SplitFilterTerms(L"").empty());
}

}  // namespace
}  // namespace private_equity
