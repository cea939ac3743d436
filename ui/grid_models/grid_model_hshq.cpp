/*
 * Shows the quote list of one market category, block or index. SetParam stores the category and
 * reads the rows from the store; StartGetData subscribes to the quote types of that category, and
 * the answers pass AcceptsMarket before they can refresh the grid. category_ drives the rows, the
 * subscription and the filter, so a new market category needs an entry in all three switches. Sort
 * differs from the base only when several rows are selected.
 */
#include "ui/grid_models/grid_model_hshq.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/quote_list_rules.h"

namespace structs = data_center::structs;

namespace {

// The columns of the list: column id, width, key.
constexpr grid_models::ListColumn kHshqColumns[] = {
    {0, 90, L""},           {1, 90, L""},           {2, 85, L"HS02-ZDF"},   {3, 85, L"HS02-ZXJ"},
    {4, 85, L"HS02-ZDE"},   {19, 85, L"HS02-ZS"},   {17, 85, L"HS02-LB"},   {5, 110, L"HS02-CJL"},
    {6, 110, L"HS02-CJE"},  {16, 85, L"HS02-HSL"},  {18, 85, L"HS02-ZF"},   {20, 85, L"HS02-SYL"},
    {21, 110, L"HS02-LTGB"}, {22, 110, L"HS02-LTSZ"}, {23, 110, L"HS02-ZGB"}, {24, 110, L"HS02-ZSZ"},
    {25, 85, L"HS02-MGSY"}, {26, 85, L"HS02-SJL"},
};

// The code-table security types of categories 0 to 8, searched in markets 1, 0 and 3.
std::vector<int32_t> HshqTypeCodes(int category) {
  // These are code-table types, not the quote types of FullMarketTypesOf: category 4 is 9 here and
  // 2 there. Category 0 is the union of 1 and 2.
  switch (category) {
    case 0: return {2, 4, 9, 10, 7};
    case 1: return {2, 4};
    case 2: return {9, 10, 7};
    case 3: return {4};
    case 4: return {9};
    case 5: return {10};
    case 6: return {75};
    case 7: return {3, 8};
    default: return {};
  }
}

}  // namespace

GridModelHSHQ::GridModelHSHQ() {
  codes_.TakeEveryAnswer();
  fw::log::LogInfo(L"GridModelHSHQ::GridModelHSHQ|***GridModelHSHQ():%p", static_cast<void*>(this));
}

GridModelHSHQ::~GridModelHSHQ() {
  // The feed's callback captures this, so the feed has to end before the members go.
  StopGetData();
  fw::log::LogInfo(L"GridModelHSHQ::~GridModelHSHQ|***~GridModelHSHQ():%p", static_cast<void*>(this));
}

std::vector<GridColumnDef> GridModelHSHQ::QuoteListColumns() {
  return grid_models::ListColumns(kHshqColumns, std::size(kHshqColumns));
}

// Categories may share a set, as 1 and 3 share {0}. An empty set means StartGetData creates no
// feed.
std::vector<int32_t> GridModelHSHQ::FullMarketTypesOf(int category) {
  switch (category) {
    case 0: return {0, 2};
    case 1: return {0};
    case 2: return {2};
    case 3: return {0};
    case 4: return {2};
    case 5: return {2};
    case 6: return {10};
    case 7: return {1, 3};
    case kBlockMembers:
    case kIndexComponents: return {0, 2};
    default: return {};
  }
}

// Pairs with the types above: lists fed by type 0 alone take market 1, and those fed by type 2
// alone take market 0.
bool GridModelHSHQ::AcceptsMarket(int category, int market) {
  // The Beijing list holds type 10, whose answers come as market 3: without them it would
  // never refresh.
  if (category == 6) return market == 3;
  if (market < 0 || market > 1) return false;
  switch (category) {
    case 0:
    case 7:
    case kBlockMembers:
    case kIndexComponents: return true;
    case 1:
    case 3: return market == 1;
    case 2:
    case 4:
    case 5: return market == 0;
    default: return false;
  }
}

void GridModelHSHQ::SetParam(int category, const std::string& block_code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_vecRows.clear();
  m_mapRowCache.clear();
  m_vecColumns = QuoteListColumns();
  // Compared before category_ is overwritten. From 1 to 3 both sets are {0} and the feed runs on;
  // from 0 to 1 {0, 2} becomes {0} and it restarts.
  const bool types_change = FullMarketTypesOf(category) != FullMarketTypesOf(category_);
  category_ = category;
  block_code_ = block_code;
  BuildRows();
  // A started model follows the new category's quote types.
  if (m_bGettingData && types_change) {
    // StartGetData returns at once while m_bGettingData is set, so the stop has to come first.
    StopGetData();
    StartGetData();
  }
}

// block_code_ holds the block or the index code, depending on category_. Both callers empty
// m_vecRows first; a category with no types adds no rows.
void GridModelHSHQ::BuildRows() {
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (category_ == kBlockMembers) {
    store->GetBlockStockInfos(block_code_, m_vecRows);
  } else if (category_ == kIndexComponents) {
    store->GetIndexStockInfos(block_code_, m_vecRows);
  } else {
    const std::vector<int32_t> types = HshqTypeCodes(category_);
    if (!types.empty()) store->GetStockUpInfoByType({1, 0, 3}, types, m_vecRows);
  }
}

