/*
 * Fills the two money-flow boards from the store and keeps them current. SetData sets the columns
 * and the kind, and LoadRows turns the kind into a row list. StartGetData then registers the
 * market types of that same kind, so SetData has to come first. Cells and sort keys are worked out
 * separately but from the same helpers, NDayNetBuy and BoardQuotient, so the order agrees with the
 * figures shown. Hub answers either rebuild the rows or just drop the cell cache, and both end in
 * a change notice to the grid.
 */
#include "ui/grid_models/grid_model_money_flow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/tables/grid_column_table.h"
#include "base/text/number_unit.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"

namespace {

using namespace hq_colors;
using data_center::structs::HqFlowBlock;
// Marks an absent figure and is matched by equality. Test each figure before adding it up, because
// a sum can't be relied on to still equal the marker.
constexpr double kFlowMissing = data_center::structs::kInvalidDouble;
// The trade status whose rows get an invalid sort key in GetSortValue, whatever their figure.
constexpr int16_t kSuspended = 9;

bool Missing(double v) { return v == kFlowMissing; }

// The history set of N days: 3 is the second set, 5 the third, 10 the fourth.
const HqFlowBlock& PeriodSet(const GridModelHQBase::Quote& q, int days) {
  // Any value other than 3 or 5 ends at set 3, so a caller must pass 3, 5 or 10 and nothing else.
  return q.mfPeriods[days == 3 ? 1 : days == 5 ? 2 : 3];
}

COLORREF FlowSign(double v) { return grid_models::SignColour(v, kDim); }

std::wstring FlowPercent(double v) { return grid_models::FixedText(L"%.2f%%", v); }

// Starts from the shared table's column for that id and key and overrides the title. A width or
// format of 0 keeps the table's own value: GridModelZJXG passes width 0 throughout, GridModelZJPM
// sets each width.
GridColumnDef BoardColumn(int id, const wchar_t* key, const wchar_t* title, int width = 0, UINT format = 0) {
  GridColumnDef def = CopyGridColumn(id, key);
  def.title = title;
  if (width > 0) def.width = width;
  if (format != 0) def.format = format;
  return def;
}

// The sum of flow amounts 0, 2, 4, 6 (or all eight) of a set.
double FlowSum(const HqFlowBlock& set, bool all) {
  // With amounts 1 to 8 at indexes 0 to 7, the even indexes give 1+3+5+7 = 16 and all eight give
  // 36. Missing amounts are not looked for here; the caller tests the set first.
  double sum = 0;
  for (int i = 0; i < 8; ++i)
    if (all || i % 2 == 0) sum += set.dFlow[i];
  return sum;
}

}  // namespace

// Kind 0 is the union of kinds 1 and 2, in both lists. A kind without a case, such as 6 or 8,
// gives an empty record: LoadRows adds nothing and the feed gets no types.
MoneyFlowKind MoneyFlowKindOf(int kind) {
  switch (kind) {
    case 0: return {{2, 4, 9, 10, 7}, {0, 2}, false};
    case 1: return {{2, 4}, {0}, false};
    case 2: return {{9, 10, 7}, {2}, false};
    case 3: return {{4}, {0}, false};
    case 4: return {{9}, {2}, false};
    case 5: return {{10}, {2}, false};
    case 7: return {{3, 8}, {1, 3}, false};
    case 9: return {{}, {0, 2}, true};
    default: return {};
  }
}

// The name is kept as a bare pointer for later log lines, so it must outlive the model; both
// boards pass string literals.
GridModelFlowFeedBase::GridModelFlowFeedBase(const wchar_t* name) : m_szName(name) {
  fw::log::LogInfo(L"%ls::%ls|GetRegMarketStatusSignal().connect", name, name);
  m_statuses.TakeEveryAnswer();
  fw::log::LogInfo(L"%ls::%ls|GetMarketCodesSignal().connect", name, name);
  m_codes.TakeEveryAnswer();
}

// A virtual call in a destructor runs this class's version. When a board's own destructor has
// already stopped the feed, the call logs and returns at the m_bGettingData test.
GridModelFlowFeedBase::~GridModelFlowFeedBase() {
  StopGetData();
  disconnect_all();
}

// Columns() is virtual and pure in this class, so this work can't move into the base constructor.
// The kind and block code must be stored before LoadRows, which reads them.
void GridModelMoneyFlowBoard::SetData(int kind, int day_type, const std::string& block_code) {
  m_vecColumns = Columns();
  m_nKind = kind;
  m_nDayType = day_type;
  m_strBlockCode = block_code;
  LoadRows();
}

