#include "ui/grid_models/grid_model_hq_base.h"

#include <algorithm>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace {
constexpr COLORREF kLabelText = RGB(188, 191, 196);
constexpr COLORREF kSelectedBack = RGB(50, 51, 55);
constexpr COLORREF kRowBack = RGB(28, 29, 33);
constexpr UINT kCentred = 0x25;
}  // namespace

GridModelHQBase::~GridModelHQBase() {
  disconnect_all();
}

int GridModelHQBase::GetColumnCount() {
  return static_cast<int>(m_vecColumns.size());
}

int GridModelHQBase::GetRowCount() {
  return static_cast<int>(m_vecRows.size());
}

int GridModelHQBase::GetColumnWidth(int column) {
  if (column < 0 || column >= GetColumnCount()) return 0;
  return m_vecColumns[static_cast<size_t>(column)].width;
}

int GridModelHQBase::GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                                   UINT& format) {
  if (m_vecColumns.empty() || column < -1 || column >= GetColumnCount()) return 0;
  if (column == -1) {
    text = L"序号";
    format = kCentred;
  } else {
    const GridColumnDef& def = m_vecColumns[static_cast<size_t>(column)];
    text = def.title;
    format = def.format;
  }
  text_color = kLabelText;
  background = hq_colors::kHeaderBack;
  return 0;
}

int GridModelHQBase::GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color,
                                      COLORREF& background, UINT& format) {
  text = std::to_wstring(row + m_nRowNumberOffset + 1);
  format = kCentred;
  text_color = kLabelText;
  background = selected ? kSelectedBack : kRowBack;
  return 0;
}

int GridModelHQBase::GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                                 COLORREF& background, UINT& format, bool& rich) {
  if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount()) return -1;
  GridCellData cell = GetDataFromCache(row, column);
  text = std::move(cell.text);
  text_color = cell.textColor;
  format = cell.format;
  rich = cell.isHtml;
  background = cell.bgColor;
  const bool flash = background == hq_colors::kRedFlash || background == hq_colors::kGreenFlash;
  if (selected && !flash) background = kSelectedBack;
  if (!selected && background == 0) background = kRowBack;
  return 0;
}

std::shared_ptr<void> GridModelHQBase::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HQGridRow& r = m_vecRows[static_cast<size_t>(row)];
  auto index = std::make_shared<HQRowIndex>();
  index->market = r.shtMarket;
  index->code = AnsiToWide(r.sCode);
  index->name = AnsiToWide(r.sName);
  return index;
}

int GridModelHQBase::Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) {
  const int result = SortRowList(m_vecRows, m_vecColumns, column, ascending, current_row, multi_selection,
                                 [this](int row, int32_t id) { return GetSortValue(row, id); });
  if (result == 0) m_mapRowCache.clear();
  return result;
}

void GridModelHQBase::SetVisible(bool visible) {
  m_bVisible = visible;
  if (m_bVisible && m_bActive) {
    StartGetData();
  } else {
    StopGetData();
    ClearVisibleRows();
  }
}

void GridModelHQBase::OnActive(bool active) {
  fw::log::LogInfo(L"GridModelHQBase::OnActive|Enter, bActive:%d", active ? 1 : 0);
  m_bActive = active;
  if (m_bVisible && m_bActive) {
    StartGetData();
  } else {
    StopGetData();
  }
}

