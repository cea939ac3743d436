// PoolCriteria: the row filters a stock-pool page has switched on, by key: 0, 1, 2 the hide
// options (STAR, ChiNext, ST shares), 20 the industry, 21 the search text, 22 the filter form.
// Apply judges every stock row by its own record (the record at the row's tag) against the
// criteria, shows the rows that pass every one, hides the others and numbers the shown rows
// from 1. The order they judge in is Apply's own: it stops at the first that hides a row.
//
// A row's own visibility is what Apply sets, whatever its ancestors: a page hidden behind
// another tab filters its rows all the same. A row whose visibility does not change is left
// alone, so re-applying the same criteria costs no visibility change.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "UIlib.h"
#include "panels/market/common/pe_criteria.h"

namespace private_equity {

class PoolCriteria {
 public:
  static constexpr int kHideStar = 0;
  static constexpr int kHideChiNext = 1;
  static constexpr int kHideSt = 2;
  static constexpr int kIndustry = 20;
  static constexpr int kSearch = 21;
  static constexpr int kForm = 22;

  // The hide option of |mode| (0-2, which is also its key) on or off.
  void SetHidden(int32_t mode, bool hidden);
  // The column criterion of |mode| (0 industry, 1 search text, 2 filter form; key 20 + mode)
  // with |pattern|, created when missing.
  void SetColumn(int32_t mode, const std::wstring& pattern);
  void Remove(int key) { criteria_.erase(key); }
  bool Has(int key) const { return criteria_.count(key) != 0; }
  // The pattern of the column criterion under |key|; empty when there is none.
  std::wstring PatternOf(int key) const;

  // Shows the rows of |list| whose record passes every criterion and hides the rest; a row
  // whose tag is no record stays shown. Numbers the shown rows; returns how many there are.
  int Apply(DuiLib::CListUI* list, const PeRows& records) const;

 private:
  std::map<int, std::unique_ptr<PeCriteria>> criteria_;
};

}  // namespace private_equity
