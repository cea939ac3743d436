// The single-stock panel's handicap slots: one pointer per role (a price label, a button, a
// list), bound to the level-1 control or to the level-2 control of the same role, so the quote
// display writes to one set of slots in both layouts. The table says per role which name each
// layout gives it; a role without a name in the chosen layout keeps what it held.
//
// Thread safety: the table is built once and read only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quote_slot {

// Roles bound in both layouts; the level-1 name is "level1_" + the role's name, the level-2
// name "level2_" + it. The order is the order of kSharedNames in the table's source.
enum Shared : int32_t {
  kMarketInfo, kStockName, kStockPrice, kUpDownRange, kUpDown, kTradeState, kDate, kTime, kTingPai,
  kMarginIdentify, kMarketType, kFoldBtn, kSpreadBtn, kAddSelfBtn, kDelSelfBtn, kStartPrice, kYesPrice,
  kHighestPrice, kLowestPrice, kVolume, kAmount, kAveragePrice, kTurnoverRate, kZhenfu, kLiangBi, kOutside,
  kInside, kZTPrice, kDTPrice, kTotalMoney, kCirculateMoney, kTotalMarketValue, kCirculateValue, kPeRatio,
  kPriceRatio, kWeiBi, kWeiCha, kTickList, kTickListContainer, kScrollBar,
  kSharedCount
};

// Roles only the level-1 layout has.
enum Level1Only : int32_t {
  kStockType = kSharedCount, kStockID, kImgKeChuang, kImgChuangYe, kImgRong, kImgTong, kHandicapFoldBtn,
  kHandicapSpreadBtn, kHandicapBuy, kHandicapSell, kHandicapInfo, kAnalysisFoldBtn, kAnalysisSpreadBtn,
  kStockWatchingTab, kAllDetailsFoldBtn, kAllDetailsSpreadBtn, kLastPrice, kPropertyPanel1, kPropertyPanel2,
  kTgtq, kSfyl, kZcz, kXykj, kStockWatchingList, kHeaderContainer, kListContainer,
  kLevel1OnlyEnd
};

// Roles only the level-2 layout has.
enum Level2Only : int32_t {
  kTransList = kLevel1OnlyEnd, kTransListContainer, kSellTileLayout, kBuyTileLayout, kTradeTick,
  kTradeTickContainer, kLevel2HeaderContainer, kLevel2ListContainer,
  kLevel2OnlyEnd
};

// Ten price levels per side, each with a price, a volume and (level-2 only) a change slot.
constexpr int32_t kLevels = 10;
constexpr int32_t kLevel1Levels = 5;
constexpr int32_t kFirstLevelSlot = kLevel2OnlyEnd;
enum Column : int32_t { kPrice, kVolumeColumn, kChange, kColumnCount };
enum Side : int32_t { kBuy = 0, kSell = 1 };
// The slot of |column| of level |level| (1..10) on |side|.
constexpr int32_t LevelSlot(Side side, int32_t level, Column column) {
  return kFirstLevelSlot + ((side * kLevels + (level - 1)) * kColumnCount) + column;
}
constexpr int32_t kSlotCount = kFirstLevelSlot + 2 * kLevels * kColumnCount;

enum Modes : uint8_t { kInLevel1 = 1, kInLevel2 = 2 };

struct Row {
  int32_t role;
  std::wstring level1;  // empty: not bound in the level-1 layout
  std::wstring level2;
  uint8_t modes;
};

// Every role once, in role order.
const std::vector<Row>& Table();

}  // namespace quote_slot
