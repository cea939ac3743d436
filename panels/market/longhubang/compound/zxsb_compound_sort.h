// The compound sort of the compound-filter page: a cascade of up to five rules, each ranking what
// the rule before kept by one quantity and keeping its first N rows (or N percent of them). A row
// whose quantity is missing never ranks ahead of one that has it, in either direction.
//
// Thread safety: UI thread only (the quote store is read once a rule).
#pragma once

#include <cstdint>
#include <vector>

#include "panels/market/longhubang/compound/zxsb_criteria.h"

namespace longhubang {

struct ZxsbSortRule {
  // The quantity: 0 change, 1 turnover rate (both from the stored quote), 2 bought / sold by the
  // listed seats, 3 main-force net buy (stored quote), 4 seats' net buy.
  int32_t column = 0;
  // 0 largest N, 1 smallest N, 2 largest N percent, 3 smallest N percent.
  int32_t kind = 0;
  int32_t count = 0;
};

// The quantity |column| of |row|; kMissingValue when it has none.
double SortRuleValue(int32_t column, const data_web_signal::LhbOnListStock& row);
// SortRuleValue of every row, in order, with one read of the store for the whole list.
std::vector<double> SortRuleValues(int32_t column, const ZxsbRows& rows);

class LhbZxsbCriteriaCompoundFilter : public LhbZxsbCriteria {
 public:
  void SetRules(std::vector<ZxsbSortRule> rules) { rules_ = std::move(rules); }
  const std::vector<ZxsbSortRule>& rules() const { return rules_; }
  // Ranks |rows| by each rule in turn and returns what the last rule kept, taken out of |rows|.
  // Empty without rules; a rule of count 0 or less ends the cascade with what
  // the rules before it kept (nothing when it is the first).
  ZxsbRows Filter(ZxsbRows& rows) override;

 private:
  std::vector<ZxsbSortRule> rules_;
};

}  // namespace longhubang
