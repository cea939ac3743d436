// Helpers of the tool-page model tests: the store seeded with named securities and a cell read
// the way the grid reads it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace tool_test {

// The colour of the tool pages' plain figures.
constexpr COLORREF kFigure = RGB(229, 229, 229);

// The store emptied before and after each test, with two named shares of each exchange.
class SeededStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->ResetForTesting();
    Names(1, {{"600000", "PFYH"}, {"600001", "HNGS"}});
    Names(0, {{"000001", "PAYH"}, {"000002", "WKA"}});
  }
  void TearDown() override { data_center::CPTDBEngine::GetInstance()->ResetForTesting(); }
  // The whole code table of a market: shares (or entries of |type|) with two decimals.
  static void Names(int16_t market, const std::vector<std::pair<std::string, std::string>>& names,
                    int16_t type = 2) {
    std::vector<data_center::MarketCodeInfo> table;
    for (const auto& [code, name] : names) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = name;
      info.shtType = type;
      info.cDecimals = 2;
      table.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(market, 1, "", table);
  }
  // A full quote of the security with |last| as its price; |status| 9 is suspended.
  static void Price(int16_t market, const std::string& code, double last, char status = 0) {
    data_center::structs::StockHqItem item;
    item.shtKind = 3;
    item.shtMarket = market;
    item.sCode = code;
    item.price.dNowPrice = item.price.dHigh = item.price.dLow = last;
    item.price.dPreClose = item.price.dOpen = 10;
    item.price.lVolume = 1000;
    item.price.dAmount = 1e6;
    item.depth.cTradeStatus = status;
    std::vector<data_center::structs::HStockHq> merged;
    data_center::CPTDBEngine::GetInstance()->UpdateStockHq({item}, {"stockHq", 0, 15, 0}, merged);
  }
};

struct ReadCell {
  std::wstring text;
  COLORREF color = 0;
  UINT format = 0;
  bool rich = false;
  int result = -1;
};

// Column |column| of |row| as the grid reads it, unselected.
inline ReadCell CellAt(GridListDataModel& model, int row, int column) {
  ReadCell cell;
  COLORREF background = 0;
  cell.result = model.GetCellData(row, column, false, cell.text, cell.color, background, cell.format, cell.rich);
  return cell;
}

// The grid column of a column id, -1 when the model does not show it.
inline int ColumnOf(GridModelHQBase& model, int column_id) {
  for (int c = 0; c < model.GetColumnCount(); ++c) {
    std::wstring title;
    COLORREF color = 0, back = 0;
    UINT format = 0;
    model.GetHeaderData(c, title, color, back, format);
    if (title == GetColumnTitle(column_id)) return c;
  }
  return -1;
}

// The codes of the rows in order.
inline std::vector<std::string> RowCodes(GridModelHQBase& model) {
  std::vector<StockCodeItem> items;
  model.GetRowCodes(items, 0);
  std::vector<std::string> codes;
  for (const StockCodeItem& item : items) codes.emplace_back(item.code.begin(), item.code.end());
  return codes;
}

}  // namespace tool_test
