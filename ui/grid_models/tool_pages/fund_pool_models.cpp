/*
 * Turns lists of pool, fund-holding and employee-plan records into grid rows whose cells mix the
 * records' own figures with live quotes. SetData comes first: it rebuilds the columns and rows and
 * stores the records by market and code. CreateDataCache and GetSortValue then find a row's record
 * again through that key and answer for the model's own columns, leaving the others to
 * GridModelHQBase. The two pools share one template, whose derived classes decide which items a
 * view admits and how a record maps to PoolFigures. Cell and sort key are worked out separately,
 * so a column's rule lives in two places.
 */
#include "ui/grid_models/tool_pages/fund_pool_models.h"

#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"

namespace grid_models {

namespace {

constexpr int kRatio = 135;
constexpr int kCapital = 136;
constexpr int kDeclareDate = 138;
// Below this a figure counts as absent: a ratio of 0.000001 shows "---", while 0.004 still shows
// as "0.00%".
constexpr double kTiny = 0.00001;

// The models keep a reference to their layout, so both layouts must outlive them; namespace scope
// ensures that. The titles stand in view order, because the view number indexes them.
const PoolLayout kForeignPool{L"GridModelForeignPoolStock", 123, {L"总外资个数", L"加仓外资个数", L"新进外资个数"},
                              L"外资持股比例", L"外资总投入资金", 137};
const PoolLayout kFundPool{L"GridModelSmPoolStock", 122, {L"总私募个数", L"加仓私募个数", L"新进私募个数"},
                           L"私募持股比例", L"私募总投入资金", 139};

// Works on a copy of the table's column, so the new title stays within the model that asked for
// it. A width of 0 keeps the table's width.
GridColumnDef Retitled(int id, const wchar_t* title, int width = 0) {
  GridColumnDef column = CopyGridColumn(id, L"");
  column.title = title;
  if (width > 0) column.width = width;
  return column;
}

// Zero and negative values count as missing too, not just the store's invalid marker, so this
// suits prices but not differences, which may rightly be negative.
bool Missing(double value) {
  return value < kTiny || value == data_center::structs::kInvalidDouble;
}

// Expects a value already in percent and does not scale it: 12.5 gives "12.50%".
std::wstring Percent2(double value) {
  wchar_t text[64];
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f%%", value);
  return text;
}

}  // namespace

// Guards both the cell and the sort code. Their final else branch takes whatever is left for one
// of the two dates, so an id added here without its own branch would show a date.
template <class Item>
bool PoolStockModel<Item>::Owns(int column_id) const {
  return column_id == layout_.count_id || column_id == kRatio || column_id == kCapital ||
         column_id == layout_.date_id || column_id == kDeclareDate;
}

template <class Item>
void PoolStockModel<Item>::SetData(const std::vector<Item>& items, const int& view) {
  // Columns, rows and records are emptied together: a row left from the previous list would look
  // up a record that is gone.
  m_vecColumns.clear();
  m_vecRows.clear();
  items_.Clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  GridColumnDef count = CopyGridColumn(layout_.count_id, L"");
  // The check keeps the view inside the three titles; with another view the column keeps the
  // table's title.
  if (view >= 0 && view <= 2) count.title = layout_.count_titles[static_cast<size_t>(view)];
  count.width = 160;
  m_vecColumns.push_back(count);
  m_vecColumns.push_back(Retitled(kRatio, layout_.ratio_title));
  m_vecColumns.push_back(Retitled(kCapital, layout_.capital_title));
  for (int id : {3, 2, layout_.date_id, kDeclareDate}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  // Cells and sort keys pick the count by this view, so it has to match the title chosen above.
  m_nPoolView = view;
  for (const Item& item : items) {
    // A rejected item gets neither a row nor a stored record, so FindPoolItem does not find it
    // either.
    if (!Admits(item, view)) continue;
    items_.AddRow(m_vecRows, item.market, item.code, item);
  }
}

// Lets the base build the cell first, then overwrites text and colour for the pool's own columns.
// The figures come from the stored record, not from the quote passed in.
template <class Item>
GridCellData PoolStockModel<Item>::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                   const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (!Owns(column_id)) return cell;
  const PoolFigures figures = FiguresOf(items_.Find(row.shtMarket, row.sCode));
  if (column_id == layout_.count_id) {
    // Another view keeps the base's (empty) text.
    if (m_nPoolView >= 0 && m_nPoolView <= 2)
      cell.text = std::to_wstring(figures.counts[static_cast<size_t>(m_nPoolView)]);
    cell.textColor = hq_colors::kOlive;
  } else if (column_id == kRatio) {
    const bool none = figures.ratio < kTiny;
    cell.text = none ? L"---" : Percent2(figures.ratio);
    cell.textColor = none ? hq_colors::kGrey : kFigureText;
  } else if (column_id == kCapital) {
    const bool none = figures.capital < kTiny;
    cell.text = none ? L"---" : FormatNumberWithUnit(figures.capital);
    cell.textColor = none ? hq_colors::kGrey : hq_colors::kCyan;
  } else {
    // Only the cell cuts the text down with DatePart; the sort key takes the text whole.
    cell.text = DatePart(column_id == kDeclareDate ? figures.declare_date : figures.date);
    cell.textColor = kFigureText;
  }
  return cell;
}

// Starts from the base's key and replaces it for the pool's own columns. The row check comes
// before the rows are indexed, so an outside row gets the base's answer.
template <class Item>
GridSortKey PoolStockModel<Item>::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  if (!Owns(column_id) || row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const PoolFigures figures = FiguresOf(items_.Find(record.shtMarket, record.sCode));
  if (column_id == layout_.count_id) {
    key.kind = GridSortKey::kInt;
    if (m_nPoolView >= 0 && m_nPoolView <= 2) key.intValue = figures.counts[static_cast<size_t>(m_nPoolView)];
  } else if (column_id == kRatio) {
    key = GridSortKey::Double(figures.ratio);
  } else if (column_id == kCapital) {
    key = GridSortKey::Double(figures.capital);
  } else {
    key = GridSortKey::Text(column_id == kDeclareDate ? figures.declare_date : figures.date);
  }
  // Every row has its figures; a suspended security's sort last, as in the quote columns.
  key.valid = !RowSuspended(record);
  return key;
}

// The template's members are defined in this source file, so other sources can link only against
// the item types instantiated here. A pool with a new item type needs its own line.
template class PoolStockModel<ForeignStockPoolItem>;
template class PoolStockModel<SmPoolStockItem>;

}  // namespace grid_models

