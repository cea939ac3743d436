/*
 * Decides whether a followed fund meets one filter rule, by matching part of its name or comparing
 * a figure with a minimum read from the rule's text. Each call tests one rule, so combining
 * several is left to the caller.
 */
#include "panels/market/private_equity/concern/followed_fund_rules.h"

#include <cwctype>

namespace private_equity {

namespace {

constexpr double kTenThousand = 10000.0;

}  // namespace

// Stops at the first non-digit after the sign: "  -12.7" gives -12, and "abc" gives 0.
long FilterValue(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  long value = 0;
  // Caps a long run of digits instead of overflowing: no rule needs more than nine of them.
  for (int digits = 0; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    if (digits++ < 12) value = value * 10 + (text[i] - L'0');
  }
  return negative ? -value : value;
}

bool PassesFundRule(const FollowedFund& fund, const std::wstring& key, const std::wstring& value) {
  if (key == L"filterName") return fund.holderName.find(value) != std::wstring::npos;
  const double v = static_cast<double>(FilterValue(value));
  if (key == L"filterStockCountOperate") return fund.stockCountOperate >= v;
  if (key == L"filterStockCountCurrentHold") return fund.stockCountCurrentHold >= v;
  if (key == L"filterSuccessRate") return fund.successRate >= v;
  if (key == L"filterReturnAvg") return fund.returnAvg >= v;
  // Amounts are scaled down before comparing: 25000000 becomes 2500, which passes a rule of 2500
  // because limits are inclusive.
  if (key == L"filterHoldCostMax") return fund.holdCostMax / kTenThousand >= v;
  if (key == L"filterHoldMoneyCurrent") return fund.holdMoneyCurrent / kTenThousand >= v;
  if (key == L"filterHoldPeriodAvg") return fund.holdPeriodAvg >= v;
  return true;
}

}  // namespace private_equity
