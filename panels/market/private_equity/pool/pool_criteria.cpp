#include "panels/market/private_equity/pool/pool_criteria.h"

#include <vector>

#include "ui_notice_burst.h"

namespace private_equity {

void PoolCriteria::SetHidden(int32_t mode, bool hidden) {
  if (mode < kHideStar || mode > kHideSt) return;
  if (hidden) {
    criteria_[mode] = std::make_unique<PeCriteriabyStockType>(mode);
  } else {
    criteria_.erase(mode);
  }
}

void PoolCriteria::SetColumn(int32_t mode, const std::wstring& pattern) {
  if (mode < 0 || mode > 2) return;
  std::unique_ptr<PeCriteria>& slot = criteria_[kIndustry + mode];
  if (auto* column = dynamic_cast<PeCriteriaByColumn*>(slot.get())) {
    column->SetPattern(pattern);
  } else {
    slot = std::make_unique<PeCriteriaByColumn>(mode, pattern);
  }
}

std::wstring PoolCriteria::PatternOf(int key) const {
  const auto found = criteria_.find(key);
  const auto* column = found == criteria_.end() ? nullptr : dynamic_cast<const PeCriteriaByColumn*>(found->second.get());
  return column ? column->pattern() : std::wstring();
}

int PoolCriteria::Apply(DuiLib::CListUI* list, const PeRows& records) const {
  if (!list) return 0;
  // A row shows when every criterion passes it, so the order they judge in changes nothing:
  // those that read the record alone go first, and a row they hide asks the code table nothing.
  // The search text comes next: it asks the table once at most (a code asks nothing) and hides
  // most rows, where each hide option asks the table again.
  std::vector<const PeCriteria*> order;
  order.reserve(criteria_.size());
  for (int key : {kIndustry, kForm, kSearch, kHideStar, kHideChiNext, kHideSt}) {
    const auto found = criteria_.find(key);
    if (found != criteria_.end()) order.push_back(found->second.get());
  }
  // Hiding thousands of rows sends a notice for each: they share one time stamp and mouse point.
  DuiLib::CNoticeBurstUI burst(list->GetManager());
  int shown = 0;
  wchar_t number[16];
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row) continue;
    const UINT_PTR tag = row->GetTag();
    bool passes = true;
    if (tag < records.size()) {
      for (const PeCriteria* criterion : order) {
        if (!criterion->Passes(records[tag])) {
          passes = false;
          break;
        }
      }
    }
    row->SetVisible(passes);
    if (!passes) continue;
    ++shown;
    auto* cells = dynamic_cast<DuiLib::CContainerUI*>(row);
    if (!cells || cells->GetCount() == 0) continue;
    // Written by hand: a formatted print per shown row costs more than the rest of its turn.
    wchar_t* end = number + sizeof number / sizeof number[0] - 1;
    wchar_t* digits = end;
    *end = L'\0';
    for (int n = shown; n > 0; n /= 10) *--digits = static_cast<wchar_t>(L'0' + n % 10);
    DuiLib::CControlUI* cell = cells->GetItemAt(0);
    if (cell->GetText() != digits) cell->SetText(digits);
  }
  return shown;
}

}  // namespace private_equity
