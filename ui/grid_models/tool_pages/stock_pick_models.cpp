/*
 * Feeds the stock-picking grids: signal resonance, chart patterns, an indicator pool, tactics and
 * two pioneer lists. Four of them share StockPickModel, which takes the base model's cell, puts
 * dashes where the market state leaves a figure without meaning, and then lets the derived model
 * fill its own columns through OwnCell. Rows carry market, code, name and one integer; richer data
 * is looked up again by those values in what SetData stored, so rows and stored items have to be
 * refilled together. The pioneer models stand outside that path and extend TypesFedModel directly.
 */
#include "ui/grid_models/tool_pages/stock_pick_models.h"

#include <cstdio>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace grid_models {

namespace {

// Id of the date column in the pool and tactics grids; the pioneer block model uses the same id
// for a number.
constexpr int kTradeDate = 87;
constexpr COLORREF kSellSignal = RGB(96, 231, 106);

// The family's log lines: the start and stop lines name the class twice in the stop line.
TypesFedModel::LogTexts PickTexts(const wchar_t* name) {
  // Copied into a wide string first, because + cannot join two character pointers.
  const std::wstring n = name;
  return {name, n + L"::StartGetData|***StartGetData GetType2StockSimpleSignal connect:%p",
          n + L"::StopGetData|***" + n + L" GetType2StockSimpleSignal disconnect:%p"};
}

void Dash(GridCellData& cell) {
  cell.text = L"---";
  cell.textColor = hq_colors::kDim;
}

}  // namespace

// Appends behind whatever the caller has already pushed, so a model's own leading columns have to
// go in first. The table's order, not the size of the ids, decides the order of the columns.
void AppendStandardQuoteBlock(std::vector<GridColumnDef>& columns) {
  static const std::pair<int, const wchar_t*> kBlock[] = {
      {2, L"HS02-ZDF"},   {3, L"HS02-ZXJ"},   {4, L"HS02-ZDE"},  {19, L"HS02-ZS"},  {5, L"HS02-CJL"},
      {6, L"HS02-CJE"},   {16, L"HS02-HSL"},  {18, L"HS02-ZF"},  {20, L"HS02-SYL"}, {21, L"HS02-LTGB"},
      {22, L"HS02-LTSZ"}, {23, L"HS02-ZGB"},  {24, L"HS02-ZSZ"}, {25, L"HS02-MGSY"}, {26, L"HS02-SJL"}};
  for (const auto& [id, key] : kBlock) columns.push_back(CopyGridColumn(id, key));
}

// Each name gets brackets and a space after it, so two names give "[A] [B] " with a space at the
// end. No names give empty text, not dashes.
std::wstring JoinPatternNames(const std::vector<std::string>& names) {
  std::wstring text;
  for (const std::string& name : names) text += L"[" + AnsiToWide(name) + L"] ";
  return text;
}

std::wstring TradeDateText(int32_t date) {
  // Accepts eight digits only: 0 and 9999999 both give dashes. TradeDateCell compares with this
  // same dash text, so the two have to stay alike.
  if (date < 10000000 || date > 99999999) return L"---";
  return FormatDateInt(date);
}

int PickMarketState(const HQGridRow& row, const GridModelHQBase::Quote& quote) {
  // A missing last price counts as not open whatever the market's own status is, so it is tested
  // before the engine is asked. When the engine cannot tell the status, the result is 0.
  if (NoLastPrice(quote)) return StockPickModel::kNotOpen;
  int32_t state = 0;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketStatus(row.shtMarket, row.sCode, state)) return 0;
  return state;
}

StockPickModel::StockPickModel(const wchar_t* name) : TypesFedModel(PickTexts(name), {0, 2, 30}) {}

GridCellData StockPickModel::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                             const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  // Computed once and handed on to OwnCell, so the dashes and the model's own columns go by the
  // same state.
  const int state = PickMarketState(row, quote);
  const bool price = column_id >= 2 && column_id <= 4;
  const bool trading = column_id == 5 || column_id == 6 || column_id == 7 || column_id == 12 ||
                       (column_id >= 16 && column_id <= 19);
  // Price columns are dashed only when not open, trading columns during the call auction as well:
  // in that phase column 3 keeps its price while column 5 shows dashes.
  if ((price && state == kNotOpen) || (trading && (state == kNotOpen || state == kCallAuction))) Dash(cell);
  // Comes after the dashing so that the derived model has the last word on its own columns.
  OwnCell(cell, row, state, column_id);
  return cell;
}

