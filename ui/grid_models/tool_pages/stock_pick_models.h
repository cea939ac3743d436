// The models of the stock-picking pages: multi-signal resonance, chart patterns, the indicator
// signal pool and the tactics, one family with the standard quote block and the market-state
// rule, fed by the A-share boards and all blocks; and the pioneer strategy's blocks and stocks,
// each redrawn only by the answers of its own market group.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/grid_models/tool_pages/tool_model_common.h"
#include "webapi/web_records.h"

namespace grid_models {

// Appends the quote columns every stock-picking list shows after its own, with their keys.
void AppendStandardQuoteBlock(std::vector<GridColumnDef>& columns);

// The names of the signals as "[A] [B] " (each bracketed and followed by one blank).
std::wstring JoinPatternNames(const std::vector<std::string>& names);

// A trade date yyyymmdd as "yyyy-mm-dd"; "---" for anything that is not eight digits, which
// the service sends for a day it does not know.
std::wstring TradeDateText(int32_t date);

// The market state of a row for the stock-picking lists: the store's state of the security (0
// when it cannot tell), 2 (not open) when the quote has no last price.
int PickMarketState(const HQGridRow& row, const GridModelHQBase::Quote& quote);

// The stock-picking family: its columns' cells go through the market-state rule (price columns
// "---" before the open, trading columns also in the call auction), then OwnCell.
class StockPickModel : public TypesFedModel {
 public:
  static constexpr int kNotOpen = 2;
  static constexpr int kCallAuction = 3;

  explicit StockPickModel(const wchar_t* name);

  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;

 protected:
  // The model's own columns, after the rule; |state| as PickMarketState.
  virtual void OwnCell(GridCellData& /*cell*/, const HQGridRow& /*row*/, int /*state*/, int /*column_id*/) {}
  // Column 87: the row's trade date (its flag), "---" outside trading hours' states 2 and 3.
  static void TradeDateCell(GridCellData& cell, const HQGridRow& row, int state);
  // A signal column: the names, red for a list of buy (1) signals, green for sell (2) signals.
  static void SignalCell(GridCellData& cell, const std::vector<std::string>& names, int direction);
  // An integer key of an own column; a suspended security sorts last, as in the quote columns.
  static GridSortKey CountKey(const HQGridRow& row, int value);
  // The row of a security with the item's name unless the code table knows a better one.
  static HQGridRow ItemRow(int16_t market, const std::string& code, const std::string& name, int32_t flag);
};

}  // namespace grid_models

// Multi-signal resonance: the signals each security fired, buy or sell.
class GridModelMutilSignal : public grid_models::StockPickModel {
 public:
  static constexpr int kSignals = 167;

  GridModelMutilSignal();

  void SetData(const std::vector<data_web_signal::MultiSignalStockItem>& items, int tradeType);
  GridSortKey GetSortValue(int row, int column_id) override;
  data_web_signal::MultiSignalStockItem FindSignalStock(int16_t market, const std::string& code) const;

 protected:
  void OwnCell(GridCellData& cell, const HQGridRow& row, int state, int column_id) override;

 private:
  std::map<int32_t, data_web_signal::MultiSignalStockItem> m_mapSignalStocks;  // by stockId
  int m_nTradeType = 1;
};

// Chart patterns: the row user data carries the pattern's first and last day for the K-line.
class GridModelPickFormList : public grid_models::StockPickModel {
 public:
  GridModelPickFormList();

  void SetData(const std::vector<data_web_signal::ShapeStockItem>& items);
  // A ShapeStockItem of the row's security with its pattern days; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
  data_web_signal::ShapeStockItem FindShapeStock(int16_t market, const std::string& code) const {
    return m_mapShapeStocks.Find(market, code);
  }

 private:
  grid_models::SecurityItems<data_web_signal::ShapeStockItem> m_mapShapeStocks;
};

// The indicator signal pool: each row with the trade date it was picked on.
class GridModelPickStockList : public grid_models::StockPickModel {
 public:
  GridModelPickStockList();

  void SetData(const std::vector<data_web_signal::IndexSignalPoolItem>& items);
  GridSortKey GetSortValue(int row, int column_id) override;

 protected:
  void OwnCell(GridCellData& cell, const HQGridRow& row, int state, int column_id) override;
};

// The tactics: one row per security and trade date; tabs 2 and 3 also show the signals.
class GridModelPickZhanFaList : public grid_models::StockPickModel {
 public:
  static constexpr int kSignals = 171;

  GridModelPickZhanFaList();

  // |kind|: the tactic tab (0 to 4); |direction|: 1 bullish, 2 bearish signals.
  void SetData(const std::vector<data_web_signal::IndexTacticsItem>& records, int kind, int direction);
  GridSortKey GetSortValue(int row, int column_id) override;
  // An IndexTacticsItem of the row with its signal names in desc; empty outside the list.
  std::shared_ptr<void> GetRowUserData(int row) override;
  // The first record of the security on that date; an empty record when there is none.
  data_web_signal::IndexTacticsItem FindTactic(int16_t market, const std::string& code, int32_t tradeDate) const;

 protected:
  void OwnCell(GridCellData& cell, const HQGridRow& row, int state, int column_id) override;

 private:
  int m_nKind = 0;
  int m_nDirection = 1;
  std::vector<data_web_signal::IndexTacticsItem> m_vecTactics;
};

// The blocks the pioneer strategy picked, redrawn by block answers (market 8) only.
class GridModelPioneerBlock : public grid_models::TypesFedModel {
 public:
  GridModelPioneerBlock();

  virtual void SetData(const std::vector<data_web_signal::PoineerBlockItem>& items);
  data_web_signal::PoineerBlockItem FindPioneerBlock(int16_t market, const std::string& code) const {
    return m_mapBlockValues.Find(market, code);
  }
  // Column 87 (not in the list) shows the block's number; every other column is the base's.
  GridCellData CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                               const CodeInfo& info, int column_id) override;
  GridSortKey GetSortValue(int row, int column_id) override;

 protected:
  bool Accepts(int16_t market) const override { return market == 8; }

 private:
  grid_models::SecurityItems<data_web_signal::PoineerBlockItem> m_mapBlockValues;
};

// Securities of the pioneer and mass-selection strategies, redrawn by share answers (markets
// 0 and 1) only.
class GridModelPioneerStock : public grid_models::TypesFedModel {
 public:
  GridModelPioneerStock();

  virtual void SetData(const std::vector<data_center::structs::StkInfo>& items);
  void StartGetData() override;
  void StopGetData() override;

 protected:
  bool Accepts(int16_t market) const override { return market == 0 || market == 1; }
};
