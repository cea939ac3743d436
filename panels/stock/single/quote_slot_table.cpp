/*
 * Builds the list that ties each slot number to its control names in the two layouts. Shared roles
 * get their names from a prefix and a common stem, the roles of a single layout carry full names,
 * and the price levels are composed from side, column and level number. The rows are pushed in
 * slot order, so a row's index equals its role. The name arrays are matched to the header's enums
 * by position alone.
 */
#include "panels/stock/single/quote_slot_table.h"

namespace quote_slot {

namespace {

// Entry i belongs to enum value i, so a role added or moved in the enum needs the same edit here.
// One name too many does not compile, but one too few leaves a null pointer that BuildTable would
// read as a string.
const wchar_t* const kSharedNames[kSharedCount] = {
    L"marketInfo", L"stockName", L"stockPrice", L"updownrange", L"updown", L"tradeStae", L"date", L"time",
    L"tingpai", L"marginIdentify", L"marketType", L"foldBtn", L"spreadBtn", L"addSelfBtn", L"delSelfBtn",
    L"startPrice", L"yesPrice", L"highestPrice", L"lowestPricee", L"lVolume", L"fAmount", L"fAveragePrice",
    L"fTurnoverRate", L"fZhenfu", L"dLiangBi", L"lOutside", L"lInside", L"fZTPrice", L"fDTPrice", L"totalMoney",
    L"circulateMoney", L"dTotalMarketValue", L"dCirculateValue", L"dPeRatio", L"fPriceRatio", L"dWeiBi",
    L"dWeiCha", L"tickList", L"tickListContainer", L"scrollbar_for_files_list",
};

// Indexed from kSharedCount: kStockType is entry 0. These are whole control names, some without
// the "level1_" prefix.
const wchar_t* const kLevel1OnlyNames[kLevel1OnlyEnd - kSharedCount] = {
    L"level1_stockType", L"level1_stockID", L"imgKeChuang", L"imgChuangYe", L"imgRong", L"imgTong",
    L"level1_handicap_foldBtn", L"level1_handicap_spreadBtn", L"level1_handicapData_buy",
    L"level1_handicapData_sell", L"level1_handicapData_Info", L"level1_simple_analysis_foldBtn",
    L"level1_simple_analysis_spreadBtn", L"stock_watching_tab", L"level1_allDetails_foldBtn",
    L"level1_allDetails_spreadBtn", L"level1_lastPrice", L"level1_property_panel1", L"level1_property_panel2",
    L"level1_tgtq", L"level1_sfyl", L"level1_zcz", L"level1_xykj", L"level1_stock_watching_list",
    L"headerContainer", L"listContainer",
};

const wchar_t* const kLevel2OnlyNames[kLevel2OnlyEnd - kLevel1OnlyEnd] = {
    L"level2_transList", L"level2_transListContainer", L"sell_tilelayout", L"buy_tilelayout", L"trade_tick",
    L"trade_tick_container", L"level2_headerContainer", L"level2_listContainer",
};

std::vector<Row> BuildTable() {
  std::vector<Row> rows;
  rows.reserve(kSlotCount);
  for (int32_t i = 0; i < kSharedCount; ++i) {
    rows.push_back({i, std::wstring(L"level1_") + kSharedNames[i], std::wstring(L"level2_") + kSharedNames[i],
                    kInLevel1 | kInLevel2});
  }
  for (int32_t i = kSharedCount; i < kLevel1OnlyEnd; ++i) rows.push_back({i, kLevel1OnlyNames[i - kSharedCount], L"", kInLevel1});
  for (int32_t i = kLevel1OnlyEnd; i < kLevel2OnlyEnd; ++i) rows.push_back({i, L"", kLevel2OnlyNames[i - kLevel1OnlyEnd], kInLevel2});
  // Price levels: level n of both layouts share a slot for n up to 5; the change column and
  // levels six to ten exist only in level 2.
  static const wchar_t* const kLevel1Side[2] = {L"level1_vBuy", L"level1_vSell"};
  static const wchar_t* const kLevel2Side[2] = {L"level2_Buy", L"level2_Sell"};
  static const wchar_t* const kColumnSuffix[kColumnCount] = {L"p", L"v", L"change"};
  // The nesting of side, level and column follows LevelSlot's arithmetic, which keeps the rows in
  // role order. The volume of sell level 6 is slot 74 + (10 + 5) * 3 + 1 = 120, named
  // "level2_Sellv6".
  for (int32_t side = kBuy; side <= kSell; ++side) {
    for (int32_t level = 1; level <= kLevels; ++level) {
      for (int32_t column = kPrice; column < kColumnCount; ++column) {
        const std::wstring n = std::to_wstring(level);
        // Where this is false the level-1 name is empty and its mode bit is off, so BindSlots
        // skips the row before looking up an empty name.
        const bool inLevel1 = level <= kLevel1Levels && column != kChange;
        Row row{LevelSlot(static_cast<Side>(side), level, static_cast<Column>(column)),
                inLevel1 ? kLevel1Side[side] + std::wstring(kColumnSuffix[column]) + n : std::wstring(),
                kLevel2Side[side] + std::wstring(kColumnSuffix[column]) + n,
                static_cast<uint8_t>((inLevel1 ? kInLevel1 : 0) | kInLevel2)};
        rows.push_back(std::move(row));
      }
    }
  }
  return rows;
}

}  // namespace

const std::vector<Row>& Table() {
  // Built on the first call; the language makes concurrent first calls wait for that one build.
  static const std::vector<Row> table = BuildTable();
  return table;
}

}  // namespace quote_slot
