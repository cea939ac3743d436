/*
 * Turns top-trader listing records into grid columns, display cells and sort keys. A SetData call
 * comes first: it builds the columns, notes whether the security columns are among them, then
 * swaps in the records and drops the cached rows. After that, cells are made from a record and a
 * column id, and sort keys from a row and the same id. A column therefore needs an entry in
 * BuildColumns, in CreateRecordCell and in GetSortValue to show and sort properly.
 */
#include "ui/grid_models/grid_model_lhb_listing.h"

#include <cstdio>

#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"

namespace {

using namespace hq_colors;

// Marks a figure as absent; sort keys compare against it exactly, so it must reach them unrounded.
constexpr double kListingNoValue = data_web_signal::kMissingValue;
constexpr double kListingTiny = 0.00001;

// The shared column table supplies the rest of the definition for the id; just width and title are
// replaced here.
GridColumnDef ListingColumn(int id, int width, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.title = title;
  return def;
}

COLORREF ListingSign(double v) { return grid_models::SignColour(v, kDim); }

}  // namespace

// Clears the list first, so repeated SetData calls don't pile up columns. The flag it stores also
// decides whether ids 0 and 1 yield cells and sort keys.
void GridModelSeatStockBase::BuildColumns(bool with_security) {
  m_bWithSecurity = with_security;
  m_vecColumns.clear();
  m_vecColumns.push_back(ListingColumn(87, 110, L"日期"));
  if (with_security) {
    m_vecColumns.push_back(ListingColumn(0, 90, L"代码"));
    m_vecColumns.push_back(ListingColumn(1, 90, L"名称"));
  }
  m_vecColumns.push_back(ListingColumn(88, 400, L"上榜类型"));
  m_vecColumns.push_back(ListingColumn(96, 110, L"上榜日涨幅"));
  m_vecColumns.push_back(ListingColumn(37, 90, L"买入"));
  m_vecColumns.push_back(ListingColumn(38, 90, L"卖出"));
  m_vecColumns.push_back(ListingColumn(39, 90, L"净值"));
  m_vecColumns.push_back(ListingColumn(111, 90, L"买卖比"));
}

GridCellData GridModelSeatStockBase::CreateRecordCell(const SeatStockListingItem& item, int id) {
  GridCellData cell;
  cell.format = CopyGridColumn(id, L"").format;
  const double buy = item.buyAllMoney;
  const double sell = item.sellAllMoney;
  const double net = buy - sell;
  switch (id) {
    case 0:
    case 1:
      // Without security columns the cell keeps its format but stays without text.
      if (!m_bWithSecurity) break;
      cell.text = AnsiToWide(id == 0 ? item.stockCode : item.stockName);
      cell.textColor = kYellow;
      break;
    case 87:
      cell.text = std::to_wstring(item.tradeDate);
      cell.textColor = kDim;
      break;
    case 88:
      cell.text = AnsiToWide(item.waveName);
      cell.textColor = kCyan;
      break;
    case 96:
      cell.text = grid_models::FixedText(L"%.2f%%", item.priceChg);
      cell.textColor = ListingSign(item.priceChg);
      break;
    case 37:
    case 38: {
      const double amount = id == 37 ? buy : sell;
      // Zero, negative and tiny amounts show as dashes, so a seat that only bought has no sell
      // figure.
      if (amount < kListingTiny) {
        cell.text = L"---";
        cell.textColor = kDim;
      } else {
        cell.text = FormatNumberWithUnit(amount);
        cell.textColor = id == 37 ? kRed : kGreen;
      }
      break;
    }
    case 39:
      cell.text = FormatNumberWithUnit(net);
      cell.textColor = ListingSign(net);
      break;
    case 111:
      // The guard avoids dividing by zero. Buying 300 and selling 200 gives "1.50", coloured by
      // the net of +100 rather than by the ratio.
      if (sell > 0) {
        cell.text = grid_models::FixedText(L"%.2f", buy / sell);
        cell.textColor = ListingSign(net);
      } else {
        cell.text = L"---";
        cell.textColor = kDim;
      }
      break;
    default:
      break;
  }
  return cell;
}

// Keys come from the raw numbers, not the formatted cells, so amounts shown in different units
// still compare correctly.
GridSortKey GridModelSeatStockBase::GetSortValue(int row, int id) {
  const SeatStockListingItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  auto number = [](double v) { return GridSortKey::Double(v, v != kListingNoValue); };
  switch (id) {
    case 0:
    case 1:
      if (!m_bWithSecurity) return GridSortKey::Invalid();
      return GridSortKey::Text(id == 0 ? item->stockCode : item->stockName);
    case 37: return number(item->buyAllMoney);
    case 38: return number(item->sellAllMoney);
    case 39: return number(item->buyAllMoney - item->sellAllMoney);
    case 96: return number(item->priceChg);
    // Without sales there is no ratio, so the key is invalid, matching the dashes in the cell.
    case 111: return number(item->sellAllMoney > 0 ? item->buyAllMoney / item->sellAllMoney : kListingNoValue);
    case 87: return GridSortKey::Int(item->tradeDate);
    case 88: return GridSortKey::Text(item->waveName);
    default: return GridSortKey::Invalid();
  }
}

GridModelBranchSeatStock::GridModelBranchSeatStock() {
  fw::log::LogInfo(L"GridModelBranchSeatStock::GridModelBranchSeatStock|this:%p", static_cast<void*>(this));
}

GridModelBranchSeatStock::~GridModelBranchSeatStock() {
  fw::log::LogInfo(L"GridModelBranchSeatStock::~GridModelBranchSeatStock|this:%p", static_cast<void*>(this));
}

int GridModelBranchSeatStock::SetData(const std::vector<SeatStockListingItem>& items) {
  BuildColumns(true);
  if (items.empty()) return 0;
  m_vecItems = items;
  // Cached cells belong to the previous items and would otherwise be shown for the new ones.
  m_mapRowCache.clear();
  // The grid's row codes come from the base rows, which keep the reply's order through sorts.
  m_vecRows.clear();
  for (const SeatStockListingItem& item : items) {
    HQGridRow row;
    row.shtMarket = static_cast<int16_t>(item.market);
    row.sCode = item.stockCode;
    row.sName = item.stockName;
    // The date tells apart rows of one stock listed on several days.
    row.iValue = item.tradeDate;
    m_vecRows.push_back(std::move(row));
  }
  return static_cast<int>(m_vecItems.size());
}

std::shared_ptr<void> GridModelBranchSeatStock::GetRowUserData(int row) {
  const SeatStockListingItem* item = ItemAt(row);
  if (!item) return nullptr;
  return HuShenLHB::MakeStockRowIndex(item->market, item->stockCode, item->stockName, item->waveType);
}

GridModelStockSeatStock::GridModelStockSeatStock() {
  fw::log::LogInfo(L"GridModelStockSeatStock::GridModelStockSeatStock|this:%p", static_cast<void*>(this));
}

GridModelStockSeatStock::~GridModelStockSeatStock() {
  fw::log::LogInfo(L"GridModelStockSeatStock::~GridModelStockSeatStock|this:%p", static_cast<void*>(this));
}

// Returns 1 instead of the item count, so callers can only test for non-zero. No base rows are
// built, as this grid has no security columns.
int GridModelStockSeatStock::SetData(const std::vector<SeatStockListingItem>& items) {
  BuildColumns(false);
  if (items.empty()) return 0;
  m_vecItems = items;
  m_mapRowCache.clear();
  return 1;
}
