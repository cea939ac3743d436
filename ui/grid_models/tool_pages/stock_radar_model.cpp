/*
 * Lists stocks with the risk items a service found for them, next to name, change and price.
 * SetData rebuilds columns and rows and keeps the items; drawing and sorting then look the item up
 * again from the row's market and code. Only the two risk columns are handled here, and all others
 * go to the base.
 */
#include "ui/grid_models/tool_pages/stock_radar_model.h"

#include <algorithm>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/string_util.h"

namespace {

constexpr int kRiskCount = 115;
constexpr int kRiskItems = 116;
constexpr COLORREF kNoRiskText = RGB(229, 229, 229);

// Compares with ASCII ranges, so a dot, a slash, a blank or a byte of a multi-byte character makes
// the key fail.
bool PlainRiskKey(const std::string& key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

GridModelStockRadar::GridModelStockRadar() : AShareFedModel(L"GridModelStockRadar") {}

void GridModelStockRadar::SetData(const std::vector<data_web_signal::StockRadarItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_vecColumns.push_back(CopyGridColumn(kRiskCount, L""));
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  m_vecColumns.push_back(CopyGridColumn(2, L"HS02-ZDF"));
  m_vecColumns.push_back(CopyGridColumn(3, L"HS02-ZXJ"));
  m_vecColumns.push_back(CopyGridColumn(kRiskItems, L""));
  m_vecItems = items;
  for (const data_web_signal::StockRadarItem& item : m_vecItems)
    m_vecRows.push_back(grid_models::MakeNamedRow(static_cast<int16_t>(item.market), item.code));
}

// Matches by market and code instead of by index, so the result does not depend on the order of
// the rows.
data_web_signal::StockRadarItem GridModelStockRadar::FindItem(const HQGridRow& row) const {
  for (const data_web_signal::StockRadarItem& item : m_vecItems) {
    if (item.market == row.shtMarket && item.code == row.sCode) return item;
  }
  return data_web_signal::StockRadarItem();
}

std::wstring GridModelStockRadar::RiskImagesText(const std::string& risk_list) {
  std::wstring text;
  for (const std::string& key : SplitString(risk_list, ",", false)) {
    if (PlainRiskKey(key)) text += L"{i res/tool/radar/risk_" + AnsiToWide(key) + L".png }";
    // The gap follows a skipped key too: "a,b/c" gives the image of a and then two gaps.
    text += L"{x 5}";
  }
  return text;
}

GridCellData GridModelStockRadar::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                  const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id != kRiskCount && column_id != kRiskItems) return cell;
  const data_web_signal::StockRadarItem item = FindItem(row);
  if (column_id == kRiskCount) {
    cell.text = L"{i res/tool/radar/risk_count_" + std::to_wstring(item.riskItemCount) + L".png}";
    cell.isHtml = true;
  } else if (item.riskItemCount > 0) {
    // The count decides, not the list: with a count of 0 the plain text is shown even if keys were
    // sent.
    cell.text = RiskImagesText(item.riskItemList);
    cell.isHtml = true;
  } else {
    cell.text = L"无风险项";
    cell.textColor = kNoRiskText;
  }
  return cell;
}

GridSortKey GridModelStockRadar::GetSortValue(int row, int column_id) {
  if ((column_id != kRiskCount && column_id != kRiskItems) || row < 0 || row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const data_web_signal::StockRadarItem item = FindItem(m_vecRows[static_cast<size_t>(row)]);
  if (column_id == kRiskCount) return GridSortKey::Int(item.riskItemCount);
  // Orders by the raw key list as text; a row with an empty list is marked as having no key.
  return GridSortKey::Text(item.riskItemList, !item.riskItemList.empty());
}
