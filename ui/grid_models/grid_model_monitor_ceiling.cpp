/*
 * Shows the stocks of a price-limit list, whose columns depend on the list type. The items read
 * from the file are the master data: m_vecRows is rebuilt from them, and a cell finds its item
 * again by market and code. For a live list the price columns come from the quote passed in, for a
 * past day the item's figures are written over a copy of that quote. SetData prepares a new model,
 * and UpdateData later merges a reloaded list and repeats the last sort.
 */
#include "ui/grid_models/grid_model_monitor_ceiling.h"

#include <cstdio>

#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/stock_block_text.h"

namespace {

using namespace hq_colors;

// The time is one integer of hours, minutes, seconds and three further digits, which are dropped.
// 93015000 splits into 9, 30 and 15 and gives 09:30:15; 0 gives 00:00:00.
std::wstring LimitTime(int t) {
  wchar_t buffer[32];
  const int n = std::swprintf(buffer, 32, L"%02d:%02d:%02d", t / 10000000, (t % 10000000) / 100000, (t % 100000) / 1000);
  return n < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(n));
}

GridColumnDef CeilingColumn(int id, int width, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.title = title;
  return def;
}

}  // namespace

// m_bLive is read at each answer, not captured, so UpdateData can switch a list between live and
// past without restarting the feed.
GridModelMonitorCeiling::GridModelMonitorCeiling()
    : m_feed({0, 2}, [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                            const data_center::structs::ResultMsg& m) {
        // A past day's list subscribes too but shows the file's figures: its answers change nothing.
        if (m_bLive) RegType2StockSimpleHandleData(a, r, m);
      }) {
  fw::log::LogInfo(L"GridModelMonitorCeiling::GridModelMonitorCeiling|***GridModelMonitorCeiling():%p",
                   static_cast<void*>(this));
}

GridModelMonitorCeiling::~GridModelMonitorCeiling() {
  StopGetData();
  fw::log::LogInfo(L"GridModelMonitorCeiling::~GridModelMonitorCeiling|***~GridModelMonitorCeiling():%p",
                   static_cast<void*>(this));
}

// The type picks the columns. Type 1, for instance, gets the seal columns, volume and amount, and
// the last limit time, but not the first. A new id also needs a case in GetSortValue to be
// sortable, and one in CreateDataCache unless the base class fills it.
void GridModelMonitorCeiling::SetData(int list_type, bool live, const std::vector<CeilingStockItem>& items) {
  m_nListType = list_type;
  m_bLive = live;
  m_vecColumns = {CeilingColumn(0, 90, L"代码"), CeilingColumn(1, 90, L"名称"), CeilingColumn(2, 85, L"涨幅"),
                  CeilingColumn(3, 85, L"最新")};
  const bool seal = list_type == 0 || list_type == 1;
  if (seal) {
    m_vecColumns.push_back(CeilingColumn(65, 85, L"连板数"));
    m_vecColumns.push_back(CeilingColumn(201, 100, L"封单量"));
    m_vecColumns.push_back(CeilingColumn(202, 100, L"封单金额"));
  }
  if (seal || list_type == 2) {
    m_vecColumns.push_back(CeilingColumn(5, 110, L"成交量"));
    m_vecColumns.push_back(CeilingColumn(6, 110, L"成交额"));
  }
  if (list_type == 0 || list_type == 2) m_vecColumns.push_back(CeilingColumn(63, 110, L"首次涨停时间"));
  if (seal) m_vecColumns.push_back(CeilingColumn(60, 110, L"最后涨停时间"));
  if (list_type == 2) m_vecColumns.push_back(CeilingColumn(203, 140, L"最后涨停打开时间"));
  m_vecColumns.push_back(CeilingColumn(92, 210, L"行业分类"));
  m_vecColumns.push_back(CeilingColumn(93, 240, L"概念分类（右键查看全部）"));
  m_vecColumns.push_back(CeilingColumn(4, 85, L"涨跌"));
  m_vecColumns.push_back(CeilingColumn(16, 85, L"换手率"));
  m_vecItems = items;
  m_mapRowCache.clear();
  RebuildRows();
}

