/*
 * Fills a stock grid from stored history money-flow records and thins it against live quotes.
 * Setting the parameters builds the columns and reads the history results into a list of their
 * own; the shown rows are cut from that list each time a full-market answer arrives, and the base
 * class then redraws. Cells and sort keys read the store separately but share one calculation of
 * the tracking value. The market clock, updated by its own answers and by that calculation,
 * decides whether a chosen date still needs the live test.
 */
#include "ui/grid_models/grid_model_ggzj.h"

#include <cmath>

#include "base/tables/grid_column_table.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace {

using namespace hq_colors;
constexpr COLORREF kNoValue = RGB(188, 191, 196);
// A record date equal to this counts as no date: the cell keeps its dashes and the sort key is
// flagged as not held.
constexpr int32_t kMissingDate = 87654321;
constexpr double kLiveMissing = data_center::structs::kInvalidDouble;

struct PeriodColumn {
  int32_t store_column;
  int column_id;
  const wchar_t* title;
  const wchar_t* key;
};

// Periods 1, 2, 3; null for any other.
const PeriodColumn* PeriodColumnOf(int period) {
  // Indexed by period - 1, so the order matters: period 2 gives the second entry, grid column 84.
  // TrackingValue picks its slot in the record by the same rule. Being static, the entries outlive
  // the call and the returned pointer stays valid.
  static const PeriodColumn kColumns[] = {{8192, 83, L"2日主力追踪", L"HS03-ZJJLR2D"},
                                          {12288, 84, L"3日主力追踪", L"HS03-ZJJLR3D"},
                                          {20480, 85, L"5日主力追踪", L"HS03-ZJJLR5D"}};
  return period >= 1 && period <= 3 ? &kColumns[period - 1] : nullptr;
}

// Starts from the copied definition, so whatever is not overwritten here, such as the cell format,
// comes from that copy.
GridColumnDef Column(int id, const wchar_t* key, const wchar_t* title, int width) {
  GridColumnDef def = CopyGridColumn(id, key);
  def.id = id;
  def.title = title;
  def.width = width;
  return def;
}

bool HisMissing(double v) { return v == data_center::kNoHisMFlowValue; }

// The live main-force net buy of a stock; kLiveMissing when the store has none.
double LiveNetBuy(const GridModelHQBase::Quote& quote) { return quote.mfFlow.dFlowTotal; }

}  // namespace

GridModelGGZJ::GridModelGGZJ() : GridModelFlowFeedBase(L"GridModelGGZJ") { m_clockAnswers.TakeEveryAnswer(); }

GridModelGGZJ::~GridModelGGZJ() {
  // Runs in the body because the members, among them the lists and the clock, are destroyed only
  // after it ends.
  StopGetData();
  fw::log::LogInfo(L"GridModelGGZJ::~GridModelGGZJ|~GridModelGGZJ()");
}

void GridModelGGZJ::SetParam(int category, int period, const std::string& text, int mode, int date,
                             const std::string& code) {
  // Assigning the whole list drops the columns of an earlier call. A period outside 1 to 3 adds no
  // tracking column, which leaves 18 columns instead of 19.
  m_vecColumns = {Column(0, L"", L"代码", 90), Column(1, L"", L"名称", 90), Column(2, L"HS03-ZAF", L"涨幅", 85),
                  Column(3, L"HS03-ZXJ", L"最新", 85)};
  if (const PeriodColumn* p = PeriodColumnOf(period)) m_vecColumns.push_back(Column(p->column_id, p->key, p->title, 110));
  const struct {
    int id;
    const wchar_t* key;
    const wchar_t* title;
    int width;
  } rest[] = {{86, L"HS03-RXSJ", L"入选时间", 110}, {4, L"HS03-ZDE", L"涨跌", 85},     {19, L"HS03-ZS", L"涨速", 85},
              {5, L"HS03-CJL", L"成交量", 110},    {6, L"HS03-CJE", L"成交额", 110},  {16, L"HS03-HSL", L"换手率", 85},
              {18, L"HS03-ZF", L"振幅", 85},       {20, L"HS03-SYL", L"市盈率(动)", 85}, {21, L"HS03-LTGB", L"流通股本", 110},
              {22, L"HS03-LTSZ", L"流通市值", 110}, {23, L"HS03-ZGB", L"总股本", 110},   {24, L"HS03-ZSZ", L"总市值", 110},
              {25, L"HS03-MGSY", L"每股收益", 85},  {26, L"HS03-SJL", L"市净率", 85}};
  for (const auto& c : rest) m_vecColumns.push_back(Column(c.id, c.key, c.title, c.width));
  m_nCategory = category;
  m_nPeriod = period;
  m_strText = text;
  m_nMode = mode;
  m_nDate = date;
  m_strCode = code;
  // Must stay last: it reads the period, mode, date and code stored just above.
  LoadResults();
}

