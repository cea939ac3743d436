// ForeignHolderFilter: the organisation list's filters and the list they keep. Every numeric
// filter is a minimum ("at least"); an unset one keeps everything. The name filter matches the
// organisation's name as text, never as GBK bytes, so a query cannot match across the halves of
// two characters. A record without its 30-day change after disclosure is never kept.
//
// Thread safety: a plain value; use from one thread at a time.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace longhubang_foreign {

// The texts of the filter edits, as the user typed them.
struct HolderFilterTexts {
  std::wstring name;
  std::wstring stock_num;
  std::wstring avg_profit_ratio;
  std::wstring success_90_ratio;
  std::wstring max_amount;  // in ten thousands
  std::wstring year_profit_ratio;
};

class ForeignHolderFilter {
 public:
  static constexpr int32_t kUnsetCount = 87654321;
  static constexpr double kUnsetValue = 7654321.0;

  // Takes every edit: an empty one unsets its filter; numbers read as far as they are numbers
  // (nothing numeric reads 0).
  void SetFromTexts(const HolderFilterTexts& texts);
  // Unsets every filter.
  void Clear();
  // True when any filter is set.
  bool IsSet() const;

  // The records of |holders| the filters keep, in their order; with |only_liked| only those
  // whose organisation code is in |liked|.
  std::vector<CirHolderHeroInfo> Apply(const std::vector<CirHolderHeroInfo>& holders, bool only_liked,
                                       const std::set<std::string>& liked) const;

 private:
  bool Keeps(const CirHolderHeroInfo& holder) const;

  std::wstring name_;
  int32_t min_stock_num_ = kUnsetCount;
  double min_avg_profit_ratio_ = kUnsetValue;
  double min_success_90_ratio_ = kUnsetValue;
  double min_max_investment_ = kUnsetValue;  // in yuan: the edit times 10000
  double min_year_profit_ratio_ = kUnsetValue;
};

}  // namespace longhubang_foreign
