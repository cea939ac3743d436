/*
 * Picks a pool's rows out of the season by their count of adding or entering funds, where zero or
 * less leaves a stock out.
 */
#include "panels/market/private_equity/sm_trends/pool_stocks.h"

#include "panels/market/private_equity/sm_map/sm_map_faces.h"

namespace private_equity {

std::vector<SmPoolStockItem> PoolStocks(std::map<int32_t, SmPoolStockItem>& stocks, int pool) {
  std::vector<SmPoolStockItem> items;
  items.reserve(stocks.size());
  for (auto& entry : stocks) {
    SmPoolStockItem& stock = entry.second;
    if (pool == kSmAddPool && stock.retailAddHolderNum <= 0) continue;
    if (pool == kSmNewPool && stock.retailNewHolderNum <= 0) continue;
    // The funds step aside while the row is copied.
    std::map<std::string, PoolHolderFigures> holders;
    // Swapping moves no fund's figures, and it is why |stocks| cannot be const.
    holders.swap(stock.cirHolderTotal);
    items.push_back(stock);
    stock.cirHolderTotal.swap(holders);
  }
  return items;
}

}  // namespace private_equity
