/*
 * Computes answers that the board then applies: a group count held against a limit, a name
 * measured by its converted length and cut to fit, and a plan for the tab row. The plan is a
 * returned value, so no control changes here.
 */
#include "panels/market/overview/watchlist/market_mine_group_rules.h"

#include "base/text/encoding.h"
#include "watchlist/zxg_mgr_center.h"

bool CanAddGroup(size_t plate_count) { return plate_count < kMaxZxgGroups; }

bool CanAddGroup() { return CanAddGroup(ZxgMgrCenter::GetInstance()->GetPlateList().size()); }

size_t GroupNameBytes(const std::wstring& name) { return WideToAnsi(name).size(); }

// Six two-byte characters make 12 bytes; the prefix of five already takes 10, over 8, so four are
// kept. Ten one-byte letters pass every step and are cut to eight.
std::wstring ShortenGroupName(const std::wstring& name) {
  if (GroupNameBytes(name) <= kGroupNameBytes) return name;
  // GBK has at most two bytes a character, so four characters always fit.
  for (size_t chars = 5; chars <= 8; ++chars) {
    if (GroupNameBytes(name.substr(0, chars)) > kGroupNameBytes) return name.substr(0, chars - 1);
  }
  return name.substr(0, 8);
}

GroupTabPlan PlanGroupTabs(int width, bool add_visible, int tab_count, int current_index) {
  GroupTabPlan plan;
  if (width == 0 || !add_visible) return plan;
  plan.handled = true;
  // Counts user tabs; the first tab comes on top. A width of 720 gives (720 - 136) / 146 = 4, so
  // tabs 0 to 4 show. With ten tabs and current index 7, tab 4 gives way to tab 7.
  int fit = (width - kGroupRowReserved) / kGroupTabWidth;
  // Too narrow for one user tab: the event is answered, but the tabs stay as they are.
  if (fit <= 0) return plan;
  if (fit >= tab_count) fit = tab_count;
  plan.apply = true;
  plan.visible.resize(static_cast<size_t>(tab_count < 0 ? 0 : tab_count));
  for (int i = 0; i < tab_count; ++i) plan.visible[static_cast<size_t>(i)] = i <= fit;
  // The current group stays in sight: it takes the place of the last tab shown.
  if (current_index > fit && current_index < tab_count) {
    for (int i = tab_count - 1; i >= 0; --i) {
      if (plan.visible[static_cast<size_t>(i)]) {
        plan.visible[static_cast<size_t>(i)] = false;
        break;
      }
    }
    plan.visible[static_cast<size_t>(current_index)] = true;
  }
  if (current_index >= 0 && current_index < tab_count) plan.selected = current_index;
  plan.hidden_button = fit + 1 < tab_count;
  return plan;
}
