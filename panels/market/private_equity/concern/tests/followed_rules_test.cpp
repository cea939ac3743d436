// The followed-fund filter's rules and the change since a stock was followed, as tables.
#include <gtest/gtest.h>

#include "panels/market/private_equity/concern/followed_fund_rules.h"
#include "panels/market/private_equity/concern/followed_stock_change.h"

namespace private_equity {
namespace {

FollowedFund Fund() {
  FollowedFund f;
  f.holderName = L"阳光沪深价值1号";
  f.stockCountOperate = 12;
  f.stockCountCurrentHold = 4;
  f.successRate = 55.5;
  f.returnAvg = -3.25;
  f.holdCostMax = 500000;
  f.holdMoneyCurrent = 499999;
  f.holdPeriodAvg = 2.5;
  return f;
}

TEST(FollowedFundRules, EachKeyComparesItsFieldWithAnIntegerReading) {
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
    bool passes;
  } cases[] = {
      {L"filterName", L"阳光", true},
      {L"filterName", L"阴", false},
      {L"filterName", L"", true},
      {L"filterStockCountOperate", L"12", true},
      {L"filterStockCountOperate", L"13", false},
      {L"filterStockCountCurrentHold", L"5", false},
      {L"filterSuccessRate", L"55", true},
      {L"filterSuccessRate", L"55.9", true},  // read as 55
      {L"filterSuccessRate", L"56", false},
      {L"filterReturnAvg", L"-3", false},
      {L"filterReturnAvg", L"-4", true},
      // Amounts count in 万: 500,000 is 50 of them, 499,999 is not.
      {L"filterHoldCostMax", L"50", true},
      {L"filterHoldCostMax", L"51", false},
      {L"filterHoldMoneyCurrent", L"50", false},
      {L"filterHoldPeriodAvg", L"2", true},
      {L"filterHoldPeriodAvg", L"3", false},
      // A text that is no number is 0: a non-negative field passes, a negative one does not.
      {L"filterSuccessRate", L"abc", true},
      {L"filterReturnAvg", L"abc", false},
      {L"filterUnknown", L"999", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.key) + L"=" + c.value);
    EXPECT_EQ(c.passes, PassesFundRule(Fund(), c.key, c.value));
  }
}

TEST(FollowedFundRules, TermsSplitAtAmpersandsAndTheFirstEquals) {
  const auto rules = SplitFilterTerms(L"filterName=a=b&noequals&&filterSuccessRate=7");
  ASSERT_EQ(2u, rules.size());
  EXPECT_EQ(L"filterName", rules[0].first);
  EXPECT_EQ(L"a=b", rules[0].second);
  EXPECT_EQ(L"filterSuccessRate", rules[1].first);
  EXPECT_EQ(L"7", rules[1].second);
  EXPECT_TRUE(SplitFilterTerms(L"").empty());
  EXPECT_EQ(-12, FilterValue(L" -12x"));
  EXPECT_EQ(0, FilterValue(L"x12"));
}

TEST(FollowedStockChange, TheBaseIsTheFollowPriceInWholeCents) {
  struct Case {
    double price;
    double latest;
    int32_t cents;
    bool shown;
    double change;
  } cases[] = {
      {12.345, 12.34, 1234, true, 0.0},  // truncated, not rounded to 1235
      {10.0, 11.0, 1000, true, 10.0},
      {10.0, 9.0, 1000, true, -10.0},
      {0.0, 11.0, 0, false, 0},      // a reply without a price: no base, no "inf%"
      {-5.0, 11.0, 0, false, 0},
      {0.004, 1.0, 0, false, 0},     // under a cent is no base either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(c.cents, FollowPriceCents(c.price));
    const auto change = ChangeSinceFollow(FollowPriceCents(c.price), c.latest);
    ASSERT_EQ(c.shown, change.has_value());
    if (change) { EXPECT_NEAR(c.change, *change, 1e-9); }
  }
}

}  // namespace
}  // namespace private_equity
