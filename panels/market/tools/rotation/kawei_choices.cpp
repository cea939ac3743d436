/*
 * Works out the date box items, the chosen period and the theme and layer checks, without touching
 * a control. LayerChecks starts with every id checked, and OnLayerOption updates that record.
 * OnThemeOption only reads it and returns the ids for the caller to set.
 */
#include "panels/market/tools/rotation/kawei_choices.h"

namespace kawei {

std::vector<std::wstring> DateBoxItems(const std::vector<int32_t>& ascending) {
  std::vector<std::wstring> items{L"当前交易日"};
  size_t taken = 0;
  // The fixed first item is not counted in taken, so 25 dates give 21 items.
  for (auto date = ascending.rbegin(); date != ascending.rend() && taken < kMaxHistoryDates; ++date, ++taken) {
    items.push_back(std::to_wstring(*date));
  }
  return items;
}

std::optional<int> HourPeriod(const std::vector<bool>& time_selected) {
  for (size_t i = 0; i < time_selected.size() && i < 4; ++i) {
    if (time_selected[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

LayerChecks::LayerChecks() {
  for (int id = kFirstId; id <= kLastId; ++id) checked_[id] = true;
}

bool LayerChecks::checked(int id) const {
  const auto found = checked_.find(id);
  return found != checked_.end() && found->second;
}

bool LayerChecks::AllChecked(const ThemeOption& theme) const {
  for (int id = theme.first; id <= theme.last; ++id) {
    if (!checked(id)) return false;
  }
  return true;
}

std::vector<int> LayerChecks::OnThemeOption(const ThemeOption& theme, bool selected) const {
  if (!selected) {
    bool any = false;
    for (int id = theme.first; id <= theme.last; ++id) any |= checked(id);
    // With ids 1 to 3 and only 2 unchecked, clearing the theme returns nothing, so 1 and 3 stay
    // checked.
    if (any && !AllChecked(theme)) return {};
  }
  std::vector<int> ids;
  for (int id = theme.first; id <= theme.last; ++id) ids.push_back(id);
  return ids;
}

bool LayerChecks::OnLayerOption(int id, bool selected, bool& theme_selected) {
  // A rejected id leaves both the record and theme_selected untouched.
  if (id < kFirstId || id > kLastId) return false;
  checked_[id] = selected;
  const ThemeOption* theme = ThemeOfId(id);
  theme_selected = theme && AllChecked(*theme);
  return true;
}

}  // namespace kawei
