/*
 * Remembers one entry per menu and tracks the menu last opened. Open passes the remembered index
 * on, but a choice is stored only through Pick or Remember.
 */
#include "panels/stock/single/period_menus.h"

#include "shell/cc_control_menu.h"
#include "panels/stock/detail_host/detail_period_options.h"

namespace single_stock {

namespace {
const std::vector<std::wstring>& EntriesOf(PeriodMenus::Menu menu) {
  return menu == PeriodMenus::kLongPeriods ? detail_period::LongPeriodEntries() : detail_period::MultiChartEntries();
}
}  // namespace

void PeriodMenus::Remember(Menu menu, int index) {
  if (index >= 0 && index < kEntries) remembered_[menu] = index;
}

bool PeriodMenus::Pick(Menu menu, int index) {
  if (index < 0 || index >= kEntries) return false;
  remembered_[menu] = index;
  return true;
}

void PeriodMenus::ShowOn(Menu menu, DuiLib::CControlUI* option) const {
  // The index is not checked against the list, so each list needs at least kEntries texts.
  if (option) option->SetText(EntriesOf(menu)[static_cast<size_t>(remembered_[menu])].c_str());
}

void PeriodMenus::Open(Menu menu, DuiLib::COptionUI* option, std::function<void(int)> picked) {
  menu_ = detail_period::OpenOptionMenu(option, EntriesOf(menu), remembered_[menu], std::move(picked));
  alive_ = menu_ ? menu_->AliveFlag() : nullptr;
}

// The flag is shared with the menu and tested first, so a pointer to a closed menu is never handed
// out.
CCControlMenu* PeriodMenus::Shown() const { return menu_ && alive_ && *alive_ ? menu_ : nullptr; }

}  // namespace single_stock
