#include "ui/grid_models/grid_model_hq_base.h"

#include <algorithm>

#include "base/latency/tick_probe.h"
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
  if (base::latency::TickProbeEnabled() && row < static_cast<int>(m_vecRows.size())) {
    const HQGridRow& shown = m_vecRows[static_cast<size_t>(row)];
    base::latency::Shown(shown.shtMarket, shown.sCode);
  }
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
  if (column == -1) column = 0;
  if (m_vecColumns.empty() || column < 0 || column >= static_cast<int>(m_vecColumns.size())) return -1;
  const int32_t id = m_vecColumns[static_cast<size_t>(column)].id;
  const size_t count = m_vecRows.size();
  // One key per row, read once and sorted where it lies; the same keys are kept afterwards for
  // the neighbour test, so the sort copies no key and no code.
  // The buffer of the last sort, its keys moved out into the kept ones: no allocation of a
  // whole list's keys on every push.
  std::vector<GridSortKey>& keys = order_keys_;
  keys.resize(count);
  in_sort_ = true;
  sort_keys_id_ = -1;
  for (size_t row = 0; row < count; ++row) keys[row] = GetSortValue(static_cast<int>(row), id);
  in_sort_ = false;
  sort_keys_id_ = -1;  // the buffer keeps its size for the next sort's read
  const std::vector<int> order = SortedRowOrderOfKeys(keys, ascending, current_row, multi_selection);
  // Rows already in order (no key passed a neighbour) stay where they are, and so does the
  // row index.
  bool moved = false;
  for (size_t row = 0; row < count && !moved; ++row) moved = order[row] != static_cast<int>(row);
  if (moved) ReorderRows(m_vecRows, order, reorder_spare_);
  m_mapRowCache.clear();
  sorted_in_notice_ = true;
  kept_keys_.resize(count);
  for (size_t row = 0; row < count; ++row) {
    KeptKey& kept = kept_keys_[row];
    kept.key = std::move(keys[static_cast<size_t>(order[row])]);
    kept.market = m_vecRows[row].shtMarket;
    kept.code.assign(m_vecRows[row].sCode);  // into the kept string's own buffer
    kept.fresh = true;
  }
  kept_keys_id_ = id;
  // The row index follows the new order.
  if (!moved) return 0;
  if (slot_of_row_.size() == count && row_of_slot_.size() == count) {
    std::vector<int>& slots = slot_spare_;
    slots.resize(count);
    for (size_t row = 0; row < count; ++row) {
      slots[row] = slot_of_row_[static_cast<size_t>(order[row])];
      row_of_slot_[static_cast<size_t>(slots[row])] = static_cast<int>(row);
    }
    slot_of_row_.swap(slots);
  } else {
    slot_index_.clear();
  }
  return 0;
}

void GridModelHQBase::SetVisible(bool visible) {
  // A feed that stops hears nothing while the store goes on merging: the keys kept from the
  // last sort are not to be trusted after it.
  if (!visible) kept_keys_id_ = -1;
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
  if (!active) kept_keys_id_ = -1;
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

void GridModelHQBase::TakenForProbe(const std::vector<int>& rows) {
  const auto now = base::latency::ProbeClock::now();
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(m_vecRows.size())) continue;
    const HQGridRow& r = m_vecRows[static_cast<size_t>(row)];
    probe_taken_[{r.shtMarket, r.sCode}] = now;
  }
}

void GridModelHQBase::SetPainting(bool painting) {
  if (painting || probe_taken_.empty()) return;
  if (base::latency::TickProbeEnabled()) {
    // Rows this paint showed were marked shown as their cells were read; the probe drops only
    // the quotes still waiting.
    for (const auto& [security, taken] : probe_taken_) base::latency::Hidden(security.first, security.second, taken);
  }
  probe_taken_.clear();
}