// Read once per start, so a kind set while the feed runs reaches it only after a stop and a new
// start.
std::vector<int32_t> GridModelMoneyFlowBoard::FeedTypes() const {
  return MoneyFlowKindOf(m_nKind).marketTypes;
}

// The clear is needed because LoadRows adds to the list; without it a new code table would list
// securities twice. Returning true makes the caller drop the cache and notify the grid.
bool GridModelMoneyFlowBoard::ReloadRows() {
  m_vecRows.clear();
  LoadRows();
  return true;
}

void GridModelMoneyFlowBoard::LoadRows() {
  const MoneyFlowKind k = MoneyFlowKindOf(m_nKind);
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  if (k.block) {
    store->GetBlockStockInfos(m_strBlockCode, m_vecRows);
  } else if (!k.securityTypes.empty()) {
    store->GetStockUpInfoByType({1, 0}, k.securityTypes, m_vecRows);
  }
}

void GridModelFlowFeedBase::StartGetData() {
  fw::log::LogInfo(L"%ls::StartGetData|Enter, m_bGettingData:%d", m_szName, m_bGettingData ? 1 : 0);
  if (m_bGettingData) return;
  // The feed records what it registered and registers again on a new connection, so a start
  // while the link is down still brings the figures once it is up.
  grid_models::FullMarketFeed::Slot slot;
  // An empty slot is passed on when the model listens to the hub itself. Otherwise the lambda
  // holds a bare this, which works because the model owns the feed and stops it on destruction.
  if (FeedDeliversAnswers()) {
    slot = [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                  const data_center::structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); };
  }
  // Each start builds a new feed with the current types and replaces the one a previous stop left
  // in place.
  m_pFeed = std::make_unique<grid_models::FullMarketFeed>(FeedTypes(), std::move(slot));
  m_pFeed->Start();
  m_bGettingData = true;
}

// The feed object is stopped but kept, so feed() still returns it until the next start replaces
// it.
void GridModelFlowFeedBase::StopGetData() {
  fw::log::LogInfo(L"%ls::StopGetData|Enter, m_bGettingData:%d", m_szName, m_bGettingData ? 1 : 0);
  if (!m_bGettingData) return;
  if (m_pFeed) m_pFeed->Stop();
  m_bGettingData = false;
}

void GridModelFlowFeedBase::RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                                                 const data_center::structs::RegCodes_req&,
                                                 const data_center::structs::ResultMsg& result) {
  fw::log::LogInfo(L"%ls::RegCodesHandleData|retcode:%d, flag:%d, setcode:%d", m_szName, result.code,
                   static_cast<int>(ans.shtFlag), static_cast<int>(ans.shtMarket));
  if (result.code != 0 || ans.shtFlag != 1) return;
  fw::log::LogInfo(L"%ls::RegCodesHandleData|Reget Code list", m_szName);
  if (!ReloadRows()) return;
  // The cache is keyed by row number. After a rebuild the same number can mean another security,
  // so old cells must go before the grid is told to read again.
  m_mapRowCache.clear();
  FireDataChanged(0, 0);
}

void GridModelFlowFeedBase::RegMarketStatusHandleData(const data_center::structs::RegMarketStatus_ans& ans,
                                                        const data_center::structs::RegMarketStatus_req&,
                                                        const data_center::structs::ResultMsg& result) {
  fw::log::LogInfo(L"%ls::RegMarketStatusHandleData|flag:%d", m_szName, result.code);
  if (result.code != 0) return;
  // One refresh covers the whole answer: if it carries both type 0 and type 1, the return after
  // the first match avoids a second redraw. The rows themselves stay.
  for (const auto& [type, status] : ans.vTypeStatus) {
    (void)status;
    fw::log::LogInfo(L"%ls::RegMarketStatusHandleData|eType:%d", m_szName, type);
    if (type == 0 || type == 1) {
      m_mapRowCache.clear();
      FireDataChanged(0, 0);
      return;
    }
  }
}

bool GridModelFlowFeedBase::NotTraded(const Quote& q) {
  return q.dNowPrice <= 0.00001;
}

