// The sector-rotation page's 46 subgroups by number: ids 1 to 4 the foreign-capital subgroups,
// ids 5 to 46 one per layer of a hot-sector theme, built by one rule from the theme table so the
// option, label and subgroup names cannot drift apart. Also the six theme options that check a
// range of ids at once, the five board-index tiles and the colours of a layer.
//
// Thread safety: the tables are built once on first use (thread-safe static); read-only after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kawei {

constexpr int kFirstId = 1;
constexpr int kLastId = 46;
// The store's missing-value marker: no value.
constexpr double kNoValue = 7654321.0;

struct SubgroupId {
  int id = 0;
  std::wstring option;    // "op_..."
  std::wstring label;     // "label_..."; empty for ids 1 to 4
  std::wstring status;    // the status label of ids 1 to 4; empty for the rest
  std::wstring subgroup;  // the group file's subgroup name
};

struct ThemeOption {
  std::wstring option;
  int first = 0;
  int last = 0;  // inclusive
};

struct IndexTile {
  int16_t market = 0;
  std::string code;
  std::wstring status;
  std::wstring label;
};

// Ids 1 to 46 in order.
const std::vector<SubgroupId>& SubgroupIds();
// The six theme options, in the order of their ranges.
const std::vector<ThemeOption>& ThemeOptions();
// The theme option whose range holds |id|; null for none.
const ThemeOption* ThemeOfId(int id);
// The five board-index tiles in paging order.
const std::vector<IndexTile>& IndexTiles();

// ARGB colours of a layer option and its label.
struct LayerColours {
  uint32_t option_bk = 0;
  uint32_t option_selected_bk = 0;
  uint32_t label_text = 0;
};
// The layer is the first of "核心", "支撑", "外延" found in |subgroup| (wide); false when the name
// has none of them, which leaves the controls as they are.
bool ColoursOfLayer(const std::wstring& subgroup, bool rotating, LayerColours& out);

// Option background of the foreign-capital ids, the same selected or not.
constexpr uint32_t kGroupRotatingBk = 0xFF192451;
constexpr uint32_t kGroupIdleBk = 0xFF272935;

}  // namespace kawei
