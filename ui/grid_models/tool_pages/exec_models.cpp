/*
 * Turns records of managers' share dealings, and a list of followed stocks, into grid rows, cells
 * and sort keys. Layout constants fix the columns, and the small classes derived from the
 * statistics and change-list models differ in the layout and click handler they pass. A statistics
 * model must first get its records and period through SetData or SetRows; cells and keys then both
 * go through RecordOf and Figure, so they rest on the same number. The followed-stock model marks
 * code cells that have something new, and the change lists work from one record at a time.
 */
#include "ui/grid_models/tool_pages/exec_models.h"

#include <cstdio>
#include <cstdlib>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/grid_services.h"

namespace grid_models {

namespace {

using Stat = TopManagerTradeStockStat;

// The first list is the column order, the second the set of ids read from the record. An id
// outside the set, such as 0, 1, 2 or 3, keeps the cell and the key value the base makes from the
// security itself.
const ExecStatLayout kAddStat{L"GridModelExecAddStock",
                              {0, 1, 141, 143, 142, 147, 145, 146, 3, 2},
                              {141, 142, 143, 144, 145, 146, 147}};
const ExecStatLayout kHoldStat{L"GridModelExecHoldStock",
                               {0, 1, 141, 143, 142, 147, 145, 146, 3, 2},
                               {141, 142, 143, 145, 146, 147}};
// Ids 148, 149 and 150 read the same record fields as 145, 146 and 147 in the other two layouts.
const ExecStatLayout kDecStat{L"GridModelExecDecStock", {0, 1, 150, 148, 149, 3, 2}, {148, 149, 150}};

// A null title keeps the one that comes with the copied column definition; a given title replaces
// it for this grid.
const ExecChangeLayout kAnyChange{{{87, L"变动日期"}, {153, nullptr}, {155, nullptr}, {156, nullptr}, {154, nullptr},
                                   {157, nullptr}, {145, L"增减持数量"}, {146, L"增减持金额"}, {147, L"增减持比例"},
                                   {151, nullptr}},
                                  false};
const ExecChangeLayout kAddChange{{{87, L"变动日期"}, {153, nullptr}, {155, nullptr}, {156, nullptr}, {154, nullptr},
                                   {157, nullptr}, {145, nullptr}, {146, nullptr}, {147, nullptr}, {151, nullptr}},
                                  true};
const ExecChangeLayout kDecChange{{{87, L"变动日期"}, {153, nullptr}, {155, nullptr}, {156, nullptr}, {154, nullptr},
                                   {157, nullptr}, {148, nullptr}, {149, nullptr}, {150, nullptr}, {151, nullptr}},
                                  false};

// The format must contain exactly one floating-point conversion, as value is the only argument
// passed.
std::wstring Printed(const wchar_t* format, double value) {
  wchar_t text[96];
  swprintf(text, sizeof(text) / sizeof(text[0]), format, value);
  return text;
}

// The figure of a period: one, two, three or six months.
double ByPeriod(int period, double month1, double month2, double month3, double month6) {
  // The code is one more than the number of months: 2 gives one month and 7 gives six. Codes
  // without a case, such as 5 and 6, give 0.
  switch (period) {
    case 2: return month1;
    case 3: return month2;
    case 4: return month3;
    case 7: return month6;
    default: return 0;
  }
}

}  // namespace

// ---- Statistics models ----

double ExecStatModel::Figure(const Stat& r, int column_id, int period) {
  // Ids 141 to 144 ignore the period; the others pick one of four monthly fields by it.
  switch (column_id) {
    case 141: return r.incrStrength;
    case 142: return r.limitUpProfitDay;
    case 143: return r.rateReturnMonth6;
    case 144: return r.incrCostYear;
    case 145:
    case 148: return ByPeriod(period, r.chngVolMonth1, r.chngVolMonth2, r.chngVolMonth3, r.chngVolMonth6);
    case 146:
    case 149: return ByPeriod(period, r.chngMoneyMonth1, r.chngMoneyMonth2, r.chngMoneyMonth3, r.chngMoneyMonth6);
    // Meant for 147 and 150, but an id without a case lands here too, so callers test
    // layout_.figures before they call.
    default: return ByPeriod(period, r.chngPctMonth1, r.chngPctMonth2, r.chngPctMonth3, r.chngPctMonth6);
  }
}

// Makes one row per map entry, in ascending key order. The keys must be the security ids of the
// records' own code and market, because RecordOf works the id out again from the row to find its
// record.
void ExecStatModel::SetData(const std::map<int32_t, Stat>& records, int& period) {
  m_vecColumns.clear();
  m_vecRows.clear();
  // A row's cells were made from the records before.
  m_mapRowCache.clear();
  m_nPeriod = period;
  for (int id : layout_.columns) m_vecColumns.push_back(CopyGridColumn(id, L""));
  m_mapRecords = records;
  // RecordOf tries the list before the map, so the list has to be empty when the map is the
  // source.
  m_vecListRecords.clear();
  for (const auto& [id, record] : m_mapRecords) m_vecRows.push_back(MakeNamedRow(record.market, record.stockCode));
}

// Unlike SetData this keeps the given order and allows one stock in several rows, because each row
// carries the position of its record.
void ExecStatModel::SetRows(const std::vector<Stat>& records, int& period) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapRowCache.clear();
  m_nPeriod = period;
  for (int id : layout_.columns) m_vecColumns.push_back(CopyGridColumn(id, L""));
  // Emptied so that RecordOf cannot fall back on a record from an earlier SetData.
  m_mapRecords.clear();
  m_vecListRecords = records;
  for (size_t i = 0; i < m_vecListRecords.size(); ++i) {
    HQGridRow row = MakeNamedRow(m_vecListRecords[i].market, m_vecListRecords[i].stockCode);
    // Counted from 1, which leaves 0 free to mean that the row has no position. Three records give
    // 1, 2 and 3, and RecordOf turns the 3 back into index 2.
    row.iValue = static_cast<int32_t>(i + 1);
    m_vecRows.push_back(std::move(row));
  }
}

