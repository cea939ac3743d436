/*
 * Formats two ranked lists of web records as grid cells. In both models SetData lays out the
 * columns, orders a copy of the records and drops the row cache; BuildRowCache then runs
 * CreateRecordCell once per column and stores the finished cells in m_mapRowCache. The cache is
 * keyed by row number, so it holds only while the order of the rows does. GridModelHSGT indexes
 * its record vector directly, while GridModelGGT goes from row to security to record through
 * RecordOf.
 */
#include "ui/grid_models/grid_model_hsgt.h"

#include <algorithm>
#include <cstdlib>

#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"

namespace {

using grid_models::FixedText;
using grid_models::SignColour;
using grid_models::WatchListColour;

constexpr COLORREF kConnectAmountText = RGB(212, 212, 212);
constexpr UINT kConnectLeft = 0x24;
constexpr UINT kConnectCentred = 0x25;
constexpr double kMissingValue = data_web_signal::kMissingValue;

// One column of a layout: a table column with the layout's width, format and title.
GridColumnDef LayoutColumn(int id, int width, UINT format, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.format = format;
  def.title = title;
  return def;
}

// The web answer carries these amounts as decimal texts; an empty or unreadable one counts 0.
double AmountOf(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  // strtod leaves end at the start when it finds no number, which tells an unreadable text from a
  // real 0. It ignores what follows a number, so "12.5x" gives 12.5.
  const double v = std::strtod(text.c_str(), &end);
  return end == text.c_str() ? 0 : v;
}

// Cells take their format from the shared table, so a format given to LayoutColumn changes the
// column definition but not the cells formatted through here.
UINT TableFormat(int id) { return CopyGridColumn(id, L"").format; }

GridCellData Cell(std::wstring text, COLORREF colour, UINT format) {
  GridCellData cell;
  cell.text = std::move(text);
  cell.textColor = colour;
  cell.format = format;
  return cell;
}

}  // namespace

// ---- GridModelHSGT ----

GridModelHSGT::GridModelHSGT() {
  fw::log::LogInfo(L"GridModelHSGT::GridModelHSGT|this:%p", static_cast<void*>(this));
}

GridModelHSGT::~GridModelHSGT() {
  fw::log::LogInfo(L"GridModelHSGT::~GridModelHSGT|this:%p", static_cast<void*>(this));
}

void GridModelHSGT::SetData(const std::vector<HsgtTopStock>& stocks, int layout) {
  m_vecColumns.clear();
  if (layout == 0) {
    m_vecColumns = {LayoutColumn(0, 93, kConnectLeft, L"代码"),           LayoutColumn(1, 112, kConnectLeft, L"名称"),
                    LayoutColumn(181, 231, kConnectCentred, L"收盘价"),    LayoutColumn(54, 262, kConnectCentred, L"涨跌幅"),
                    LayoutColumn(182, 321, kConnectCentred, L"沪股通净买额"), LayoutColumn(183, 270, kConnectCentred, L"沪股通买入金额"),
                    LayoutColumn(184, 242, kConnectCentred, L"沪股通卖出金额"), LayoutColumn(185, 262, kConnectCentred, L"沪股通成交金额")};
  } else if (layout == 1) {
    m_vecColumns = {CopyGridColumn(0, L""),   CopyGridColumn(1, L""),   CopyGridColumn(181, L""),
                    LayoutColumn(54, 113, kConnectCentred, L"涨跌幅"),
                    CopyGridColumn(182, L""), CopyGridColumn(183, L""), CopyGridColumn(184, L""),
                    CopyGridColumn(185, L"")};
  }
  if (stocks.empty()) return;
  m_vecStocks = stocks;
  // std::sort needs a strict order, hence > and not >=. Amounts 5, 9, 7 become 9, 7, 5, and
  // records with equal amounts may land in either order.
  std::sort(m_vecStocks.begin(), m_vecStocks.end(),
            [](const HsgtTopStock& a, const HsgtTopStock& b) { return a.dealAmt > b.dealAmt; });
  m_mapRowCache.clear();
}