// With 3-day and today's net buys of 60 and 20, and even-index sums of 300 and 100, the result is
// 80 / 400 = 0.2, shown as 20.00%. A missing net buy passes the test on the ratios but still gives
// 0, through NDayNetBuy.
double GridModelFlowFeedBase::NDayQuotient(const Quote& q, int days, bool all_flows) {
  const HqFlowBlock& period = PeriodSet(q, days);
  if (Missing(period.dTotalPercent) || Missing(q.mfFlow.dTotalPercent)) return 0;
  const double divisor = FlowSum(period, all_flows) + FlowSum(q.mfFlow, all_flows);
  if (divisor == 0) return 0;
  return NDayNetBuy(q, days) / divisor;
}

// A 3-day total of 5,000,000 and -2,000,000 today give 3,000,000. If today's is missing the result
// is 0, not 5,000,000, so 0 stands for both "no figure" and a true zero.
double GridModelFlowFeedBase::NDayNetBuy(const Quote& q, int days) {
  const double period = PeriodSet(q, days).dFlowTotal;
  const double today = q.mfFlow.dFlowTotal;
  if (Missing(period) || Missing(today)) return 0;
  return period + today;
}

// The base class builds the cell first; for the flow columns only text and colour are then
// replaced, so its other settings survive. Keep the id test the same as in GetSortValue, or a
// column would show one figure and sort by another.
GridCellData GridModelMoneyFlowBoard::CreateDataCache(const HQGridRow& row, const Quote& quote,
                                                      const Finance& finance, const CodeInfo& info, int id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, id);
  const bool long_period = id == 10 || id == 11 || id == 14 || id == 15;
  if (!(id == 7 || id == 12 || (id >= 9 && id <= 15)) || (long_period && !HasLongPeriods())) return cell;
  const bool not_traded = NotTraded(quote);
  auto dash = [&cell] {
    cell.text = L"---";
    cell.textColor = kDim;
  };
  const double today = quote.mfFlow.dFlowTotal;
  // Comes before the figures are looked at: a security without a price shows dashes even if the
  // quote carries flow amounts.
  if (not_traded) {
    dash();
  } else if (id == 7) {
    if (Missing(today) || IsZeroDouble(today)) {
      dash();
    } else {
      cell.text = FormatNumberWithUnit(today);
      cell.textColor = FlowSign(today);
    }
  } else if (id == 12) {
    // This ratio is already in percent, unlike the N-day quotient below, which still needs the
    // factor 100.
    const double ratio = quote.mfFlow.dTotalPercent;
    if (Missing(ratio) || Missing(today) || IsZeroDouble(today)) {
      dash();
    } else {
      cell.text = FlowPercent(ratio);
      cell.textColor = FlowSign(ratio);
    }
  } else if (id >= 9 && id <= 11) {
    const double net = NDayNetBuy(quote, id == 9 ? 3 : id == 10 ? 5 : 10);
    if (IsZeroDouble(net)) {
      dash();
    } else {
      cell.text = FormatNumberWithUnit(net);
      cell.textColor = FlowSign(net);
    }
  } else {
    // Ids 13, 14 and 15 stand for 3, 5 and 10 days, as 9, 10 and 11 do for the net buy.
    const double ratio = BoardQuotient(quote, id == 13 ? 3 : id == 14 ? 5 : 10) * 100;
    if (IsZeroDouble(ratio)) {
      dash();
    } else {
      cell.text = FlowPercent(ratio);
      cell.textColor = FlowSign(ratio);
    }
  }
  return cell;
}

GridSortKey GridModelMoneyFlowBoard::GetSortValue(int row, int id) {
  const bool long_period = id == 10 || id == 11 || id == 14 || id == 15;
  if (!(id == 7 || id == 12 || (id >= 9 && id <= 15)) || (long_period && !HasLongPeriods()))
    return GridModelHQBase::GetSortValue(row, id);
  // Checked against the full list, not GetRowCount, so that rows beyond a board's display limit
  // are ranked too.
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return GridSortKey::Invalid();
  const HQGridRow& r = m_vecRows[static_cast<size_t>(row)];
  // Only the period sets the N-day helpers read are requested. The record is shared between calls,
  // so a failed read must reset it or the previous row's figures would be used for this one.
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockNumbers(r.shtMarket, r.sCode, m_sortQuote, NDayPeriods()))
    m_sortQuote.Reset();
  double v = 0;
  if (id == 7) {
    v = m_sortQuote.mfFlow.dFlowTotal;
  } else if (id == 12) {
    v = m_sortQuote.mfFlow.dTotalPercent;
  } else if (id >= 9 && id <= 11) {
    v = NDayNetBuy(m_sortQuote, id == 9 ? 3 : id == 10 ? 5 : 10);
  } else {
    v = BoardQuotient(m_sortQuote, id == 13 ? 3 : id == 14 ? 5 : 10);
  }
  // A missing figure of today makes the key invalid, while a missing N-day figure arrives here as
  // 0 and sorts as zero.
  return GridSortKey::Double(v, m_sortQuote.depth.shtTradeStatus != kSuspended && !Missing(v));
}

