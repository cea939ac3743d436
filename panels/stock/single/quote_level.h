// The single-stock panel's quote level: whether the handicap shows the level-1 or the level-2
// layout, the two tab layouts that switch with it (the details column, which also changes
// width, and the trade-detail page) and the handicap slots, one control per role, bound to the
// chosen layout's controls (quote_slot_table.h). The panel reads the slots and hooks the lists
// of the layout after a switch; nothing else writes them.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "panels/stock/single/quote_slot_table.h"

namespace DuiLib {
class CControlUI;
class CTabLayoutUI;
}  // namespace DuiLib

namespace single_stock {

class QuoteLevel {
 public:
  // Widths of the details column in the two layouts.
  static constexpr int kLevel2Width = 560;
  static constexpr int kLevel1Width = 350;
  using FindControl = std::function<DuiLib::CControlUI*(const std::wstring& name)>;

  explicit QuoteLevel(bool level2) : level2_(level2) {}

  bool IsLevel2() const { return level2_; }
  // True when |level2| differs from the level shown; the caller then applies it.
  bool Change(bool level2);
  void SetLayouts(DuiLib::CTabLayoutUI* details, DuiLib::CTabLayoutUI* tradeDetails);
  bool HasLayouts() const { return details_ && tradeDetails_; }
  DuiLib::CTabLayoutUI* DetailsLayout() const { return details_; }

  // The layouts' pages (and the details column's width) of the level, then its slots bound.
  void Apply(const FindControl& find);
  // The controls of one layout into the slots; a role that layout lacks keeps its control.
  void BindSlots(uint8_t mode, const FindControl& find);
  void SetSlot(int32_t role, DuiLib::CControlUI* control) { slots_[static_cast<size_t>(role)] = control; }
  DuiLib::CControlUI* Slot(int32_t role) const { return slots_[static_cast<size_t>(role)]; }

 private:
  bool level2_;
  DuiLib::CTabLayoutUI* details_ = nullptr;
  DuiLib::CTabLayoutUI* tradeDetails_ = nullptr;
  std::array<DuiLib::CControlUI*, quote_slot::kSlotCount> slots_{};
};

}  // namespace single_stock