Stat ExecStatModel::RecordOf(const HQGridRow& row) const {
  // A value of 0 must fail here, as it would give index -1; a position past the end falls through
  // to the map as well.
  if (row.iValue > 0 && static_cast<size_t>(row.iValue) <= m_vecListRecords.size()) {
    return m_vecListRecords[static_cast<size_t>(row.iValue - 1)];
  }
  auto it = m_mapRecords.find(data_center::ToSecurityID(row.sCode, row.shtMarket));
  // A row whose record is gone gets a default record instead of an error. The result is a copy, so
  // it outlives a later SetData.
  return it == m_mapRecords.end() ? Stat() : it->second;
}

GridCellData ExecStatModel::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (!layout_.figures.count(column_id)) return cell;
  const double value = Figure(RecordOf(row), column_id, m_nPeriod);
  // The day count has its own marker for no value, the integer one; the other figures use the
  // floating-point one. Both are compared after Figure has turned the field into a double.
  if (column_id == 142 ? value == Stat::kNoInt : value == Stat::kNoValue) {
    cell.text = L"---";
    cell.textColor = hq_colors::kGrey;
    return cell;
  }
  switch (column_id) {
    case 141:
      cell.text = Printed(L"%.2f", value);
      cell.textColor = hq_colors::kRed;
      break;
    case 142:
      // The cast drops the decimals that to_wstring would print for a double: 5 gives "5天", not
      // "5.000000天".
      cell.text = std::to_wstring(static_cast<int>(value)) + L"天";
      cell.textColor = kFigureText;
      break;
    case 143:
      cell.text = Printed(L"%.2f%%", value);
      cell.textColor = hq_colors::kCyan;
      break;
    case 144:
      cell.text = Printed(L"%.2f", value);
      cell.textColor = kFigureText;
      break;
    case 147:
    case 150:
      // The value is printed as stored, without scaling: 1.5 gives "1.5000‰".
      cell.text = Printed(L"%.4f‰", value);
      cell.textColor = kFigureText;
      break;
    default:  // volumes and amounts
      cell.text = FormatNumberWithUnit(value);
      cell.textColor = hq_colors::kCyan;
  }
  return cell;
}