void GridModelHQBase::GetRowCodes(std::vector<StockCodeItem>& out, int count) {
  size_t n = m_vecRows.size();
  if (count > 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
  out.reserve(out.size() + n);
  for (size_t i = 0; i < n; ++i) {
    StockCodeItem item;
    item.market = static_cast<uint16_t>(m_vecRows[i].shtMarket);
    item.code = AnsiToWide(m_vecRows[i].sCode);
    out.push_back(std::move(item));
  }
}

void GridModelHQBase::SetVisibleRows(int sort_column, int first_row, int row_count) {
  m_nSortColumn = sort_column;
  if (first_row > 0) {
    m_nFirstVisibleRow = first_row;
    m_nVisibleRowCount = row_count;
  }
}

bool GridModelHQBase::OnSortChanged(int column) {
  ClearVisibleRows();
  return column >= 0 && column < GetColumnCount();
}

void GridModelHQBase::ClearVisibleRows() {
  m_nFirstVisibleRow = 0;
  m_nVisibleRowCount = 0;
}

void GridModelHQBase::RefreshData() {
  m_mapRowCache.clear();
  FireDataChanged(m_bResetOnRefresh ? 1 : 0, 0);
  m_bResetOnRefresh = false;
}

void GridModelHQBase::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                    const data_center::structs::RegType2StockSimple_req&,
                                                    const data_center::structs::ResultMsg& result) {
  if (result.code != 0) {
    fw::log::LogInfo(L"GridModelHQBase::RegType2StockSimpleHandleData|Enter, All market data ans size=%d",
                     static_cast<int>(ans.size()));
    return;
  }
  RefreshData();
}

void GridModelHQBase::RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                                     const data_center::structs::RegBlock2Stock_req&,
                                                     const data_center::structs::ResultMsg& result) {
  if (result.code == 0 && !ans.empty()) RefreshData();
}

void GridModelHQBase::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                           const data_center::structs::RegStockHq_req&,
                                           const data_center::structs::ResultMsg& result) {
  if (result.code == 0 && !ans.empty()) {
    RefreshData();
    return;
  }
  fw::log::LogInfo(L"GridModelHQBase::RegStockHqHandleData|Enter,  HStockHq ans size=%d",
                   static_cast<int>(ans.size()));
}

void GridModelHQBase::BuildRowCache(int row) {
  if (m_mapRowCache.count(row) || row < 0 || row >= GetRowCount()) return;
  CacheRowFromStore(row, m_vecRows[static_cast<size_t>(row)]);
}

void GridModelHQBase::CacheRowFromStore(int row, const HQGridRow& record) {
  Quote quote;
  Finance finance;
  CodeInfo info;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // A security the store does not know keeps the default records: "---" everywhere.
  store->GetCurrStockData(record.shtMarket, record.sCode, quote);
  store->GetCWData(record.shtMarket, record.sCode, finance);
  store->GetMarketCodeInfo(record.shtMarket, record.sCode, info);
  std::vector<GridCellData> cells;
  cells.reserve(m_vecColumns.size());
  for (const GridColumnDef& column : m_vecColumns)
    cells.push_back(CreateDataCache(record, quote, finance, info, column.id));
  m_mapRowCache[row] = std::move(cells);
}

GridCellData GridModelHQBase::GetDataFromCache(int row, int column) {
  BuildRowCache(row);
  auto it = m_mapRowCache.find(row);
  if (it == m_mapRowCache.end()) {
    fw::log::LogError(L"[GridModelHQBase][GetDataFromCache]Can't find data!row:%d col:%d", row, column);
    return GridCellData();
  }
  if (column < 0 || column >= static_cast<int>(it->second.size())) {
    fw::log::LogError(L"[GridModelHQBase][GetDataFromCache]col out of range!row:%d col:%d", row, column);
    return GridCellData();
  }
  return it->second[static_cast<size_t>(column)];
}

GridSortKey GridModelHQBase::GetSortValue(int row, int column_id) {
  // The sort keys every row of the list, also those a subclass does not show (a capped count).
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return GridSortKey();
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // One store copy per row and sort, into records kept between rows so that their vectors and
  // texts keep their storage; the finance record only for the columns that show it. A security
  // the store lacks gets the default records.
  if (column_id > 1 && !store->GetCurrStockData(record.shtMarket, record.sCode, sort_quote_)) sort_quote_.Reset();
  if (column_id == 21 || column_id == 23 || column_id == 25 || column_id == 40) {
    if (!store->GetCWData(record.shtMarket, record.sCode, sort_finance_)) sort_finance_ = Finance();
  }
  return QuoteSortKey(record, sort_quote_, sort_finance_, column_id);
}
