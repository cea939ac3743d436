/*
 * Shows the stocks of a strategy article, one tag at a time, with status, dates and results.
 * SetData defines the columns and subscribes to the stocks of all tags together, while SetCodes
 * fills the rows of the chosen tag. Each good answer refreshes the grid, tells the listeners and
 * then tries to end the subscription. That succeeds only after the floating-result column has been
 * drawn with something final, because its drawing code sets the flag that StopGetData checks.
 */
#include "ui/grid_models/tool_pages/strategy_snapshot_model.h"

#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace {

using data_center::structs::kInvalidDouble;
using data_center::structs::kInvalidInt32;

constexpr int kGsStatusColumn = 37;
constexpr int kGsSelectColumn = 86;
constexpr int kGsFloatingColumn = 176;
constexpr int kGsOutDateColumn = 87;
constexpr int kGsYieldColumn = 129;
// Every other status is treated as held.
constexpr int32_t kGsCalledOut = 2;
// The request kind of a price snapshot: last price, previous close and the call auction.
constexpr int32_t kGsSnapshotKind = 2;

GridColumnDef GsColumn(int32_t id, const wchar_t* title, int32_t width, uint32_t format) {
  GridColumnDef column;
  column.id = id;
  column.title = title;
  column.width = width;
  column.format = format;
  return column;
}

// The price a floating result is measured with: the last price, before the open the previous
// close; false when the quote has neither.
bool GsReferencePrice(const GridModelHQBase::Quote& quote, double* price) {
  // A last price below 0.00001 counts as missing, as does the invalid marker, and the previous
  // close is tried next.
  if (quote.dNowPrice >= 1e-5 && quote.dNowPrice != kInvalidDouble) {
    *price = quote.dNowPrice;
    return true;
  }
  if (quote.dPreClose > 0 && quote.dPreClose != kInvalidDouble) {
    *price = quote.dPreClose;
    return true;
  }
  return false;
}

// The floating result in percent against the pick price; false without a pick price to
// divide by.
bool GsFloatingResult(double reference, double pick_price, double* result) {
  // With a reference of 11 and a pick price of 10 the result is (11 - 10) / 10 * 100 = 10 percent.
  if (pick_price <= 0) return false;
  *result = (reference - pick_price) / pick_price * 100;
  return true;
}

// A percent with two decimals, no "-0.00", coloured by its value rounded as shown.
void GsPercentCell(GridCellData& cell, double value) {
  cell.text = DoubleToWString2(value) + L"%";
  StripLeadingMinusZero(cell.text);
  // For -0.004 the text becomes "0.00%" and the rounded value equals zero, so the cell is grey and
  // not green.
  const double shown = Round2(value);
  cell.textColor = shown > 0 ? hq_colors::kRed : shown < 0 ? hq_colors::kGreen : hq_colors::kGrey;
}

// The dash for a column that has nothing to say for the row, such as the yield of a held stock.
// The floating column uses a grey dash when the pick price is missing.
void GsLightDash(GridCellData& cell) {
  cell.text = L"---";
  cell.textColor = grid_models::kFigureText;
}

}  // namespace

GridModelGsStrategy::GridModelGsStrategy()
    : feed_([this](const grid_models::StockHqFeed::Answer& answer, const grid_models::StockHqFeed::Request& request,
                   const data_center::structs::ResultMsg& result) { RegStockHqHandleData(answer, request, result); }) {}

GridModelGsStrategy::~GridModelGsStrategy() {
  // Stops the feed directly, because StopGetData returns early while no price was shown. The
  // feed's callback holds a pointer to this model, so it must not stay registered past this point.
  feed_.Stop();
  m_bGettingData = false;
}

void GridModelGsStrategy::SetData(const std::map<int32_t, std::wstring>&,
                                  const std::map<int32_t, std::vector<TagStock>>& stocks,
                                  const std::string& select_text) {
  m_vecColumns = {GsColumn(0, L"代码", 80, 0x24),
                  GsColumn(1, L"名称", 90, 0x24),
                  GsColumn(kGsStatusColumn, L"状态", 65, 0x24),
                  GsColumn(kGsSelectColumn, L"入选日期", 120, 0x26),
                  GsColumn(kGsFloatingColumn, L"浮动盈亏", 100, 0x26),
                  GsColumn(kGsOutDateColumn, L"调出日期", 120, 0x26),
                  GsColumn(kGsYieldColumn, L"实际收益率", 100, 0x26)};
  m_strSelectText = select_text;
  // The stocks of all tags go into one request, so switching tags through SetCodes needs no new
  // subscription.
  for (const auto& tag : stocks) {
    for (const TagStock& item : tag.second) m_vecStocks.push_back({item.market, WideToAnsi(item.code)});
  }
  if (m_vecStocks.empty()) {
    m_evtDataReady(this);
    return;
  }
  // Cleared before the start, so that StopGetData keeps the subscription until the floating column
  // has been drawn again.
  m_bPriceShown = false;
  StartGetData();
}

void GridModelGsStrategy::SetCodes(const std::vector<TagStock>& items) {
  m_vecRows.clear();
  m_mapTagItems.clear();
  for (const TagStock& item : items) {
    HQGridRow row = grid_models::MakeNamedRow(item.market, WideToAnsi(item.code));
    // The id ties the row to its item in the map; ItemOf reads it back, whatever position the row
    // has.
    row.iValue = item.id;
    m_vecRows.push_back(row);
    // When two items share an id, the first one stays in the map and both rows show its values.
    m_mapTagItems.emplace(item.id, item);
  }
  m_mapRowCache.clear();
  FireDataChanged(0, 0);
}

