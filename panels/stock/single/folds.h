// The single-stock panel's folds: the four sections under the price header that a fold button
// hides and a spread button brings back (the market info, the handicap, the stock-watching
// tabs and the tick list), each pair of buttons showing the other way from its section. The
// folds own whether the market info is folded; the controls are the handicap slots of the
// level shown (quote_slot_table.h), looked up at each fold, so a level switch needs no rebind.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

namespace single_stock {

class Folds {
 public:
  enum Section : int { kSingleInfo, kHandicap, kSimpleAnalysis, kAllDetails };
  using SlotLookup = std::function<DuiLib::CControlUI*(int32_t role)>;

  explicit Folds(SlotLookup slot) : slot_(std::move(slot)) {}

  // The section shown (|show|) or folded with its buttons; nothing (the market info: an error
  // line) unless all its controls are bound.
  void Show(Section section, bool show);
  // A button of the pair: the section to the opposite of its fold button's state; nothing
  // unless both buttons are bound.
  void Toggle(Section section);
  bool IsSingleInfoFolded() const { return singleInfoFolded_; }

 private:
  SlotLookup slot_;
  bool singleInfoFolded_ = false;
};

}  // namespace single_stock