void GridModelHQBase::FireDataChanged(int first, int second) {
  // Every row may show something new: each security's quotes so far are taken.
  if (base::latency::TickProbeEnabled()) {
    std::vector<int> all(m_vecRows.size());
    for (size_t row = 0; row < all.size(); ++row) all[row] = static_cast<int>(row);
    TakenForProbe(all);
  }
  GridListDataModel::FireDataChanged(first, second);
}

void GridModelHQBase::RefreshData() {
  m_mapRowCache.clear();
  slot_index_.clear();
  // The kept keys are out of date, their storage is not: the next sort refills it in place.
  kept_keys_id_ = -1;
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
    // The answer names the securities the store merged: only their rows changed.
    RowsChangedFor(ans);
    return;
  }
  fw::log::LogInfo(L"GridModelHQBase::RegStockHqHandleData|Enter,  HStockHq ans size=%d",
                   static_cast<int>(ans.size()));
}

namespace {

// A security's index key, made without building a string: FNV-1a over the market and the code's
// bytes. Keys of two securities may collide; a lookup takes only a slot whose row holds the
// security it asked for.
uint64_t RowKey(int16_t market, const std::string& code) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](unsigned char byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  mix(static_cast<unsigned char>(market & 0xFF));
  mix(static_cast<unsigned char>((market >> 8) & 0xFF));
  for (char c : code) mix(static_cast<unsigned char>(c));
  return h;
}

// Where a key's probe starts: the high bits of a multiplicative hash, as the key's low bits
// follow the code's last byte.
size_t SlotHome(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

void GridModelHQBase::BuildRowIndex() {
  const size_t count = m_vecRows.size();
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  slot_index_.assign(capacity, SlotEntry());
  const size_t mask = capacity - 1;
  row_of_slot_.resize(count);
  slot_of_row_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t key = RowKey(m_vecRows[i].shtMarket, m_vecRows[i].sCode);
    size_t at = SlotHome(key, mask);
    while (slot_index_[at].slot >= 0) at = (at + 1) & mask;
    slot_index_[at] = SlotEntry{key, static_cast<int>(i)};
    row_of_slot_[i] = slot_of_row_[i] = static_cast<int>(i);
  }
}

void GridModelHQBase::RowsOfSecurity(int16_t market, const std::string& code, std::vector<int>& rows) {
  const auto holds = [&](int row) {
    return row >= 0 && row < static_cast<int>(m_vecRows.size()) &&
           m_vecRows[static_cast<size_t>(row)].shtMarket == market && m_vecRows[static_cast<size_t>(row)].sCode == code;
  };
  const uint64_t key = RowKey(market, code);
  const size_t start = rows.size();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Empty (the list was set again) or out of date (a subclass reordered its rows itself).
    if (attempt == 1 || slot_index_.empty() || slot_of_row_.size() != m_vecRows.size()) BuildRowIndex();
    const size_t mask = slot_index_.size() - 1;
    // A security may be listed more than once (one row per record): every listing is named.
    bool stale = false;
    for (size_t at = SlotHome(key, mask); slot_index_[at].slot >= 0; at = (at + 1) & mask) {
      const SlotEntry& entry = slot_index_[at];
      if (entry.key != key) continue;
      const int row = row_of_slot_[static_cast<size_t>(entry.slot)];
      if (holds(row)) {
        rows.push_back(row);
      } else {
        stale = true;
      }
    }
    if (!stale) return;
    rows.resize(start);
  }
}

GridSortKey GridModelHQBase::KeptSortKey(int row, int32_t column_id) {
  if (column_id == kept_keys_id_ && row >= 0 && row < static_cast<int>(kept_keys_.size())) {
    KeptKey& kept = kept_keys_[static_cast<size_t>(row)];
    const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
    if (kept.fresh && kept.market == record.shtMarket && kept.code == record.sCode) return kept.key;
    kept.key = GetSortValue(row, column_id);
    kept.market = record.shtMarket;
    kept.code = record.sCode;
    kept.fresh = true;
    return kept.key;
  }
  return GetSortValue(row, column_id);
}