// ---- the two boards ----

GridModelZJPM::GridModelZJPM() : GridModelMoneyFlowBoard(L"GridModelZJPM") {}

GridModelZJPM::~GridModelZJPM() {
  StopGetData();
  fw::log::LogInfo(L"GridModelZJPM::~GridModelZJPM|~GridModelZJPM()");
}

std::vector<GridColumnDef> GridModelZJPM::Columns() const {
  return {BoardColumn(0, L"", L"代码", 90, 0x24),
          BoardColumn(1, L"", L"名称", 90, 0x24),
          BoardColumn(2, L"HS03-ZAF", L"涨幅", 85, 0x26),
          BoardColumn(3, L"HS03-ZXJ", L"最新", 85, 0x26),
          BoardColumn(7, L"HS03-ZLJM", L"主力净买", 110, 0x26),
          BoardColumn(12, L"", L"主力净买占比", 130, 0x26),
          BoardColumn(9, L"HS03-ZLJM3D", L"3日主力净买", 110, 0x26),
          BoardColumn(13, L"", L"3日主力净买占比", 150, 0x26),
          BoardColumn(10, L"HS03-ZLJM5D", L"5日主力净买", 110, 0x26),
          BoardColumn(14, L"", L"5日主力净买占比", 150, 0x26),
          BoardColumn(11, L"HS03-ZLJM10D", L"10日主力净买", 130, 0x26),
          BoardColumn(15, L"HS03-ZLZB10D", L"10日主力净买占比", 150, 0x26)};
}

// The divisor takes amounts 0, 2, 4 and 6, where GridModelZJXG takes all eight. The two boards can
// therefore show different ratios for one security: a net buy of 80 is 20% of 400 but 10% of 800.
double GridModelZJPM::BoardQuotient(const Quote& quote, int days) const {
  return GridModelFlowFeedBase::NDayQuotient(quote, days, false);
}

GridModelZJXG::GridModelZJXG() : GridModelMoneyFlowBoard(L"GridModelZJXG") {}

GridModelZJXG::~GridModelZJXG() {
  StopGetData();
  fw::log::LogInfo(L"GridModelZJXG::~GridModelZJXG|~GridModelZJXG()");
}

// Limits what the grid shows while m_vecRows keeps everything: 3000 rows give 50, 12 rows give 12.
int GridModelZJXG::GetRowCount() {
  return std::min(static_cast<int>(m_vecRows.size()), kMaxRows);
}

// Ids 10, 11, 14 and 15 are left out, in step with HasLongPeriods; adding one here means changing
// that too.
std::vector<GridColumnDef> GridModelZJXG::Columns() const {
  return {BoardColumn(0, L"", L"代码", 0, 0x24),           BoardColumn(1, L"", L"名称", 0, 0x24),
          BoardColumn(7, L"HS03-ZLJM", L"主力净买", 0, 0x26), BoardColumn(12, L"HS03-ZLZB", L"主力净买占比", 0, 0x26),
          BoardColumn(9, L"HS03-ZLJM3D", L"3日主力净买", 0, 0x26),
          BoardColumn(13, L"HS03-ZLZB3D", L"3日主力净买占比", 0, 0x26),
          BoardColumn(2, L"HS03-ZAF", L"涨幅", 0, 0x26),     BoardColumn(3, L"HS03-ZXJ", L"最新", 0, 0x26),
          BoardColumn(4, L"HS03-ZD", L"涨跌", 0, 0x26),      BoardColumn(19, L"HS03-ZS", L"涨速", 0, 0x26),
          BoardColumn(5, L"HS03-CJL", L"成交量", 0, 0x26),   BoardColumn(6, L"HS03-CJE", L"成交额", 0, 0x26),
          BoardColumn(16, L"HS03-HSL", L"换手率", 0, 0x26)};
}

double GridModelZJXG::BoardQuotient(const Quote& quote, int days) const {
  return GridModelFlowFeedBase::NDayQuotient(quote, days, true);
}