// ---- The two pools ----

GridModelForeignPoolStock::GridModelForeignPoolStock() : PoolStockModel(grid_models::kForeignPool) {}

// Views 1 and 2 are subsets of the whole list: a stock with 5 foreign holders, 2 of them adding
// and 0 new, appears in views 0 and 1 but not in 2.
bool GridModelForeignPoolStock::Admits(const ForeignStockPoolItem& item, int view) const {
  if (view == 1) return item.foreignAddHolderNum > 0;
  if (view == 2) return item.foreignNewHolderNum > 0;
  return true;
}

grid_models::PoolFigures GridModelForeignPoolStock::FiguresOf(const ForeignStockPoolItem& item) const {
  // The counts must keep the order all, added, new, since the view number indexes them. The fourth
  // value fills column 137.
  return {{item.holderForeignNum, item.foreignAddHolderNum, item.foreignNewHolderNum},
          item.foreignHoldPct,
          item.totalForeignInputCapital,
          item.declareTradeDate,
          item.declareDate};
}

GridModelSmPoolStock::GridModelSmPoolStock() : PoolStockModel(grid_models::kFundPool) {}

grid_models::PoolFigures GridModelSmPoolStock::FiguresOf(const SmPoolStockItem& item) const {
  // Same count order as the foreign pool; here the date before the disclosure date is the record's
  // endDate, shown in column 139.
  return {{item.totalRetailNum, item.retailAddHolderNum, item.retailNewHolderNum},
          item.retailHoldPct,
          item.totalRetailInputCapital,
          item.endDate,
          item.declareDate};
}

// ---- Private funds below their disclosure close ----

namespace {
constexpr int kFundCount = 122;
constexpr int kFundShares = 124;
constexpr int kPlanDay = 87;
constexpr int kCostPrice = 168;
constexpr int kCostDifference = 169;
}  // namespace

GridModelSmHookStock::GridModelSmHookStock() : AShareFedModel(L"GridModelSmHookStock") {}

void GridModelSmHookStock::SetData(const std::vector<SmHookStockItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapItems.Clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  m_vecColumns.push_back(CopyGridColumn(2, L"HS02-ZDF"));
  m_vecColumns.push_back(CopyGridColumn(3, L"HS02-ZXJ"));
  // The order of this list is the order in which the columns are added.
  for (int id : {kFundCount, kFundShares, 5, 6, 16, 20, 18, 21, 23, 22, 24})
    m_vecColumns.push_back(CopyGridColumn(id, L""));
  for (const SmHookStockItem& item : items) m_mapItems.AddRow(m_vecRows, item.market, item.code, item);
}

