#include "panels/market/picking/seasonal/season_block_menu.h"

namespace seasonal {

namespace {
SeasonBlockMenuCreator& Creator() {
  static SeasonBlockMenuCreator creator;
  return creator;
}
}  // namespace

void SetSeasonBlockMenuCreator(SeasonBlockMenuCreator creator) { Creator() = std::move(creator); }

std::unique_ptr<SeasonBlockMenu> MakeSeasonBlockMenu(HWND parent, DuiLib::CControlUI* owner) {
  return Creator() ? Creator()(parent, owner) : nullptr;
}

}  // namespace seasonal