// Walks the old list and pulls each stock's new record out of the fresh one, then appends what is
// left. Old A, B, C with fresh C, D, A gives A, C, D: B is gone, D comes last, and the figures are
// the new ones.
void GridModelMonitorCeiling::UpdateData(int list_type, bool live, const std::vector<CeilingStockItem>& items) {
  std::vector<CeilingStockItem> fresh = items;
  std::vector<CeilingStockItem> merged;
  merged.reserve(fresh.size());
  for (const CeilingStockItem& old : m_vecItems) {
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
      if (it->code == old.code && it->market == old.market) {
        merged.push_back(std::move(*it));
        // Erasing invalidates the iterator, so the loop must break at once. It also keeps a record
        // from being taken twice and from being appended again below.
        fresh.erase(it);
        break;
      }
    }
  }
  for (CeilingStockItem& item : fresh) merged.push_back(std::move(item));
  m_nListType = list_type;
  m_bLive = live;
  m_vecItems = std::move(merged);
  m_mapRowCache.clear();
  // Sort takes the row and selection by reference and stores them in these same members, so copies
  // are passed to keep the remembered values apart from anything the sort changes.
  if (m_bSorted) {
    int current = m_nSortCurrentRow;
    std::vector<int> selection = m_vecSortSelection;
    Sort(m_nSortColumn, m_bSortAscending, current, selection);
  }
  // Comes after the sort so that the rows take the final order of the items.
  RebuildRows();
}

// Keeps m_vecRows parallel to m_vecItems: row i of one is item i of the other. Call it after any
// change to the items or their order.
void GridModelMonitorCeiling::RebuildRows() {
  m_vecRows.clear();
  for (const CeilingStockItem& item : m_vecItems) m_vecRows.push_back({item.market, item.code, item.name, 0});
}

// A miss returns the last row, so the caller can't tell it from a match there; use Find when that
// matters.
int GridModelMonitorCeiling::FindRow(const std::string& code, short market) const {
  for (size_t i = 0; i < m_vecItems.size(); ++i)
    if (m_vecItems[i].code == code && m_vecItems[i].market == market) return static_cast<int>(i);
  return static_cast<int>(m_vecItems.size()) - 1;
}

// Hands out a separate object with its own wide copies of code and name, so it stays valid after
// the list is replaced. A row without an item gives null.
std::shared_ptr<void> GridModelMonitorCeiling::GetRowUserData(int row) {
  const CeilingStockItem* item = ItemAt(row);
  if (!item) return nullptr;
  auto index = std::make_shared<HQRowIndex>();
  index->market = item->market;
  index->code = AnsiToWide(item->code);
  index->name = AnsiToWide(item->name);
  return index;
}

void GridModelMonitorCeiling::StartGetData() {
  if (m_bGettingData) return;
  m_feed.Start();
  m_bGettingData = true;
}

void GridModelMonitorCeiling::StopGetData() {
  if (!m_bGettingData) return;
  m_feed.Stop();
  m_bGettingData = false;
}

// The arguments are saved before the base class sees them, because it receives the row and
// selection by reference. UpdateData uses the saved values to repeat the sort.
int GridModelMonitorCeiling::Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) {
  m_nSortColumn = column;
  m_bSortAscending = ascending;
  m_nSortCurrentRow = current_row;
  m_vecSortSelection = multi_selection;
  m_bSorted = true;
  return RecordGridModel::Sort(column, ascending, current_row, multi_selection);
}

// The pointer leads into m_vecItems and is good only until the list is changed or reordered.
const CeilingStockItem* GridModelMonitorCeiling::Find(short market, const std::string& code) const {
  for (const CeilingStockItem& item : m_vecItems)
    if (item.market == market && item.code == code) return &item;
  return nullptr;
}

// A row already cached is left alone; new figures appear only once its entry has been dropped, as
// SetData and UpdateData do for the whole cache.
void GridModelMonitorCeiling::BuildRowCache(int row) {
  const CeilingStockItem* item = ItemAt(row);
  if (!item || m_mapRowCache.count(row)) return;
  CacheRowFromStore(row, {item->market, item->code, item->name, 0});
}

