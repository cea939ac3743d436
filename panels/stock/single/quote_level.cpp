/*
 * Records the quote level and carries it out in separate steps. Change stores the flag and reports
 * whether it moved, and Apply then turns the tab pages and rebinds the slots from the table.
 * Layouts not yet given to SetLayouts are skipped, while the slots are bound regardless.
 */
#include "UIlib.h"
#include "panels/stock/single/quote_level.h"

namespace single_stock {

bool QuoteLevel::Change(bool level2) {
  if (level2 == level2_) return false;
  level2_ = level2;
  return true;
}

void QuoteLevel::SetLayouts(DuiLib::CTabLayoutUI* details, DuiLib::CTabLayoutUI* tradeDetails) {
  details_ = details;
  tradeDetails_ = tradeDetails;
}

void QuoteLevel::Apply(const FindControl& find) {
  if (details_) {
    details_->SetFixedWidth(level2_ ? kLevel2Width : kLevel1Width);
    details_->SelectItem(level2_ ? 1 : 0);
  }
  if (tradeDetails_) tradeDetails_->SelectItem(level2_ ? 1 : 0);
  BindSlots(level2_ ? quote_slot::kInLevel2 : quote_slot::kInLevel1, find);
}

void QuoteLevel::BindSlots(uint8_t mode, const FindControl& find) {
  for (const quote_slot::Row& row : quote_slot::Table()) {
    if (!(row.modes & mode)) continue;
    // The result is stored unchecked, so a null from |find| replaces the control held before.
    SetSlot(row.role, find(mode == quote_slot::kInLevel2 ? row.level2 : row.level1));
  }
}

}  // namespace single_stock