void GridModelGGZJ::LoadResults() {
  // Cleared before the checks, so an unknown period or mode leaves an empty list, not the results
  // of the previous parameters.
  m_vecResults.clear();
  const PeriodColumn* p = PeriodColumnOf(m_nPeriod);
  if (!p) return;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (m_nMode == 1) {
    store->GetHisMFlowStocksByDate({1, 0}, m_nDate, p->store_column, m_vecResults);
  } else if (m_nMode == 0) {
    store->GetStockHisMFlowByColumn({1, 0}, m_strCode, p->store_column, m_vecResults);
  }
}

// Renews only the history results; the shown rows change at the next FilterRows.
bool GridModelGGZJ::ReloadRows() {
  LoadResults();
  return true;
}

// Categories 0 and 9 take both the type of categories 1 and 3 and that of 2, 4 and 5. A category
// not listed, such as 6, asks for no feed.
std::vector<int32_t> GridModelGGZJ::FeedTypes() const {
  switch (m_nCategory) {
    case 0:
    case 9: return {0, 2};
    case 1:
    case 3: return {0};
    case 2:
    case 4:
    case 5: return {2};
    case 7: return {1, 3};
    default: return {};
  }
}

// Has a side effect: the clock read for this market replaces m_clock, whose date FilterRows later
// passes to KeepTrackedRows. Painting or sorting a tracking column can therefore move that date.
uint32_t GridModelGGZJ::TradeDateOf(int16_t market) {
  data_center::CPTMinInfo previous, current;
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(market, previous, current);
  m_clock = current;
  return current.dwTradeDate;
}

void GridModelGGZJ::OnCPTMin(const data_center::structs::RegCPTMin_ans& ans, const data_center::structs::RegCPTMin_req&,
                             const data_center::structs::ResultMsg&) {
  m_clock.dwTradeSequence = ans.dwTradeSequence;
  m_clock.dwTradeDate = ans.dwTradeDate;
  m_clock.dwTradeTime = ans.dwTradeTime;
}

std::vector<HQGridRow> KeepTrackedRows(const std::vector<HQGridRow>& results, int mode, int chosen_date,
                                       uint32_t clock_date) {
  // Returns before any store read, as no live figure bears on these rows. A clock date of 0 does
  // not count as different and falls through to the test row by row.
  if (mode == 1 && clock_date != 0 && clock_date != static_cast<uint32_t>(chosen_date)) return results;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // The two markets' clocks, read once per pass rather than once per row.
  uint32_t trade_dates[2] = {0, 0};
  for (int16_t market : {0, 1}) {
    data_center::CPTMinInfo previous, current;
    store->GetCPTMin(market, previous, current);
    trade_dates[market] = current.dwTradeDate;
  }
  std::vector<HQGridRow> kept;
  kept.reserve(results.size());
  data_center::structs::HStockHq quote;
  for (const HQGridRow& row : results) {
    uint32_t trade_date = 0;
    // Only markets 0 and 1 fit the two-entry array; any other market reads its clock from the
    // store for each row.
    if (row.shtMarket == 0 || row.shtMarket == 1) {
      trade_date = trade_dates[row.shtMarket];
    } else {
      data_center::CPTMinInfo previous, current;
      store->GetCPTMin(row.shtMarket, previous, current);
      trade_date = current.dwTradeDate;
    }
    if (static_cast<uint32_t>(row.iValue) != trade_date) {
      kept.push_back(row);
      continue;
    }
    // The quote object is reused between rows, so a failed read must skip the row before the flow
    // of an earlier stock could be taken for its own.
    if (!store->GetCurrStockData(row.shtMarket, row.sCode, quote)) continue;
    const double live = quote.mfFlow.dFlowTotal;
    // The missing marker is tested by itself, so the outcome does not depend on its sign.
    if (live != kLiveMissing && live > 0) kept.push_back(row);
  }
  return kept;
}

