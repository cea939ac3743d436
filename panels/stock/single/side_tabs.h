// The single-stock panel's side tabs beside the day chart: the handicap, the chip distribution
// and the holders, with the bar that switches them. The tabs own which one is shown and the
// chip painter that draws into the chip tab; the panel selects the tab's option and does what
// a tab needs of the chart, the quote display and the analysis area.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <functional>
#include <string>

#include "charts/chip/chip_painter.h"

namespace DuiLib {
class CControlUI;
}  // namespace DuiLib

namespace single_stock {

class SideTabs {
 public:
  enum Tab : int { kHandicap = 0, kChip = 1, kHolders = 2 };
  // The option of each tab, in tab order.
  static const wchar_t* OptionName(int tab);

  // The tab areas and the bar found in the panel's layout; the handicap tab is current.
  void Find(const std::function<DuiLib::CControlUI*(const std::wstring& name)>& find);
  void ShowBar(bool show);
  // Tab |tab| alone shown (the chip painter on with the chip tab) and made current; any other
  // value shows none of them and is still remembered.
  void Show(int tab);
  // Only the handicap area shown, the current tab kept for the bar's return.
  void ShowHandicapOnly();
  int Current() const { return current_; }
  DuiLib::CControlUI* ChipArea() const { return chip_; }
  CChipPainter& Chip() { return chipPainter_; }

 private:
  DuiLib::CControlUI* handicap_ = nullptr;
  DuiLib::CControlUI* chip_ = nullptr;
  DuiLib::CControlUI* holders_ = nullptr;
  DuiLib::CControlUI* bar_ = nullptr;
  int current_ = kHandicap;
  CChipPainter chipPainter_;
};

}  // namespace single_stock