bool GridModelHQBase::RowsOfSecurities(const std::vector<Quote>& changed, std::vector<int>& rows) {
  if (slot_index_.empty() || slot_of_row_.size() != m_vecRows.size()) BuildRowIndex();
  const size_t mask = slot_index_.size() - 1;
  const size_t count = changed.size();
  // A whole-market answer names thousands of securities spread over the table and the list:
  // one lookup after another would wait on memory each time. The homes are worked out first and
  // fetched a few lookups ahead, and the rows the probes find are fetched before they are
  // checked.
  constexpr size_t kAhead = 8;
  std::vector<size_t>& homes = lookup_homes_;
  std::vector<uint64_t>& keys = lookup_keys_;
  homes.resize(count);
  keys.resize(count);
  for (size_t i = 0; i < count; ++i) {
    keys[i] = RowKey(changed[i].shtMarket, changed[i].sCode);
    homes[i] = SlotHome(keys[i], mask);
  }
  const size_t start = rows.size();
  std::vector<uint32_t>& asked = lookup_asked_;  // the quote whose key each found row matched
  asked.clear();
  asked.reserve(count);
  const int row_count = static_cast<int>(m_vecRows.size());
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(&slot_index_[homes[i + kAhead]]);
    for (size_t at = homes[i]; slot_index_[at].slot >= 0; at = (at + 1) & mask) {
      const SlotEntry& entry = slot_index_[at];
      if (entry.key != keys[i]) continue;
      const int row = row_of_slot_[static_cast<size_t>(entry.slot)];
      if (row < 0 || row >= row_count) return false;
      __builtin_prefetch(&m_vecRows[static_cast<size_t>(row)]);
      rows.push_back(row);
      asked.push_back(static_cast<uint32_t>(i));
    }
  }
  // A row that no longer holds the security it was found for: the list changed behind the index.
  for (size_t k = 0; k < asked.size(); ++k) {
    const HQGridRow& record = m_vecRows[static_cast<size_t>(rows[start + k])];
    const Quote& q = changed[asked[k]];
    if (record.shtMarket != q.shtMarket || record.sCode != q.sCode) {
      rows.resize(start);
      return false;
    }
  }
  return true;
}

void GridModelHQBase::RowsChangedFor(const std::vector<Quote>& changed) {
  // Taken out of the member for this call: a notice below may reach a sort, a paint or even
  // another answer, none of which may find it in use.
  std::vector<int> rows = std::move(changed_rows_);
  rows.clear();
  rows.reserve(changed.size());
  if (!RowsOfSecurities(changed, rows)) {
    rows.clear();
    for (const Quote& q : changed) RowsOfSecurity(q.shtMarket, q.sCode, rows);
  }
  for (int row : rows) {
    m_mapRowCache.erase(row);
    if (row < static_cast<int>(kept_keys_.size())) kept_keys_[static_cast<size_t>(row)].fresh = false;
  }
  if (base::latency::TickProbeEnabled()) TakenForProbe(rows);
  if (rows.size() * 8 >= m_vecRows.size()) {
    // A large share of the list: rows marked and read back in order, cheaper than a sort.
    std::vector<char>& named = named_rows_;
    named.assign(m_vecRows.size(), 0);
    for (int row : rows) named[static_cast<size_t>(row)] = 1;
    rows.clear();
    for (size_t row = 0; row < named.size(); ++row)
      if (named[row]) rows.push_back(static_cast<int>(row));
  } else {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  }
  // A grid that sorts again on one run has every row in a new place and redraws them all:
  // the runs after it would name rows that moved.
  sorted_in_notice_ = false;
  for (size_t i = 0; i < rows.size() && !sorted_in_notice_;) {
    size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    FireRowsChanged(rows[i], rows[j]);
    i = j + 1;
  }
  changed_rows_ = std::move(rows);  // its storage, for the next answer
}

