/*
 * Lists picked stocks and works out their money-flow percentages from live quotes. SetData lays
 * down columns and rows; the column ids it stores then steer both CreateDataCache, which makes the
 * cell, and GetSortValue, which makes the sort key. Both use the same ratio helpers, so shown and
 * sorted figures share one formula. On a quote answer the listeners run before the base refresh
 * and may change the rows through UpdateRows, which also trims the cells cached by row index.
 */
#include "ui/grid_models/tool_pages/three_star_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid_models/record_cells.h"
#include "ui/grid_models/stock_block_text.h"

namespace {

using data_center::structs::HqFlowBlock;
using data_center::structs::kInvalidDouble;

// Ids, not positions: SetData, CreateDataCache and GetSortValue all match on them, so a new
// computed column needs a branch in each.
constexpr int kOneDay = 12;
constexpr int kThreeDays = 13;
constexpr int kFiveDays = 14;
constexpr int kIndustry = 92;
constexpr COLORREF kIndustryText = RGB(224, 224, 224);

bool NearZero(double v) { return std::fabs(v) <= 0.000001; }

// The main force's net buy of one day against the day's turnover; 0 without a net buy or a
// turnover.
double OneDayRatio(const GridModelHQBase::Quote& quote) {
  const double net = quote.mfFlow.dFlowTotal;
  if (net == kInvalidDouble || quote.dAmount == kInvalidDouble || NearZero(quote.dAmount)) return 0;
  // A signed fraction: a net of -50 against a turnover of 1000 gives -0.05, which CreateDataCache
  // shows as -5.00%.
  return net / quote.dAmount;
}

// The same over 3 (set 1) or 5 (set 2) days: the period's net buy and today's against the
// period's eight order amounts and today's turnover.
double PeriodRatio(const GridModelHQBase::Quote& quote, int column_id) {
  // Any id but kThreeDays picks set 2, so pass only the two period columns.
  const HqFlowBlock& period = quote.mfPeriods[column_id == kThreeDays ? 1 : 2];
  if (period.dFlowTotal == kInvalidDouble || quote.mfFlow.dFlowTotal == kInvalidDouble) return 0;
  // Today's turnover joins the period's amounts just as today's net joins the period's net. A
  // period net of 300, today's 100, amounts adding up to 4000 and a turnover of 1000 give 400 /
  // 5000 = 0.08, or 8.00%.
  double divisor = quote.dAmount;
  for (double amount : period.dFlow) divisor += amount;
  if (divisor == 0) return 0;
  return (period.dFlowTotal + quote.mfFlow.dFlowTotal) / divisor;
}

GridColumnDef Retitled(int id, const wchar_t* title) {
  GridColumnDef column = CopyGridColumn(id, L"");
  column.title = title;
  return column;
}

}  // namespace

// The start and stop texts serve as format strings with the model's address as sole argument, so
// each must keep exactly one %p.
GridModelStockThreeStart::GridModelStockThreeStart()
    : TypesFedModel({L"GridModelStockThreeStart",
                     L"GridModelStockThreeStart::StartGetData|***GridModelStockThreeStart GetType2StockSimpleSignal "
                     L"connect:%p",
                     L"GridModelStockThreeStart::StopGetData|***GridModelStockThreeStart GetType2StockSimpleSignal "
                     L"disconnect:%p"},
                    {0, 2}) {}

void GridModelStockThreeStart::SetData(const std::vector<data_center::structs::StkInfo>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_vecColumns.push_back(CopyGridColumn(0, L""));
  m_vecColumns.push_back(CopyGridColumn(1, L""));
  m_vecColumns.push_back(Retitled(2, L"涨跌幅"));
  m_vecColumns.push_back(CopyGridColumn(3, L""));
  m_vecColumns.push_back(CopyGridColumn(16, L""));
  m_vecColumns.push_back(Retitled(kOneDay, L"1日多空"));
  m_vecColumns.push_back(Retitled(kThreeDays, L"3日多空"));
  m_vecColumns.push_back(Retitled(kFiveDays, L"5日多空"));
  GridColumnDef industry;
  industry.id = kIndustry;
  industry.width = 210;
  industry.format = 0x25;
  industry.title = L"行业分类";
  m_vecColumns.push_back(industry);
  for (const data_center::structs::StkInfo& item : items)
    m_vecRows.push_back(grid_models::MakeNamedRow(item.market, item.code));
}