// Cuts from the full results, not from the current rows, so a stock dropped earlier comes back
// once its live net buy rises above 0.
void GridModelGGZJ::FilterRows() { m_vecRows = KeepTrackedRows(m_vecResults, m_nMode, m_nDate, m_clock.dwTradeDate); }

void GridModelGGZJ::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                  const data_center::structs::RegType2StockSimple_req& req,
                                                  const data_center::structs::ResultMsg& result) {
  // Must come before the base call, which on result code 0 clears the cell cache, row index and
  // kept sort keys and then announces the change; the grid then reads the new rows.
  FilterRows();
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, result);
}

// With period 2 the history figure is dValue[1]; if that is 300 and the live net buy is 50, a
// trade-date record gives 350. If either is missing on that date, the value is 0 and the call
// still succeeds. On false, value is left untouched, so callers set it to 0 first.
bool GridModelGGZJ::TrackingValue(const HQGridRow& row, double live_net_buy, double* value) {
  data_center::HisMFlowInfo record;
  if (!data_center::CPTDBEngine::GetInstance()->GetStockHisMFlowInfoByDate(row.shtMarket, row.sCode, row.iValue,
                                                                          record))
    return false;
  const int slot = m_nPeriod - 1;
  if (slot < 0 || slot > 2) return false;
  const double v = record.dValue[slot];
  if (static_cast<uint32_t>(record.iDate) == TradeDateOf(row.shtMarket)) {
    *value = !HisMissing(v) && live_net_buy != kLiveMissing ? v + live_net_buy : 0;
    return true;
  }
  if (HisMissing(v)) return false;
  *value = v;
  return true;
}

GridCellData GridModelGGZJ::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int id) {
  // The base cell supplies format and background for the special columns too; only text and text
  // colour are replaced below.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, id);
  const bool tracking = id >= 83 && id <= 85;
  if (!tracking && id != kDateColumn) return cell;
  cell.text = L"---";
  cell.textColor = kNoValue;
  if (NotTraded(quote)) return cell;
  if (id == kDateColumn) {
    data_center::HisMFlowInfo record;
    if (data_center::CPTDBEngine::GetInstance()->GetStockHisMFlowInfoByDate(row.shtMarket, row.sCode, row.iValue,
                                                                           record) &&
        record.iDate != 0 && record.iDate != kMissingDate) {
      cell.text = FormatDateInt(record.iDate);
      cell.textColor = kLight;
    }
    return cell;
  }
  double value = 0;
  // The 0 that stands for a missing part on the trade date is caught by this threshold and shows
  // as dashes, as does a true zero.
  if (!TrackingValue(row, LiveNetBuy(quote), &value) || std::fabs(value) <= 0.000001) return cell;
  cell.text = FormatNumberWithUnit(value);
  // Red for a net buy and green for a net sell follow the mainland Chinese market convention.
  cell.textColor = value > 0 ? kRed : kGreen;
  return cell;
}

GridSortKey GridModelGGZJ::GetSortValue(int row, int id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, id);
  const bool tracking = id >= 83 && id <= 85;
  // The bounds check guards the row access below; out of range, the base has already returned a
  // default key.
  if ((!tracking && id != kDateColumn) || row < 0 || row >= static_cast<int>(m_vecRows.size())) return key;
  const HQGridRow& r = m_vecRows[static_cast<size_t>(row)];
  if (id == kDateColumn) {
    data_center::HisMFlowInfo record;
    // Evaluated in its own statement because the call fills the record whose date the key then
    // uses.
    const bool held =
        data_center::CPTDBEngine::GetInstance()->GetStockHisMFlowInfoByDate(r.shtMarket, r.sCode, r.iValue, record);
    return GridSortKey::Int(record.iDate, held && record.iDate != kMissingDate);
  }
  data_center::structs::HStockHq quote;
  // Without a quote the live part counts as missing: a trade-date row then sorts as 0, while a row
  // of another date keeps its history figure.
  const double live = data_center::CPTDBEngine::GetInstance()->GetCurrStockData(r.shtMarket, r.sCode, quote)
                          ? quote.mfFlow.dFlowTotal
                          : kLiveMissing;
  double value = 0;
  const bool ok = TrackingValue(r, live, &value);
  return GridSortKey::Double(value, ok);
}