void StockPickModel::TradeDateCell(GridCellData& cell, const HQGridRow& row, int state) {
  const std::wstring text = TradeDateText(row.iValue);
  // A date that could not be formatted arrives as the dash text, so one test sends it the same way
  // as a market that has not begun trading, with the dim colour.
  if (state == kNotOpen || state == kCallAuction || text == L"---") {
    Dash(cell);
    return;
  }
  cell.text = text;
  cell.textColor = hq_colors::kLight;
}

void StockPickModel::SignalCell(GridCellData& cell, const std::vector<std::string>& names, int direction) {
  cell.text = JoinPatternNames(names);
  // Directions other than 1 and 2 leave the colour the base cell had.
  if (direction == 1) cell.textColor = hq_colors::kRed;
  if (direction == 2) cell.textColor = kSellSignal;
}

// The value is passed on even for a suspended row, but with a false validity flag, so that its
// number does not rank it among the trading stocks.
GridSortKey StockPickModel::CountKey(const HQGridRow& row, int value) {
  return GridSortKey::Int(value, !RowSuspended(row));
}

HQGridRow StockPickModel::ItemRow(int16_t market, const std::string& code, const std::string& name, int32_t flag) {
  HQGridRow row;
  row.shtMarket = market;
  row.sCode = code;
  row.sName = name;
  // Models with a date column keep the trade date here; the cell, the sort key and the tactic
  // lookup all read it back.
  row.iValue = flag;
  // The name form of the lookup succeeds for a code its market lacks; the record form does not.
  data_center::MarketCodeInfo known;
  // The name given by the caller stays when this lookup fails.
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, known)) row.sName = known.sName;
  return row;
}

}  // namespace grid_models

// ---- Multi-signal resonance ----

GridModelMutilSignal::GridModelMutilSignal() : StockPickModel(L"GridModelMutilSignal") {}

// One trade type holds for the whole list. It is stored because OwnCell later passes it on as the
// direction that colours the signals.
void GridModelMutilSignal::SetData(const std::vector<data_web_signal::MultiSignalStockItem>& items, int tradeType) {
  m_nTradeType = tradeType;
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapSignalStocks.clear();
  m_vecColumns.push_back(CopyGridColumn(kSignals, L"HS02-XTXH"));
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  grid_models::AppendStandardQuoteBlock(m_vecColumns);
  for (const data_web_signal::MultiSignalStockItem& item : items) {
    m_vecRows.push_back(grid_models::MakeNamedRow(static_cast<int16_t>(item.market), item.code));
    // Keyed by the item's own stockId, while FindSignalStock builds its key from code and market;
    // the two have to agree or the signal cell stays empty. A repeated id keeps the last item,
    // though each item still adds a row.
    m_mapSignalStocks[item.stockId] = item;
  }
}

data_web_signal::MultiSignalStockItem GridModelMutilSignal::FindSignalStock(int16_t market,
                                                                          const std::string& code) const {
  // A stock that is not in the map gives a default item, so callers need no null test and simply
  // see no pattern names.
  auto it = m_mapSignalStocks.find(data_center::ToSecurityID(code, market));
  return it == m_mapSignalStocks.end() ? data_web_signal::MultiSignalStockItem() : it->second;
}

void GridModelMutilSignal::OwnCell(GridCellData& cell, const HQGridRow& row, int, int column_id) {
  if (column_id == kSignals) SignalCell(cell, FindSignalStock(row.shtMarket, row.sCode).patternNames, m_nTradeType);
}

GridSortKey GridModelMutilSignal::GetSortValue(int row, int column_id) {
  if (column_id != kSignals || row < 0 || row >= GetRowCount()) return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  // Ranks by how many patterns there are, not by their names: a cell reading "[A] [B] " has the
  // key 2.
  return CountKey(record, static_cast<int>(FindSignalStock(record.shtMarket, record.sCode).patternNames.size()));
}

// ---- Chart patterns ----