// Passes empty store records. A past day's price columns still come out right, since
// CreateDataCache fills them from the item.
GridCellData GridModelMonitorCeiling::CreateRecordCell(const CeilingStockItem& item, int column_id) {
  return CreateDataCache({item.market, item.code, item.name, 0}, Quote(), Finance(), CodeInfo(), column_id);
}

GridCellData GridModelMonitorCeiling::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                      const CodeInfo& info, int id) {
  // The row record carries no row number, so the item is looked up by market and code; without one
  // the cell stays empty.
  const CeilingStockItem* item = Find(row.shtMarket, row.sCode);
  if (!item) return GridCellData();
  GridCellData cell;
  if (m_bLive) {
    cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, id);
  } else {
    // The file's figures in place of the live ones, and no last tick: no flash.
    Quote day = quote;
    // Only these fields are overwritten in the copy; the rest of the quote reaches the base class
    // unchanged.
    day.dNowPrice = item->price;
    day.dChangePercent = item->changePercent;
    day.dChange = item->change;
    day.lVolume = item->volume;
    day.dAmount = item->amount;
    day.depth.dTurnoverRate = item->turnoverRate;
    day.dTickChange = data_center::structs::kInvalidDouble;
    cell = GridModelHQBase::CreateDataCache(row, day, finance, info, id);
  }
  switch (id) {
    case 65:
      // A count of 1 has its own wording, 首板; a count of 3 reads 3连板.
      cell.text = item->boardCount == 1 ? std::wstring(L"首板") : std::to_wstring(item->boardCount) + L"连板";
      cell.textColor = kDim;
      break;
    case 201:
      // Shown in lots of 100, so 250000 becomes 2500 lots. The sort key for this column keeps the
      // undivided volume.
      cell.text = FormatNumberWithUnit(static_cast<int64_t>(item->sealVolume / 100)) + L"手";
      cell.textColor = kCyan;
      break;
    case 202:
      cell.text = FormatNumberWithUnit(item->sealAmount);
      cell.textColor = kLime;
      break;
    case 63:
    case 60:
    case 203:
      cell.text = LimitTime(id == 63 ? item->firstLimitTime : id == 60 ? item->lastLimitTime : item->lastOpenTime);
      cell.textColor = kDim;
      break;
    case 92:
    case 93:
      cell.text = id == 92 ? GetStockIndustryText(item->market, item->code) : GetStockConceptText(item->market, item->code);
      cell.textColor = RGB(224, 224, 224);
      break;
    default:
      break;
  }
  return cell;
}

// The raw times can be compared as integers because the hour is in the highest digits: 93015000
// sorts before 143000000.
GridSortKey GridModelMonitorCeiling::GetSortValue(int row, int id) {
  const CeilingStockItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  switch (id) {
    case 0: return GridSortKey::Text(item->code);
    case 1: return GridSortKey::Text(item->name);
    case 2: return GridSortKey::Double(item->changePercent);
    case 3: return GridSortKey::Double(item->price);
    case 4: return GridSortKey::Double(item->change);
    case 5: return GridSortKey::Int64(item->volume);
    case 6: return GridSortKey::Double(item->amount);
    case 16: return GridSortKey::Double(item->turnoverRate);
    case 65: return GridSortKey::Int(item->boardCount);
    case 63: return GridSortKey::Int(item->firstLimitTime);
    case 60: return GridSortKey::Int(item->lastLimitTime);
    case 203: return GridSortKey::Int(item->lastOpenTime);
    case 201: return GridSortKey::Int64(item->sealVolume);
    case 202: return GridSortKey::Double(item->sealAmount);
    // Converted to narrow text, the form in which the code and name keys are passed as well.
    case 92: return GridSortKey::Text(WideToAnsi(GetStockIndustryText(item->market, item->code)));
    case 93: return GridSortKey::Text(WideToAnsi(GetStockConceptText(item->market, item->code)));
    default: return GridSortKey::Invalid();
  }
}