GridSortKey ExecStatModel::GetSortValue(int row, int column_id) {
  // Serves the columns outside the figure set. Its validity is decided again below for the four
  // kinds listed, so what the base set there does not last.
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  // The range test has to precede the index into m_vecRows; a row outside it keeps the base's
  // value.
  if (row >= 0 && row < GetRowCount() && layout_.figures.count(column_id))
    key = GridSortKey::Double(Figure(RecordOf(m_vecRows[static_cast<size_t>(row)]), column_id, m_nPeriod));
  // Validity from the value alone: a suspended security sorts by its values like any other.
  switch (key.kind) {
    case GridSortKey::kDouble: key.valid = key.dblValue != Stat::kNoValue; break;
    case GridSortKey::kInt: key.valid = key.intValue != Stat::kNoInt; break;
    case GridSortKey::kInt64: key.valid = key.i64Value != Stat::kNoInt; break;
    case GridSortKey::kText: key.valid = !key.textValue.empty(); break;
    default: break;
  }
  return key;
}

}  // namespace grid_models

GridModelExecAddStock::GridModelExecAddStock() : ExecStatModel(grid_models::kAddStat) {}
GridModelExecDecStock::GridModelExecDecStock() : ExecStatModel(grid_models::kDecStat) {}
GridModelExecHoldStock::GridModelExecHoldStock() : ExecStatModel(grid_models::kHoldStat) {}

// ---- Followed stocks ----

GridModelExecLikeStock::GridModelExecLikeStock() : AShareFedModel(L"GridModelExecLikeStock") {}

void GridModelExecLikeStock::SetData(const std::map<std::string, data_web_signal::LikeItem>& likes) {
  m_vecColumns.clear();
  m_vecRows.clear();
  GridColumnDef code = CopyGridColumn(0, L"");
  // Set on this grid's copy of the definition, so the code column of other grids keeps its width.
  code.width = 120;
  m_vecColumns.push_back(code);
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  for (const auto& [id, key] : std::vector<std::pair<int, const wchar_t*>>{
           {2, L"HS02-ZDF"}, {3, L"HS02-ZXJ"}, {4, L"HS02-ZDE"}, {19, L"HS02-ZS"}, {5, L"HS02-CJL"}, {6, L"HS02-CJE"}})
    m_vecColumns.push_back(CopyGridColumn(id, key));
  m_mapLikes = likes;
  for (const auto& [id, like] : m_mapLikes) {
    // The content is a security id in decimal text. Text that does not start with a number makes
    // strtol return 0, and the row is then built from id 0.
    const data_center::structs::StkInfo stock =
        data_center::SecurityIDToStock(static_cast<int32_t>(std::strtol(like.followContent.c_str(), nullptr, 10)));
    m_vecRows.push_back(grid_models::MakeNamedRow(stock.market, stock.code));
  }
}

void GridModelExecLikeStock::StartGetData() {
  // Logged before the base runs, so the line shows the flag as it was on entry; StopGetData does
  // the same.
  fw::log::LogInfo(L"GridModelExecLikeStock::StartGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  AShareFedModel::StartGetData();
}

void GridModelExecLikeStock::StopGetData() {
  fw::log::LogInfo(L"GridModelExecLikeStock::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  AShareFedModel::StopGetData();
}

void GridModelExecLikeStock::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                           const data_center::structs::RegType2StockSimple_req& req,
                                                           const data_center::structs::ResultMsg& result) {
  // Answers for other markets are dropped before the base sees them, so they cause no work in this
  // grid.
  if (req.market != 0 && req.market != 1) return;
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, result);
}

GridCellData GridModelExecLikeStock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                     const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (column_id != 0) return cell;
  // The row was built from followContent but is looked up by map key, so the mark appears only
  // where the key is that same id in plain decimal, without leading zeros.
  auto it = m_mapLikes.find(std::to_string(data_center::ToSecurityID(row.sCode, row.shtMarket)));
  if (it == m_mapLikes.end() || !it->second.hasNew) return cell;
  IGridWatchList* watch_list = GetGridWatchList();
  // Without a watch list service the stock counts as not held and takes the second colour.
  const bool held = watch_list && watch_list->IsInZxg(row.shtMarket, AnsiToWide(row.sCode), -1);
  // The code comes from a security id ("%06d"), so it carries no markup.
  cell.text = std::wstring(L"{f 1400} {c ") + (held ? L"#02E2F4" : L"#F4F636") + L"}" + AnsiToWide(row.sCode) +
              L"{/c}{/f}{i util/new.png} ";
  // Tells the grid to read the tags in the text as markup instead of showing them as characters.
  cell.isHtml = true;
  return cell;
}

// ---- Change lists ----

