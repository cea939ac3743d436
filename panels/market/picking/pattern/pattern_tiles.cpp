/*
 * Dresses the pattern picker's tile layout in two separate passes. PrepareTiles goes by the number
 * in a tile's control name and decides what is hidden or made taller; ShowTileCounts goes by the
 * pattern name a tile displays, which the shared name map turns into a picture number and a
 * conversion to ANSI turns into the key of the statistics map. A tile's control name and its
 * displayed text therefore have to describe the same pattern. Nothing is remembered here between
 * calls, so the controls themselves carry the result.
 */
#include "panels/market/picking/pattern/pattern_tiles.h"

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "base/text/encoding.h"
#include "panels/market/picking/common/kline_form_names.h"

namespace picking_pattern {

namespace {

const int kHiddenTiles[] = {1001, 1012, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111,
                            1112, 1113, 1114, 1115, 1117, 1118, 1120, 1121, 1122, 1124, 1125, 1126, 1129,
                            1130, 1131, 1133, 1134, 1136, 1138, 2002, 2003, 3001, 3002, 4002, 4003, 4004};
const int kTallTiles[] = {1008, 1127, 1128};

// The format must take exactly one int, and the finished path with its terminator has to fit into
// 64 characters.
std::wstring TileImage(const wchar_t* format, int number) {
  wchar_t path[64];
  std::swprintf(path, std::size(path), format, number);
  return path;
}

}  // namespace

bool IsHiddenPatternTile(int number) {
  return std::find(std::begin(kHiddenTiles), std::end(kHiddenTiles), number) != std::end(kHiddenTiles);
}

bool IsTallPatternTile(int number) {
  return std::find(std::begin(kTallTiles), std::end(kTallTiles), number) != std::end(kTallTiles);
}

// Accepts the prefix followed by digits only: IDR_TEXT_KLINE_FORM_1008 builds up 1, 10, 100, 1008.
// The 0 for other names is in neither table, so PrepareTiles leaves such a control as the layout
// made it.
int TileNumber(const std::wstring& name) {
  const std::wstring prefix = kTilePrefix;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  int number = 0;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    // The bound is tested before the next digit is added, so the largest value reached is 100000 *
    // 10 + 9 = 1000009, far from overflowing an int.
    if (name[i] < L'0' || name[i] > L'9' || number > 100000) return 0;
    number = number * 10 + (name[i] - L'0');
  }
  return number;
}

void PrepareTiles(DuiLib::CContainerUI* tiles) {
  for (int i = 0; i < tiles->GetCount(); ++i) {
    DuiLib::CControlUI* tile = tiles->GetItemAt(i);
    const int number = TileNumber(tile->GetName().GetData());
    if (IsHiddenPatternTile(number)) {
      tile->SetVisible(false);
    } else if (IsTallPatternTile(number)) {
      tile->SetFixedHeight(kTallTileHeight);
    }
  }
}

void ShowTileCounts(DuiLib::CPaintManagerUI* manager, DuiLib::CContainerUI* tiles,
                    const std::map<std::string, data_web_signal::ShapeGroupStatItem>& stats) {
  if (!manager) return;
  const picking::KLineFormNameMap& names = picking::GetKLineFormNameMap();
  for (int i = 0; i < tiles->GetCount(); ++i) {
    DuiLib::CControlUI* tile = tiles->GetItemAt(i);
    DuiLib::CControlUI* name = manager->FindSubControlByName(tile, L"form_name");
    DuiLib::CControlUI* count = manager->FindSubControlByName(tile, L"msg_num");
    DuiLib::CControlUI* box = manager->FindSubControlByName(tile, L"mas_box");
    auto* option = dynamic_cast<DuiLib::COptionUI*>(manager->FindSubControlByName(tile, L"form_kline_op"));
    // A form_kline_op of another class fails the cast and counts as missing too.
    if (!name || !count || !box || !option) continue;
    const std::wstring text = name->GetText().GetData();
    const int number = names.GetKLineFormType(text);
    option->SetBkImage(TileImage(L"res\\tool\\form\\%d.png", number).c_str());
    option->SetSelectedImage(TileImage(L"res\\tool\\form\\%d_sel.png", number).c_str());
    auto it = stats.find(WideToAnsi(text));
    const bool counted = it != stats.end();
    // Without statistics the old number stays in the control, which is why it must be hidden
    // together with its box.
    if (counted) count->SetText(std::to_wstring(it->second.patternCount).c_str());
    count->SetVisible(counted);
    box->SetVisible(counted);
  }
}


}  // namespace picking_pattern
