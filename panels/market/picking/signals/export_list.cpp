/*
 * Turns result rows of either kind into stock records by mapping each row's market and code to an
 * integer security id, dropping repeats and mapping the ids back; both overloads share one
 * template.
 */
#include "panels/market/picking/signals/export_list.h"

#include <algorithm>
#include <cstdint>

#include "data_center/security_id.h"

namespace picking_signals {

namespace {

template <class Row>
std::vector<data_center::structs::StkInfo> IdsToStocks(const std::vector<Row>& rows) {
  std::vector<int32_t> ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(data_center::GetSecurityID(row.stock.market, row.stock.code));
  // unique drops only neighbouring repeats, so the sort must come first: 7, 3, 7 becomes 3, 7.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<data_center::structs::StkInfo> stocks(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) data_center::SetStockFromSecurityID(stocks[i], ids[i]);
  return stocks;
}

}  // namespace

std::vector<data_center::structs::StkInfo> ExportList(const std::vector<data_web_signal::IndexTacticsItem>& rows) {
  return IdsToStocks(rows);
}

std::vector<data_center::structs::StkInfo> ExportList(const std::vector<data_web_signal::IndexSignalPoolItem>& rows) {
  return IdsToStocks(rows);
}

}  // namespace picking_signals