// Chooses by column id and not by position, so both layouts share it although their columns are
// built differently.
GridCellData GridModelHSGT::CreateRecordCell(const HsgtTopStock& r, int id) const {
  const short market = static_cast<short>(r.market);
  switch (id) {
    case 0:
      return Cell(AnsiToWide(r.securityCode), WatchListColour(market, r.securityCode), TableFormat(id));
    case 1:
      return Cell(AnsiToWide(r.securityName), WatchListColour(market, r.securityCode), TableFormat(id));
    case 181:
      return Cell(FixedText(L"%.2f", r.closePrice), SignColour(r.closePrice), TableFormat(id));
    case 54:
      // Both layouts centre this column themselves, so the cell uses the same constant instead of
      // the table's format. The rate is not scaled: 1.5 shows as 1.50%.
      return Cell(FixedText(L"%.2f%%", r.changeRate), SignColour(r.changeRate), kConnectCentred);
    case 182: {
      // Parsed once so that the text and its colour come from the same number; an unreadable
      // amount is coloured as 0.
      const double net = AmountOf(r.netBuyAmt);
      return Cell(FormatNumberWithUnit(net), SignColour(net), TableFormat(id));
    }
    case 183:
      return Cell(FormatNumberWithUnit(AmountOf(r.buyAmt)), kConnectAmountText, TableFormat(id));
    case 184:
      return Cell(FormatNumberWithUnit(AmountOf(r.sellAmt)), kConnectAmountText, TableFormat(id));
    case 185:
      return Cell(FormatNumberWithUnit(r.dealAmt), kConnectAmountText, TableFormat(id));
    default:
      // An unknown id still yields a cell, which keeps a row's cells in step with m_vecColumns.
      return Cell(L"", 0, TableFormat(id));
  }
}

int GridModelHSGT::GetRowCount() {
  return static_cast<int>(m_vecStocks.size());
}

int GridModelHSGT::GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                                 UINT& format) {
  // The base runs first, so its colours and return value stand; for column -1 only the title and
  // the format are replaced.
  const int result = GridModelHQBase::GetHeaderData(column, text, text_color, background, format);
  if (column == -1 && !m_vecColumns.empty()) {
    text = L"排名";
    format = kConnectCentred;
  }
  return result;
}

void GridModelHSGT::BuildRowCache(int row) {
  if (row < 0 || row >= GetRowCount() || m_mapRowCache.count(row)) return;
  const HsgtTopStock& record = m_vecStocks[static_cast<size_t>(row)];
  std::vector<GridCellData> cells;
  cells.reserve(m_vecColumns.size());
  for (const GridColumnDef& column : m_vecColumns) cells.push_back(CreateRecordCell(record, column.id));
  m_mapRowCache[row] = std::move(cells);
}

std::shared_ptr<void> GridModelHSGT::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  const HsgtTopStock& r = m_vecStocks[static_cast<size_t>(row)];
  auto index = std::make_shared<HQRowIndex>();
  index->market = static_cast<short>(r.market);
  index->code = AnsiToWide(r.securityCode);
  index->name = AnsiToWide(r.securityName);
  // The shared_ptr<void> keeps the HQRowIndex deleter, so the strings are released with it; the
  // receiver has to cast back to that same type.
  return index;
}

void GridModelHSGT::GetRowCodes(std::vector<StockCodeItem>& out, int /*count*/) {
  // Appends without clearing, so the reserve counts what is already there: 3 items in out and 10
  // records make room for 13.
  out.reserve(out.size() + m_vecStocks.size());
  for (const HsgtTopStock& r : m_vecStocks) {
    StockCodeItem item;
    item.market = static_cast<uint16_t>(r.market);
    item.code = AnsiToWide(r.securityCode);
    out.push_back(std::move(item));
  }
}

// ---- GridModelGGT ----

GridModelGGT::GridModelGGT() {
  fw::log::LogInfo(L"GridModelGGT::GridModelGGT|this:%p", static_cast<void*>(this));
}

GridModelGGT::~GridModelGGT() {
  fw::log::LogInfo(L"GridModelGGT::~GridModelGGT|this:%p", static_cast<void*>(this));
}

