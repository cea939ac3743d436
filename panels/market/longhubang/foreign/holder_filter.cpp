/*
 * Narrows a list of organisation records by a name fragment and five numeric minimums.
 * SetFromTexts turns the edit texts into stored limits, with a marker number for an empty edit,
 * and Apply copies the records that pass Keeps. The followed-only choice is not stored here; each
 * call of Apply brings it along with the set of followed codes.
 */
#include "panels/market/longhubang/foreign/holder_filter.h"

#include <climits>
#include <cwchar>

#include "base/text/encoding.h"

namespace longhubang_foreign {

namespace {

// Keeps the result within int32_t whatever the width of long: a 64-bit long is cut here, while a
// 32-bit one was already limited by wcstol.
int32_t ReadCount(const std::wstring& text) {
  long value = std::wcstol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double ReadValue(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// A minimum that is unset keeps every value; the record's own missing marker is a large value
// and so passes any ordinary minimum.
bool AtLeast(double value, double minimum) {
  return minimum == ForeignHolderFilter::kUnsetValue || value >= minimum;
}

}  // namespace

void ForeignHolderFilter::SetFromTexts(const HolderFilterTexts& texts) {
  name_ = texts.name;
  min_stock_num_ = texts.stock_num.empty() ? kUnsetCount : ReadCount(texts.stock_num);
  min_avg_profit_ratio_ = texts.avg_profit_ratio.empty() ? kUnsetValue : ReadValue(texts.avg_profit_ratio);
  min_success_90_ratio_ = texts.success_90_ratio.empty() ? kUnsetValue : ReadValue(texts.success_90_ratio);
  // An edit of 5 is stored as 50000. The empty case skips the multiplication, so the marker stays
  // exact for the equality tests.
  min_max_investment_ = texts.max_amount.empty() ? kUnsetValue : ReadValue(texts.max_amount) * 10000;
  min_year_profit_ratio_ = texts.year_profit_ratio.empty() ? kUnsetValue : ReadValue(texts.year_profit_ratio);
}

// Assigning a fresh object brings back the member defaults, so a new field needs no extra line
// here, though IsSet and Keeps must learn of it.
void ForeignHolderFilter::Clear() { *this = ForeignHolderFilter(); }

bool ForeignHolderFilter::IsSet() const {
  return !name_.empty() || min_stock_num_ != kUnsetCount || min_avg_profit_ratio_ != kUnsetValue ||
         min_success_90_ratio_ != kUnsetValue || min_max_investment_ != kUnsetValue ||
         min_year_profit_ratio_ != kUnsetValue;
}

bool ForeignHolderFilter::Keeps(const CirHolderHeroInfo& holder) const {
  // This test does not depend on the filters, so Apply can drop records even while IsSet is false.
  if (holder.allStat.declareAvgThirtyPriceChg == kUnsetValue) return false;
  if (min_stock_num_ != kUnsetCount && holder.stockNum < min_stock_num_) return false;
  if (!AtLeast(holder.avgProfitRatio, min_avg_profit_ratio_)) return false;
  if (!AtLeast(holder.allStat.declareAvgNinetyRatio, min_success_90_ratio_)) return false;
  if (!AtLeast(holder.maxInvestment, min_max_investment_)) return false;
  if (!AtLeast(holder.yearPeriodProfitRatio, min_year_profit_ratio_)) return false;
  // Last: the only filter that converts text.
  return name_.empty() || AnsiToWide(holder.holderName).find(name_) != std::wstring::npos;
}

std::vector<CirHolderHeroInfo> ForeignHolderFilter::Apply(const std::vector<CirHolderHeroInfo>& holders,
                                                          bool only_liked, const std::set<std::string>& liked) const {
  std::vector<CirHolderHeroInfo> kept;
  for (const CirHolderHeroInfo& holder : holders) {
    if (only_liked && liked.count(holder.orgCode) == 0) continue;
    if (Keeps(holder)) kept.push_back(holder);
  }
  return kept;
}

}  // namespace longhubang_foreign