GridModelPickFormList::GridModelPickFormList() : StockPickModel(L"GridModelPickFormList") {}

void GridModelPickFormList::SetData(const std::vector<data_web_signal::ShapeStockItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapShapeStocks.Clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  grid_models::AppendStandardQuoteBlock(m_vecColumns);
  for (const data_web_signal::ShapeStockItem& item : items)
    m_mapShapeStocks.AddRow(m_vecRows, static_cast<int16_t>(item.market), item.code, item);
}

std::shared_ptr<void> GridModelPickFormList::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const data_web_signal::ShapeStockItem found = FindShapeStock(record.shtMarket, record.sCode);
  // Builds a new item with four fields: code and market from the row, the two numbers from the
  // stored item. The rest stay at their defaults, so a receiver cannot rely on them.
  auto shape = std::make_shared<data_web_signal::ShapeStockItem>();
  shape->code = record.sCode;
  shape->market = record.shtMarket;
  shape->firstNumber = found.firstNumber;
  shape->secondNumber = found.secondNumber;
  return shape;
}

// ---- The indicator signal pool ----

GridModelPickStockList::GridModelPickStockList() : StockPickModel(L"GridModelPickStockList") {}

// The trade date travels in the row's integer, so this model keeps no items beside its rows.
void GridModelPickStockList::SetData(const std::vector<data_web_signal::IndexSignalPoolItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  for (int id : {0, 1, grid_models::kTradeDate}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  grid_models::AppendStandardQuoteBlock(m_vecColumns);
  for (const data_web_signal::IndexSignalPoolItem& item : items)
    m_vecRows.push_back(ItemRow(item.stock.market, item.stock.code, item.stockName, item.tradeDate));
}

void GridModelPickStockList::OwnCell(GridCellData& cell, const HQGridRow& row, int state, int column_id) {
  if (column_id == grid_models::kTradeDate) TradeDateCell(cell, row, state);
}

GridSortKey GridModelPickStockList::GetSortValue(int row, int column_id) {
  if (column_id != grid_models::kTradeDate || row < 0 || row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  // Eight-digit integers with the year in front sort in time order without being converted.
  return CountKey(record, record.iValue);
}

// ---- Tactics ----

GridModelPickZhanFaList::GridModelPickZhanFaList() : StockPickModel(L"GridModelPickZhanFaList") {}

void GridModelPickZhanFaList::SetData(const std::vector<data_web_signal::IndexTacticsItem>& records, int kind,
                                      int direction) {
  m_nKind = kind;
  m_nDirection = direction;
  m_vecColumns.clear();
  m_vecRows.clear();
  m_vecTactics.clear();
  for (int id : {0, 1, grid_models::kTradeDate}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  // The signal column exists for kinds 2 and 3 alone, and is pushed before the quote block so that
  // it follows the date.
  if (kind == 2 || kind == 3) m_vecColumns.push_back(CopyGridColumn(kSignals, L"HS02-ZBXH"));
  grid_models::AppendStandardQuoteBlock(m_vecColumns);
  for (const data_web_signal::IndexTacticsItem& record : records) {
    m_vecRows.push_back(ItemRow(record.stock.market, record.stock.code, record.stockName, record.tradeDate));
    // Kept as a list, not a map by stock, so a stock picked on several trade dates keeps one
    // record for each of them.
    m_vecTactics.push_back(record);
  }
}

// Market, code and date must all match; the first match is returned as a copy, otherwise a default
// record with no descriptions. Each signal cell and signal sort key makes a linear pass, so the
// cost grows with the list.
data_web_signal::IndexTacticsItem GridModelPickZhanFaList::FindTactic(int16_t market, const std::string& code,
                                                                     int32_t tradeDate) const {
  for (const data_web_signal::IndexTacticsItem& record : m_vecTactics) {
    if (record.stock.market == market && record.stock.code == code && record.tradeDate == tradeDate) return record;
  }
  return data_web_signal::IndexTacticsItem();
}

void GridModelPickZhanFaList::OwnCell(GridCellData& cell, const HQGridRow& row, int state, int column_id) {
  if (column_id == grid_models::kTradeDate) TradeDateCell(cell, row, state);
  // The row's integer is the third part of the lookup key, so changing what ItemRow stores there
  // would leave this cell without its signals.
  if (column_id == kSignals) SignalCell(cell, FindTactic(row.shtMarket, row.sCode, row.iValue).desc, m_nDirection);
}

GridSortKey GridModelPickZhanFaList::GetSortValue(int row, int column_id) {
  if ((column_id != grid_models::kTradeDate && column_id != kSignals) || row < 0 || row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  if (column_id == grid_models::kTradeDate) return CountKey(record, record.iValue);
  return CountKey(record,
                  static_cast<int>(FindTactic(record.shtMarket, record.sCode, record.iValue).desc.size()));
}

std::shared_ptr<void> GridModelPickZhanFaList::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  // Filled from the row and the matching descriptions only; other fields keep their defaults. The
  // receiver has to cast the pointer back to IndexTacticsItem.
  auto tactic = std::make_shared<data_web_signal::IndexTacticsItem>();
  tactic->stock = {record.shtMarket, record.sCode};
  tactic->tradeDate = record.iValue;
  tactic->desc = FindTactic(record.shtMarket, record.sCode, record.iValue).desc;
  return tactic;
}

// ---- The pioneer strategy ----

GridModelPioneerBlock::GridModelPioneerBlock()
    : TypesFedModel({L"GridModelPioneerBlock",
                     L"GridModelPioneerBlock::StartGetData|***StartGetData GetType2StockSimpleSignal connect:%p",
                     L"GridModelPioneerBlock::StopGetData|***GridModelPioneerBlock GetType2StockSimpleSignal "
                     L"disconnect:%p"},
                    {30}) {}

// Items are cleared along with the rows, so a block of the previous list cannot lend its number to
// a new row.
void GridModelPioneerBlock::SetData(const std::vector<data_web_signal::PoineerBlockItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapBlockValues.Clear();
  for (int id : {0, 1, 2, 3, 5, 16}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  for (const data_web_signal::PoineerBlockItem& item : items)
    m_mapBlockValues.AddRow(m_vecRows, item.stock.market, item.stock.code, item);
}

GridCellData GridModelPioneerBlock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                    const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id != grid_models::kTradeDate) return cell;
  const int32_t number = FindPioneerBlock(row.shtMarket, row.sCode).number;
  // Under this model the id holds the item's number, not a date. 7 shows as "7", while zero or
  // less shows dashes.
  cell.text = number > 0 ? std::to_wstring(number) : L"---";
  cell.textColor = grid_models::kFigureText;
  return cell;
}

GridSortKey GridModelPioneerBlock::GetSortValue(int row, int column_id) {
  if (column_id != grid_models::kTradeDate || row < 0 || row >= GetRowCount())
    return GridModelHQBase::GetSortValue(row, column_id);
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  // The key is the number itself, not the cell text, so 10 ranks above 9; compared as text it
  // would come before 9.
  return GridSortKey::Int(FindPioneerBlock(record.shtMarket, record.sCode).number);
}

GridModelPioneerStock::GridModelPioneerStock()
    : TypesFedModel({L"GridModelPioneerStock", L"GridModelPioneerStock::StartGetData|GetType2StockSimpleSignal().connect",
                     L"GridModelPioneerStock::StopGetData|GetType2StockSimpleSignal().disconnect"},
                    {0, 2}) {}

// Takes only market and code from each item and keeps the order in which they were given.
void GridModelPioneerStock::SetData(const std::vector<data_center::structs::StkInfo>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  grid_models::AppendStandardQuoteBlock(m_vecColumns);
  for (const data_center::structs::StkInfo& item : items)
    m_vecRows.push_back(grid_models::MakeNamedRow(item.market, item.code));
}

void GridModelPioneerStock::StartGetData() {
  // Logged before the base call, so the flag shows the state on entry: 1 means a start was asked
  // for while data was already being fetched.
  fw::log::LogInfo(L"GridModelPioneerStock::StartGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  TypesFedModel::StartGetData();
}

void GridModelPioneerStock::StopGetData() {
  // Read before the base stops anything, so 0 here tells of a stop with no fetch running.
  fw::log::LogInfo(L"GridModelPioneerStock::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  TypesFedModel::StopGetData();
}
