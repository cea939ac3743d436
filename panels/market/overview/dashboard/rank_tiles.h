// The dashboard's three ranking lists of tiles (16 hot blocks, 8 Shanghai and 8 Shenzhen A
// shares): each tile shows the security's name and change percentage and flashes its
// background when the value moves, until the page rests the flash about a second after the last
// answer. A tile remembers its security (market in the tag, code in the user data) for opening
// it. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/rank_records.h"

namespace dashboard {

constexpr DWORD kTileRiseFlashColor = 0xFF390B08;
constexpr DWORD kTileFallFlashColor = 0xFF132D15;
constexpr DWORD kTileRestColor = 0xFF1D202C;

enum class RankList { kHotBlocks, kShanghaiA, kShenzhenA };

// Name of the tile i (1-based) of a list, and the number of entries a list shows.
std::wstring RankTileName(RankList list, int i);
int RankListSize(RankList list);

// Text of a change percentage as a tile shows it: "+1.25%", "-1.25%", "0.00%".
std::wstring RankValueText(double value);

class RankTiles {
 public:
  // The tiles are looked up by name under `root` (the page) at the first answer, reset or rest
  // and kept from then on, so a layout that lacks some of them leaves just those out. The
  // tiles must not be removed from under `root` after that.
  explicit RankTiles(DuiLib::CControlUI* root);

  // Fills the list from an answer. An answer with another entry count than the list shows
  // changes nothing and answers false.
  bool Apply(RankList list, const data_center::structs::GetZhRank_ans& answer);
  // Every tile back to the resting background.
  void RestFlash();
  // Every tile back to "---", for a new trading day.
  void Clear();

 private:
  struct Tile {
    DuiLib::CControlUI* tile = nullptr;
    DuiLib::CLabelUI* name = nullptr;
    DuiLib::CLabelUI* value = nullptr;
  };
  Tile Find(RankList list, int i) const;
  // The tiles of a list by index (i - 1), found once.
  const std::vector<Tile>& TilesOf(RankList list);

  DuiLib::CControlUI* root_;
  std::vector<Tile> tiles_[3];
  bool found_[3] = {};
};

}  // namespace dashboard