// The pointer is untyped, so the receiver has to cast it back to HQSmHookStockRowIndex. The index
// holds its own copies and stays usable after the next SetData; a row outside the list gives
// nullptr.
std::shared_ptr<void> GridModelSmHookStock::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  auto index = std::make_shared<HQSmHookStockRowIndex>();
  index->market = record.shtMarket;
  index->code = AnsiToWide(record.sCode);
  index->name = AnsiToWide(record.sName);
  index->endDateStr = m_mapItems.Find(record.shtMarket, record.sCode).endDateStr;
  return index;
}

GridCellData GridModelSmHookStock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                   const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  const SmHookStockItem item = m_mapItems.Find(row.shtMarket, row.sCode);
  if (column_id == kFundCount) {
    cell.text = std::to_wstring(item.totalNum);
    cell.textColor = hq_colors::kOlive;
  } else if (column_id == kFundShares) {
    cell.text = FormatNumberWithUnit(static_cast<int64_t>(item.totalHoldNum)) + L"股";
    cell.textColor = hq_colors::kCyan;
  }
  return cell;
}

// Sorts by the raw numbers, not by the formatted text with its unit. A suspended stock held by 7
// funds yields 7 marked invalid.
GridSortKey GridModelSmHookStock::GetSortValue(int row, int column_id) {
  if ((column_id != kFundCount && column_id != kFundShares) || row < 0 || row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const SmHookStockItem item = m_mapItems.Find(record.shtMarket, record.sCode);
  const bool valid = !grid_models::RowSuspended(record);
  return column_id == kFundCount ? GridSortKey::Int(item.totalNum, valid) : GridSortKey::Int64(item.totalHoldNum, valid);
}

// ---- Employee-holding plans ----

GridModelStaffStock::GridModelStaffStock() : AShareFedModel(L"GridModelStaffStock") {}

void GridModelStaffStock::SetData(const std::vector<data_web_signal::StaffStockItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapItems.Clear();
  for (int id : {0, 1, kPlanDay, kCostPrice, kCostDifference, 3, 2}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  for (const data_web_signal::StaffStockItem& item : items)
    m_mapItems.AddRow(m_vecRows, item.security.market, item.security.code, item);
}

GridCellData GridModelStaffStock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                  const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id != kPlanDay && column_id != kCostPrice && column_id != kCostDifference) return cell;
  const data_web_signal::StaffStockItem item = m_mapItems.Find(row.shtMarket, row.sCode);
  // Cost and difference use the security's own number of decimals, so they line up with its price.
  const int decimals = info.cDecimals;
  if (column_id == kPlanDay) {
    cell.text = std::to_wstring(item.declareDay);
    cell.textColor = grid_models::kFigureText;
  } else if (column_id == kCostPrice) {
    const bool none = grid_models::Missing(item.refCostPrc);
    cell.text = none ? L"未公布" : FormatDecimal(decimals, item.refCostPrc);
    cell.textColor = none ? hq_colors::kGrey : grid_models::kFigureText;
  } else if (grid_models::Missing(quote.dNowPrice) || grid_models::Missing(item.refCostPrc)) {
    cell.text = L"---";
    cell.textColor = hq_colors::kGrey;
  } else {
    // A last price of 10.50 against a cost of 12.00 gives -1.50 in green, meaning the employees
    // are below their cost.
    const double difference = quote.dNowPrice - item.refCostPrc;
    cell.text = FormatDecimal(decimals, difference);
    cell.textColor = difference > 0 ? hq_colors::kRed : difference < 0 ? hq_colors::kGreen : grid_models::kFigureText;
  }
  return cell;
}

GridSortKey GridModelStaffStock::GetSortValue(int row, int column_id) {
  if ((column_id != kPlanDay && column_id != kCostPrice && column_id != kCostDifference) || row < 0 ||
      row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const data_web_signal::StaffStockItem item = m_mapItems.Find(record.shtMarket, record.sCode);
  if (column_id == kPlanDay) return GridSortKey::Int(item.declareDay);
  if (column_id == kCostPrice)
    return GridSortKey::Double(item.refCostPrc, item.refCostPrc != data_center::structs::kInvalidDouble);
  // Sorting is handed no quote, unlike CreateDataCache, so the current one is read from the store
  // for each row. The order thus follows the prices at the moment of the sort.
  Quote quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(record.shtMarket, record.sCode, quote);
  // The difference may be negative and still valid, so validity is judged on the two prices, by
  // the same test as the cell.
  return GridSortKey::Double(quote.dNowPrice - item.refCostPrc,
                             !grid_models::Missing(quote.dNowPrice) && !grid_models::Missing(item.refCostPrc));
}
