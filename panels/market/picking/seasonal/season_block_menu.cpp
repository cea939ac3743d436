/*
 * Holds the one creator that builds the industry menu, and groups the blocks that such a menu
 * lists. A later SetSeasonBlockMenuCreator replaces the earlier creator, and MakeSeasonBlockMenu
 * uses whichever is installed at the time of the call.
 */
#include "panels/market/picking/seasonal/season_block_menu.h"

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "data_center/store/ptdb_engine.h"

namespace seasonal {

namespace {
// A function-local static is built on first use, so a creator can be installed even during another
// file's static initialisation.
SeasonBlockMenuCreator& Creator() {
  static SeasonBlockMenuCreator creator;
  return creator;
}
}  // namespace

void SetSeasonBlockMenuCreator(SeasonBlockMenuCreator creator) { Creator() = std::move(creator); }

std::unique_ptr<SeasonBlockMenu> MakeSeasonBlockMenu(HWND parent, DuiLib::CControlUI* owner) {
  return Creator() ? Creator()(parent, owner) : nullptr;
}

BlockCategories IndustryCategories(std::vector<data_center::BlockInfo>* industries) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  std::vector<data_center::BlockInfo> blocks, second;
  store->Blocks().GetBlks("SWYJHYBK", blocks);
  store->Blocks().GetBlks("SWEJHYBK", second);
  blocks.insert(blocks.end(), second.begin(), second.end());
  BlockCategories categories;
  for (const data_center::BlockInfo& block : blocks) {
    const std::wstring initials = PyNameMgr::GetInstance()->GetInitials(AnsiToWide(block.name).c_str());
    if (initials.empty()) continue;
    categories[initials.substr(0, 1)].emplace_back(block.code, block.name);
  }
  // Moved only after the loop above, which still reads the blocks.
  if (industries) *industries = std::move(blocks);
  return categories;
}

}  // namespace seasonal