namespace grid_models {

int ExecChangeListModel::SetData(const std::vector<data_web_signal::ExecTradeItem>& changes) {
  m_vecColumns.clear();
  for (const auto& [id, title] : layout_.columns) {
    GridColumnDef column = CopyGridColumn(id, L"");
    if (title) column.title = title;
    m_vecColumns.push_back(column);
  }
  // The columns are rebuilt by now, but the records held before stay in place; the returned 0
  // tells the caller that the list was empty.
  if (changes.empty()) return 0;
  m_vecRecords = changes;
  return static_cast<int>(m_vecRecords.size());
}

// Starts from a blank cell rather than one made by the base, so the format has to be taken from
// the column definition, or 0 if the id has none. An id without a case comes back with no text.
GridCellData ExecChangeListModel::RecordCell(const data_web_signal::ExecTradeItem& change, int column_id) const {
  GridCellData cell;
  const GridColumnDef* def = GridColumnRow(column_id);
  cell.format = def ? def->format : 0;
  switch (column_id) {
    case 87:
      cell.text = std::to_wstring(change.chngDay);
      cell.textColor = kFigureText;
      break;
    case 145:
    case 148:
      cell.text = FormatNumberWithUnit(change.chngVol);
      // With signed volumes 500 is red and -500 green, and 0 falls to green as well. Without them
      // the sign has no effect and the volume is cyan.
      cell.textColor = !layout_.signed_volume ? hq_colors::kCyan
                       : change.chngVol > 0    ? hq_colors::kRed
                                               : hq_colors::kGreen;
      break;
    case 146:
    case 149:
      cell.text = FormatNumberWithUnit(change.chngMoney);
      cell.textColor = hq_colors::kLime;
      break;
    case 147:
    case 150:
      cell.text = Printed(L"%.3f%%", change.chngPct);
      cell.textColor = kFigureText;
      break;
    case 151:
      cell.text = FormatNumberWithUnit(change.endVol);
      cell.textColor = kFigureText;
      break;
    case 153:
    case 155:
      cell.text = AnsiToWide(column_id == 153 ? change.holder : change.mngName);
      cell.textColor = hq_colors::kYellow;
      break;
    case 154:
    case 156:
    case 157:
      cell.text = AnsiToWide(column_id == 154 ? change.relation : column_id == 156 ? change.post : change.chngRsn);
      cell.textColor = kFigureText;
      break;
    default:
      break;
  }
  return cell;
}

// Keys use the stored values, not the printed text: 1.2341 and 1.2344 both show "1.234%" but still
// sort apart.
GridSortKey ExecChangeListModel::RecordKey(const data_web_signal::ExecTradeItem& c, int column_id) const {
  // The marker for no value makes the key invalid, as an empty string does for text, so such rows
  // are not ranked by the marker's own size.
  auto number = [](double v) { return GridSortKey::Double(v, v != TopManagerTradeStockStat::kNoValue); };
  auto text = [](const std::string& v) { return GridSortKey::Text(v, !v.empty()); };
  switch (column_id) {
    case 87: return GridSortKey::Int(c.chngDay, c.chngDay != TopManagerTradeStockStat::kNoInt);
    case 145:
    case 148: return number(c.chngVol);
    case 146:
    case 149: return number(c.chngMoney);
    case 147:
    case 150: return number(c.chngPct);
    case 151: return number(c.endVol);
    case 153: return text(c.holder);
    case 154: return text(c.relation);
    case 155: return text(c.mngName);
    case 156: return text(c.post);
    case 157: return text(c.chngRsn);
    default: return GridSortKey::Invalid();
  }
}

void ExecChangeListModel::RightClicked(int row, int column, int x, int y) {
  // The handler may be null: GridModelExecPositionChg passes none, so a right click there does
  // nothing.
  if (!m_fnRightClick) return;
  // The handler gets the text of the cached cell, formatted as shown, not the raw field of the
  // record.
  m_fnRightClick(row, column, GetDataFromCache(row, column).text, x, y);
}

}  // namespace grid_models

GridModelExecPositionChg::GridModelExecPositionChg() : ExecChangeListModel(grid_models::kAnyChange, nullptr) {}
// The handler is taken by value and moved on to the base, which keeps it for RightClicked.
GridModelExecAddPositionChg::GridModelExecAddPositionChg(RightClick right_click)
    : ExecChangeListModel(grid_models::kAddChange, std::move(right_click)) {}
GridModelExecDecPositionChg::GridModelExecDecPositionChg(RightClick right_click)
    : ExecChangeListModel(grid_models::kDecChange, std::move(right_click)) {}