void GridModelStockThreeStart::UpdateRows(const std::vector<data_center::structs::StkInfo>& items) {
  // Both id lists are sorted because set_difference needs ordered ranges. Shown {5, 7, 9} against
  // wanted {7, 11} gives removed {5, 9} and added {11}. Duplicates count: a stock shown twice but
  // wanted once loses one row.
  std::vector<int32_t> shown, wanted;
  for (const HQGridRow& row : m_vecRows) shown.push_back(data_center::ToSecurityID(row.sCode, row.shtMarket));
  for (const data_center::structs::StkInfo& item : items) wanted.push_back(data_center::ToSecurityID(item.code, item.market));
  std::sort(shown.begin(), shown.end());
  std::sort(wanted.begin(), wanted.end());
  std::vector<int32_t> removed, added;
  std::set_difference(shown.begin(), shown.end(), wanted.begin(), wanted.end(), std::back_inserter(removed));
  std::set_difference(wanted.begin(), wanted.end(), shown.begin(), shown.end(), std::back_inserter(added));
  // Each id is looked up afresh, because every erase shifts the rows below it.
  for (int32_t id : removed) {
    for (size_t i = 0; i < m_vecRows.size(); ++i) {
      if (data_center::ToSecurityID(m_vecRows[i].sCode, m_vecRows[i].shtMarket) != id) continue;
      m_vecRows.erase(m_vecRows.begin() + static_cast<std::ptrdiff_t>(i));
      // The rows below moved up: their cached cells belong to other rows now.
      m_mapRowCache.erase(m_mapRowCache.lower_bound(static_cast<int>(i)), m_mapRowCache.end());
      break;
    }
  }
  for (int32_t id : added) {
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(id);
    m_vecRows.push_back(grid_models::MakeNamedRow(stock.market, stock.code));
    // The row must be in the list before its index is used. The removals dropped the cache from
    // each erased position on, so this index holds no cells of an erased row.
    BuildRowCache(static_cast<int>(m_vecRows.size()) - 1);
  }
}

void GridModelStockThreeStart::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                             const data_center::structs::RegType2StockSimple_req& req,
                                                             const data_center::structs::ResultMsg& result) {
  // Handlers may call UpdateRows here, so the refresh below works on the new list; row indexes
  // taken before this call may no longer fit.
  OnQuoteData(this);
  TypesFedModel::RegType2StockSimpleHandleData(ans, req, result);
}

GridCellData GridModelStockThreeStart::CreateDataCache(const HQGridRow& row, const Quote& quote,
                                                       const Finance& finance, const CodeInfo& info, int column_id) {
  // Columns without a branch below return the base cell untouched.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  auto ratio = [&cell](bool none, double percent) {
    if (none) {
      cell.text = L"---";
      cell.textColor = hq_colors::kDim;
      return;
    }
    cell.text = grid_models::FixedText(L"%.2f%%", percent);
    cell.textColor = grid_models::SignColour(percent, hq_colors::kDim);
  };
  if (column_id == kOneDay) {
    // A net buy of 0 is a figure here (0.00%); only a missing one or no turnover is not.
    const bool none = grid_models::NoLastPrice(quote) || quote.mfFlow.dFlowTotal == kInvalidDouble ||
                      quote.dAmount == kInvalidDouble || NearZero(quote.dAmount);
    ratio(none, OneDayRatio(quote) * 100);
  } else if (column_id == kThreeDays || column_id == kFiveDays) {
    const double percent = PeriodRatio(quote, column_id) * 100;
    // PeriodRatio gives 0 both for missing figures and for a true balance, so zero shows as dashes
    // here, unlike in the one-day column.
    ratio(grid_models::NoLastPrice(quote) || NearZero(percent), percent);
  } else if (column_id == kIndustry) {
    const std::string name = GetStockSecondIndustryName(row.shtMarket, row.sCode);
    cell.text = name.empty() ? L"---" : AnsiToWide(name);
    cell.textColor = kIndustryText;
    cell.format = 0x25;
  }
  return cell;
}

// Keys come from the store at the time of the call, not from cached cells. Code and name return
// before the quote is read, so suspended stocks still sort by them.
GridSortKey GridModelStockThreeStart::GetSortValue(int row, int column_id) {
  if (row < 0 || row >= GetRowCount()) return GridSortKey::Invalid();
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  if (column_id == 0) return GridSortKey::Text(record.sCode);
  if (column_id == 1) return GridSortKey::Text(record.sName);
  Quote quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(record.shtMarket, record.sCode, quote);
  // Without a trade today or while suspended no figure ranks the row.
  const bool ranked = quote.depth.shtTradeStatus != 9 && !grid_models::NoLastPrice(quote);
  // An unranked stock or a missing figure keeps its value but has its key flagged as not valid.
  auto number = [ranked](double v) { return GridSortKey::Double(v, ranked && v != kInvalidDouble); };
  switch (column_id) {
    case 2: return number(quote.dChangePercent);
    case 3: return number(quote.dNowPrice);
    case 16: return number(quote.depth.dTurnoverRate);
    case kOneDay: return number(OneDayRatio(quote));
    case kThreeDays:
    case kFiveDays: return number(PeriodRatio(quote, column_id));
    case kIndustry: {
      std::string name = GetStockSecondIndustryName(record.shtMarket, record.sCode);
      // Taken before the move below, which may leave the string empty.
      const bool named = !name.empty();
      return GridSortKey::Text(std::move(name), ranked && named);
    }
    default: return GridSortKey::Invalid();
  }
}