bool GridModelHQBase::RowsInSortOrder(int first, int last, int column, bool ascending) {
  if (column == -1) column = 0;
  if (column < 0 || column >= static_cast<int>(m_vecColumns.size())) return false;
  const int count = static_cast<int>(m_vecRows.size());
  if (first < 0 || last < first || last >= count) return false;
  const int32_t id = m_vecColumns[static_cast<size_t>(column)].id;
  const SortKeyCompare before{ascending};
  // The sorted list is the orderable keys in order, then the others: a changed row stays when
  // its key is orderable, the row above holds an orderable key not after it, and the row below
  // holds either a key not before it or one of the unorderable tail.
  GridSortKey above = first > 0 ? KeptSortKey(first - 1, id) : GridSortKey();
  for (int row = first; row <= last; ++row) {
    GridSortKey key = KeptSortKey(row, id);
    if (!key.Orderable()) return false;
    if (row > 0 && (!above.Orderable() || before(key, above))) return false;
    above = std::move(key);
  }
  if (last + 1 < count) {
    const GridSortKey below = KeptSortKey(last + 1, id);
    if (below.Orderable() && before(below, above)) return false;
  }
  return true;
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
  const bool reads_finance = SortKeyReadsFinance(column_id);
  if (in_sort_ && column_id > 1 && !reads_finance) {
    if (sort_keys_id_ != column_id) ReadSortKeys(column_id);
    if (static_cast<size_t>(row) < sort_keys_.size()) return sort_keys_[static_cast<size_t>(row)];
  }
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Only the fields the key reads, into a record kept between rows; the finance record only
  // for the columns that show it. A security the store lacks gets the default records.
  if (column_id > 1 &&
      !store->GetCurrStockFields(record.shtMarket, record.sCode, SortKeyFields(column_id), sort_quote_))
    sort_quote_.Reset();
  if (reads_finance) {
    if (!store->GetCWData(record.shtMarket, record.sCode, sort_finance_)) sort_finance_ = Finance();
  }
  return QuoteSortKey(record, sort_quote_, sort_finance_, column_id);
}

void GridModelHQBase::ReadSortKeys(int column_id) {
  const size_t count = m_vecRows.size();
  static const Quote kNoQuote;
  static const Finance kNoFinance;
  // A row whose security was not named since the last sort by this column keeps its key: the
  // answers name every security the store merged, so only the named rows are read again.
  std::vector<size_t>& stale = stale_rows_;
  stale.clear();
  const bool kept = kept_keys_id_ == column_id && kept_keys_.size() == count;
  // Every row's key is written below: the buffer keeps its size between sorts.
  sort_keys_.resize(count);
  if (kept) {
    for (size_t row = 0; row < count; ++row) {
      KeptKey& key = kept_keys_[row];
      const HQGridRow& record = m_vecRows[row];
      if (key.fresh && key.market == record.shtMarket && key.code == record.sCode) {
        sort_keys_[row] = std::move(key.key);  // the sort under way keeps the keys again
        key.fresh = false;
      } else {
        stale.push_back(row);
      }
    }
  }
  const auto key_of = [&](size_t row, const Quote* quote) {
    return QuoteSortKey(m_vecRows[row], quote ? *quote : kNoQuote, kNoFinance, column_id);
  };
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (!kept) {
    store->GetCurrStocksFields(m_vecRows, SortKeyFields(column_id),
                               [&](size_t row, const Quote* quote) { sort_keys_[row] = key_of(row, quote); });
  } else if (!stale.empty()) {
    store->GetCurrStocksFields(m_vecRows, stale, SortKeyFields(column_id),
                               [&](size_t row, const Quote* quote) { sort_keys_[row] = key_of(row, quote); });
  }
  sort_keys_id_ = column_id;
}
