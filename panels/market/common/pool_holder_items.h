// The rows of the season pools' holder lists (private funds' and foreign capital's): which
// holders of a stock a pool lists, and one holder's row (its running number, name and volumes)
// filled into an item of the list's layout.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace DuiLib {
class CContainerUI;
class CLabelUI;
class CPaintManagerUI;
}  // namespace DuiLib

namespace market_common {

// One holder a pool lists for a stock, numbered from 1 without gaps.
struct PoolHolderRow {
  int number = 0;
  std::string name;      // GBK
  int64_t hold = 0;      // shares
  int64_t change = 0;    // the added shares (pools 0 and 1) or the new shares (pool 2)
};

// The holders of a stock (its holder map by name) that have the pool's figure (hold, add or new
// volume), in name order; a holder the file gave no such figure is left out and numbers no row.
std::vector<PoolHolderRow> PoolHolderRows(const std::map<std::string, PoolHolderFigures>& holders, int pool);

// "---" for 0 and less, else the shares in their unit form and "股".
std::wstring HolderVolumeText(int64_t shares);

// A long name wraps in its label rather than being cut: single line while the name fits the
// label's width less its text padding, at the font's height a character.
void FitNameLabel(DuiLib::CLabelUI& label, DuiLib::CPaintManagerUI* manager);

// Fills the item's labels "index", "name" (text and tool tip), "addvolume" and "volume"; a label
// the layout lacks is skipped.
void FillHolderItem(DuiLib::CContainerUI& item, DuiLib::CPaintManagerUI* manager, const PoolHolderRow& row);

}  // namespace market_common