GridModelGsStrategy::TagStock GridModelGsStrategy::ItemOf(const HQGridRow& row) const {
  auto it = m_mapTagItems.find(row.iValue);
  return it == m_mapTagItems.end() ? TagStock() : it->second;
}

void GridModelGsStrategy::StartGetData() {
  fw::log::LogInfo(L"GridModelGsStrategy::StartGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  // Keeps a second call from registering the same stocks again while the subscription runs.
  if (m_bGettingData || m_vecStocks.empty()) return;
  feed_.Start(m_vecStocks, 0, kGsSnapshotKind);
  m_bGettingData = true;
}

void GridModelGsStrategy::StopGetData() {
  fw::log::LogInfo(L"GridModelGsStrategy::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  if (!m_bGettingData || !m_bPriceShown) return;
  feed_.Stop();
  m_bGettingData = false;
}

void GridModelGsStrategy::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans,
                                               const data_center::structs::RegStockHq_req&,
                                               const data_center::structs::ResultMsg& result) {
  if (result.code != 0 || ans.empty()) {
    fw::log::LogInfo(L"GridModelGsStrategy::RegStockHqHandleData|Enter,  HStockHq ans size=%d",
                     static_cast<int>(ans.size()));
    return;
  }
  // The order matters: the refresh and the listeners come before the stop, because StopGetData
  // acts on the flag that drawing the cells sets. If nothing has been drawn with a price by then,
  // the subscription stays and a later answer tries again.
  RefreshData();
  m_evtDataReady(this);
  StopGetData();
}

GridCellData GridModelGsStrategy::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                  const CodeInfo& info, int column_id) {
  // The base fills the cell first; the cases below replace only what differs, and code and name
  // stay as the base made them.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  const TagStock item = ItemOf(row);
  const bool out = item.status == kGsCalledOut;
  switch (column_id) {
    case kGsStatusColumn:
      cell.text = out ? L"调出" : L"持有";
      cell.textColor = grid_models::kFigureText;
      cell.format = 0x24;
      break;
    case kGsSelectColumn:
      // One text for the whole list, as passed to SetData, not a date of the single item.
      cell.text = AnsiToWide(m_strSelectText);
      cell.textColor = grid_models::kFigureText;
      break;
    case kGsOutDateColumn:
      cell.format = 0x26;
      if (out && item.outDate > 0) {
        wchar_t text[48];
        // Splits a yyyymmdd number: 12340506 gives 1234, then 123405 % 100 = 5, then 6, shown as
        // "1234-05-06".
        std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%04d-%02d-%02d", item.outDate / 10000,
                      item.outDate / 100 % 100, item.outDate % 100);
        cell.text = text;
        cell.textColor = grid_models::kFigureText;
      } else {
        GsLightDash(cell);
      }
      break;
    case kGsYieldColumn:
      cell.format = 0x26;
      if (out) {
        // The yield is shown as it arrives, already in percent: 5 reads "5.00%". It is not
        // computed from a quote.
        GsPercentCell(cell, item.yieldRate);
      } else {
        GsLightDash(cell);
      }
      break;
    case kGsFloatingColumn: {
      // Drawing has a side effect here: each cell of this column sets the flag anew, and
      // StopGetData later reads the value left by the last one drawn.
      m_bPriceShown = false;
      double reference = 0;
      double floating = 0;
      if (out) {
        GsLightDash(cell);
        // A called-out stock needs no quote for this column, so its dash counts as shown and does
        // not hold the subscription open.
        m_bPriceShown = true;
      } else if (GsReferencePrice(quote, &reference)) {
        // Set even when the pick price is unusable, since a further quote could not turn that dash
        // into a result.
        m_bPriceShown = true;
        if (GsFloatingResult(reference, item.price, &floating)) {
          GsPercentCell(cell, floating);
        } else {
          cell.text = L"---";
          cell.textColor = hq_colors::kGrey;
        }
      }
      break;
    }
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelGsStrategy::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  // The row indexes m_vecRows below, so a row out of range gets the base's key.
  if (row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const TagStock item = ItemOf(record);
  const bool out = item.status == kGsCalledOut;
  switch (column_id) {
    case kGsStatusColumn:
      return GridSortKey::Int(item.status, item.status != kInvalidInt32);
    case kGsOutDateColumn:
      return GridSortKey::Int(item.outDate, out && item.outDate >= 0);
    case kGsYieldColumn:
      return GridSortKey::Double(item.yieldRate, out);
    case kGsFloatingColumn: {
      Quote quote;
      // Sorting is handed no quote, so it reads the current one from the store and computes the
      // result by the same helpers as the cell.
      data_center::CPTDBEngine::GetInstance()->GetCurrStockData(record.shtMarket, record.sCode, quote);
      double reference = 0;
      double floating = 0;
      const bool valid =
          !out && GsReferencePrice(quote, &reference) && GsFloatingResult(reference, item.price, &floating);
      // Uses the unrounded result: 1.001 and 1.004 both read "1.00%" but still sort apart. Without
      // a result the key is marked invalid and its 0 is no real value.
      return GridSortKey::Double(floating, valid);
    }
    default:
      return key;
  }
}