void GridModelGGT::SetData(const std::vector<GgtTopStock>& stocks) {
  m_vecColumns = {LayoutColumn(0, 120, kConnectLeft, L"代码"),     LayoutColumn(1, 150, kConnectLeft, L"名称"),
                  LayoutColumn(3, 150, 0x26, L"最新"),      LayoutColumn(4, 150, 0x26, L"涨跌"),
                  LayoutColumn(54, 150, 0x26, L"涨跌幅"),   LayoutColumn(5, 170, 0x26, L"成交量")};
  if (stocks.empty()) return;
  std::vector<GgtTopStock> sorted = stocks;
  std::sort(sorted.begin(), sorted.end(),
            [](const GgtTopStock& a, const GgtTopStock& b) { return a.px_change_rate > b.px_change_rate; });
  // Rows, records and cached cells are replaced together: a row finds its record by name, and a
  // cached row would still show the old order.
  m_vecRows.clear();
  m_mapStocks.clear();
  m_mapRowCache.clear();
  for (const GgtTopStock& s : sorted) {
    HQGridRow row;
    row.shtMarket = static_cast<short>(s.market);
    row.sCode = s.stockCode;
    row.sName = s.stockName;
    m_vecRows.push_back(std::move(row));
    m_mapStocks.emplace(s.stockName, s);  // the first of a name stays
  }
}

// Ids 3, 4, 5 and 54 lie in the range the base fills from the store; here their figures come from
// the web record instead.
GridCellData GridModelGGT::CreateRecordCell(const GgtTopStock& r, int id) const {
  const short market = static_cast<short>(r.market);
  switch (id) {
    case 0:
      return Cell(AnsiToWide(r.stockCode), WatchListColour(market, r.stockCode), TableFormat(id));
    case 1:
      return Cell(AnsiToWide(r.stockName), WatchListColour(market, r.stockCode), TableFormat(id));
    case 3:
      return Cell(FixedText(L"%.2f", r.latest_price), SignColour(r.latest_price), TableFormat(id));
    case 4:
      return Cell(FixedText(L"%.2f", r.px_change_balance), SignColour(r.px_change_balance), TableFormat(id));
    case 54:
      return Cell(FixedText(L"%.2f%%", r.px_change_rate), SignColour(r.px_change_rate), TableFormat(id));
    case 5:
      return Cell(FormatAmountWithUnit(r.business_amount), hq_colors::kCyan, TableFormat(id));
    default:
      return Cell(L"", 0, TableFormat(id));
  }
}

// Looks the row up through m_vecRows, so the result stays right after a sort moves the rows. The
// pointer leads into m_mapStocks and must not be kept past the next SetData with stocks, which
// clears the map.
const GgtTopStock* GridModelGGT::RecordOf(int row) const {
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return nullptr;
  auto it = m_mapStocks.find(m_vecRows[static_cast<size_t>(row)].sName);
  return it == m_mapStocks.end() ? nullptr : &it->second;
}

void GridModelGGT::BuildRowCache(int row) {
  if (m_mapRowCache.count(row)) return;
  const GgtTopStock* record = RecordOf(row);
  // RecordOf has also checked the range; a row without a record stays uncached, so a later call
  // tries again.
  if (!record) return;
  std::vector<GridCellData> cells;
  cells.reserve(m_vecColumns.size());
  for (const GridColumnDef& column : m_vecColumns) cells.push_back(CreateRecordCell(*record, column.id));
  m_mapRowCache[row] = std::move(cells);
}

GridSortKey GridModelGGT::GetSortValue(int row, int column_id) {
  const GgtTopStock* r = RecordOf(row);
  if (!r) return GridSortKey::Invalid();
  // A missing figure is marked invalid in its key. The keys hold raw numbers, not the formatted
  // text: 10.5 ranks above 9.8, whereas the texts would compare the other way round.
  auto number = [](double v) { return GridSortKey::Double(v, v != kMissingValue); };
  switch (column_id) {
    case 0: return GridSortKey::Text(r->stockCode);
    case 1: return GridSortKey::Text(r->stockName);
    case 3: return number(r->latest_price);
    case 4: return number(r->px_change_balance);
    case 5: return number(r->business_amount);
    case 54: return number(r->px_change_rate);
    default: return GridSortKey::Invalid();
  }
}