void GridModelHSHQ::MarkReloadAndNotify() {
  // Makes the next RefreshData pass reset true, as on the first call. The row list itself is not
  // read again here.
  m_bResetOnRefresh = true;
  m_mapRowCache.clear();
  FireDataChanged(0, 0);
}

void GridModelHSHQ::StartGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (m_bGettingData) return;
  fw::log::LogInfo(L"GridModelHSHQ::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%p",
                   static_cast<void*>(this));
  const std::vector<int32_t> types = FullMarketTypesOf(category_);
  if (!types.empty()) {
    feed_ = std::make_unique<grid_models::FullMarketFeed>(
        types, [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                      const structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); });
    feed_->Start();
  }
  // Set even when the category has no types, so that a later SetParam still sees a started model
  // and creates the feed.
  m_bGettingData = true;
}

void GridModelHSHQ::StopGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_bGettingData) return;
  fw::log::LogInfo(L"GridModelHSHQ::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%p",
                   static_cast<void*>(this));
  if (feed_) feed_->Stop();
  feed_.reset();
  m_bGettingData = false;
}

std::map<int32_t, bool> GridModelHSHQ::Registrations() const {
  std::map<int32_t, bool> out;
  if (!feed_) return out;
  for (int32_t type : FullMarketTypesOf(category_)) out[type] = feed_->registered(type);
  return out;
}

void GridModelHSHQ::RegType2StockSimpleHandleData(const structs::RegType2StockSimple_ans& ans,
                                                  const structs::RegType2StockSimple_req& req,
                                                  const structs::ResultMsg& result) {
  // Judged by the requested market, before any refresh: a category 2 list drops answers for market
  // 1.
  if (!AcceptsMarket(category_, req.market)) return;
  grid_models::TakeFullMarketAnswer(*this, ans, result);
}

void GridModelHSHQ::RegType2Block2StockeHandleData(const structs::RegBlock2Stock_ans& ans,
                                                   const structs::RegBlock2Stock_req& req,
                                                   const structs::ResultMsg& result) {
  fw::log::LogInfo(L"GridModelHSHQ::RegType2Block2StockeHandleData|Block data Enter");
  GridModelHQBase::RegType2Block2StockeHandleData(ans, req, result);
}

void GridModelHSHQ::RegCodesHandleData(const structs::RegCodes_ans& ans, const structs::RegCodes_req&,
                                       const structs::ResultMsg& result) {
  fw::log::LogInfo(L"GridModelHSHQ::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", result.code, ans.shtFlag,
                   ans.shtMarket);
  // Any other answer keeps the present rows; m_vecRows is emptied only once a rebuild is to
  // follow.
  if (result.code != 0 || ans.shtFlag != 1) return;
  fw::log::LogInfo(L"GridModelHSHQ::RegCodesHandleData|Reget Code list");
  m_vecRows.clear();
  BuildRows();
  m_mapRowCache.clear();
  FireDataChanged(0, 0);
}

int GridModelHSHQ::Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) {
  // With fewer than two selected rows there is nothing to gather, so the base sorts the whole
  // list.
  if (multi_selection.size() < 2 || !IsMultiSelect())
    return GridModelHQBase::Sort(column, ascending, current_row, multi_selection);
  if (m_vecColumns.empty() || column < -1) return -1;
  const int position = column == -1 ? 0 : column;
  if (position >= static_cast<int>(m_vecColumns.size())) return -1;
  const int32_t id = m_vecColumns[static_cast<size_t>(position)].id;

  const std::set<int> selected(multi_selection.begin(), multi_selection.end());
  std::vector<GridSortKey> keyed;
  std::vector<int> unkeyed;
  std::vector<int> rest;
  for (int row = 0; row < static_cast<int>(m_vecRows.size()); ++row) {
    if (!selected.count(row)) {
      rest.push_back(row);
      continue;
    }
    GridSortKey key = GetSortValue(row, id);
    key.row = row;
    // Rows without an orderable value stay out of the comparison and follow the sorted ones in
    // either direction.
    if (key.Orderable()) {
      keyed.push_back(std::move(key));
    } else {
      unkeyed.push_back(row);
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(), SortKeyCompare{ascending});

  // With rows 0 to 4, selection 1, 3, 4 and ascending keys 7, none, 2, keyed gives 4, 1, unkeyed 3
  // and rest 0, 2, so order is 4, 1, 3, 0, 2. Every old row appears exactly once.
  std::vector<int> order;
  order.reserve(m_vecRows.size());
  for (const GridSortKey& key : keyed) order.push_back(key.row);
  order.insert(order.end(), unkeyed.begin(), unkeyed.end());
  order.insert(order.end(), rest.begin(), rest.end());
  ReorderRows(m_vecRows, order);

  // In that example gathered is 3: the selection becomes 0, 1, 2 and the current row 2. The
  // current row is -1 when no selected number was a row.
  const int gathered = static_cast<int>(keyed.size() + unkeyed.size());
  multi_selection.clear();
  for (int i = 0; i < gathered; ++i) multi_selection.push_back(i);
  current_row = gathered - 1;
  m_mapRowCache.clear();
  return 0;
}
