/*
 * Copies each stock of the quarter's map into a grid row, field by field, and leaves its holder
 * list behind. The rows follow the map's ascending keys.
 */
#include "panels/market/longhubang/foreign/pool_rows.h"

namespace longhubang_foreign {

std::vector<ForeignStockPoolItem> ForeignPoolRows(const std::map<int32_t, ForeignStockPoolItem>& stocks) {
  std::vector<ForeignStockPoolItem> rows;
  rows.reserve(stocks.size());
  for (const auto& entry : stocks) {
    const ForeignStockPoolItem& stock = entry.second;
    // The row starts with default values and takes only the fields named below, so cirHolderTotal
    // stays as it was made. A figure the grid is to show from a new field has to be copied here as
    // well, or it will appear with its default.
    ForeignStockPoolItem row;
    row.market = stock.market;
    row.code = stock.code;
    row.stockName = stock.stockName;
    row.declareDate = stock.declareDate;
    row.endDate = stock.endDate;
    row.declareTradeDate = stock.declareTradeDate;
    row.declareClosePrice = stock.declareClosePrice;
    row.foreignAddHolderNum = stock.foreignAddHolderNum;
    row.foreignNewHolderNum = stock.foreignNewHolderNum;
    row.foreignReduceHolderNum = stock.foreignReduceHolderNum;
    row.foreignQuitHolderNum = stock.foreignQuitHolderNum;
    row.holderForeignNum = stock.holderForeignNum;
    row.foreignAddHoldNum = stock.foreignAddHoldNum;
    row.foreignAddNum = stock.foreignAddNum;
    row.foreignNewHoldNum = stock.foreignNewHoldNum;
    row.foreignNewNum = stock.foreignNewNum;
    row.foreignReduceHoldNum = stock.foreignReduceHoldNum;
    row.foreignReduceNum = stock.foreignReduceNum;
    row.foreignQuitHoldNum = stock.foreignQuitHoldNum;
    row.foreignHoldPct = stock.foreignHoldPct;
    row.foreignHoldNum = stock.foreignHoldNum;
    row.totalForeignInputCapital = stock.totalForeignInputCapital;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace longhubang_foreign
