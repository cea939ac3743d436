// The two small menus of the single-stock panel's period row: the longer periods (week to
// year) and the multi-chart grids. Each remembers its last entry, which the menu opens at and
// the option shows as its text; the open menu is known while it lives.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <functional>
#include <memory>

class CCControlMenu;
namespace DuiLib {
class CControlUI;
class COptionUI;
}  // namespace DuiLib

namespace single_stock {

class PeriodMenus {
 public:
  enum Menu : int { kLongPeriods = 0, kMultiCharts = 1 };
  static constexpr int kEntries = 4;

  int Remembered(Menu menu) const { return remembered_[menu]; }
  // |index| remembered when it is an entry of the menu.
  void Remember(Menu menu, int index);
  // A picked entry remembered; false (nothing changed) for an index that is no entry.
  bool Pick(Menu menu, int index);
  // The remembered entry's text on |option|, when there is one.
  void ShowOn(Menu menu, DuiLib::CControlUI* option) const;
  // The menu opened under |option| at its remembered entry; |picked| hears the entry chosen.
  void Open(Menu menu, DuiLib::COptionUI* option, std::function<void(int)> picked);
  // The menu last opened while it is open; null otherwise.
  CCControlMenu* Shown() const;

 private:
  int remembered_[2] = {0, 0};
  CCControlMenu* menu_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace single_stock
