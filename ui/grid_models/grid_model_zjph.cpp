/*
 * Ranks stocks by main-force money flow, either from lists handed in by the page or from live
 * quotes. SetData picks the columns for the day type and then the mode: list mode copies the items
 * into rows and m_mapItems, live mode loads candidates from the store and sorts them. In live mode
 * each full-market answer ranks the same candidates again before the base class handles it, and
 * ReloadRows fetches the candidates anew. CreateDataCache takes the flow figures from the stored
 * item or from the live quote, depending on the mode.
 */
#include "ui/grid_models/grid_model_zjph.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/tables/grid_column_table.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"

namespace {

using namespace hq_colors;
// Marks a figure the store does not have. It is compared exactly, so test for it before doing
// arithmetic on a value.
constexpr double kRankMissing = data_center::structs::kInvalidDouble;

GridColumnDef RankColumn(int id, int width, UINT format, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.format = format;
  def.title = title;
  return def;
}

COLORREF RankSign(double v) { return grid_models::SignColour(v, kDim); }

std::wstring RankPercent(double v) { return grid_models::FixedText(L"%.2f%%", v); }

// The day type's period in days (0 for today's figures), -1 for an unknown day type.
int DaysOf(int day_type) {
  switch (day_type) {
    case 0: return 0;
    case 2: return 3;
    case 3: return 5;
    default: return -1;
  }
}

}  // namespace

GridModelZJPH::GridModelZJPH() : GridModelFlowFeedBase(L"GridModelZJPH") {
  // The live ranking follows every full-market answer, whichever model registered the types.
  full_market_.TakeEveryAnswer();
}

GridModelZJPH::~GridModelZJPH() {
  StopGetData();
  fw::log::LogInfo(L"GridModelZJPH::~GridModelZJPH|~GridModelZJPH()");
}

void GridModelZJPH::SetData(int day_type, bool live_ranking, std::map<int, std::vector<FundRankItem>>& day_lists) {
  // Column ids carry the meaning in CreateDataCache: 8 to 10 are net-buy amounts and 12 to 14
  // ratios, each for one, three and five days. A new day type needs its ids there, in DaysOf and
  // in this switch.
  m_vecColumns = {RankColumn(0, 90, 0x24, L"代码"), RankColumn(1, 90, 0x24, L"名称")};
  switch (day_type) {
    case 0:
      m_vecColumns.push_back(RankColumn(12, 140, 0x26, L"1日主力净买占比"));
      m_vecColumns.push_back(RankColumn(8, 120, 0x26, L"1日主力净买"));
      break;
    case 2:
      m_vecColumns.push_back(RankColumn(13, 140, 0x26, L"3日主力净买占比"));
      m_vecColumns.push_back(RankColumn(9, 120, 0x26, L"3日主力净买"));
      break;
    case 3:
      m_vecColumns.push_back(RankColumn(14, 140, 0x26, L"5日主力净买占比"));
      m_vecColumns.push_back(RankColumn(10, 120, 0x26, L"5日主力净买"));
      break;
    default:
      // Leaves before the mode, day type and rows are touched, so those of the previous call stay.
      return;
  }
  m_vecColumns.push_back(RankColumn(3, 100, 0x26, L"最新"));
  m_vecColumns.push_back(RankColumn(2, 100, 0x26, L"涨幅"));
  m_nDayType = day_type;
  m_bLiveRanking = live_ranking;
  m_vecCandidates.clear();
  m_mapRowCache.clear();
  // Live mode ends here: |day_lists| is not read and m_mapItems is left as it was.
  if (m_bLiveRanking) {
    LoadCandidates();
    RankByMoneyFlow();
    return;
  }
  m_vecRows.clear();
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // operator[] adds an empty list for a missing day type, which is why the parameter cannot be
  // const.
  for (const FundRankItem& item : day_lists[day_type]) {
    CodeInfo info;
    // A security unknown to the store gets no row, though its item is still kept below. The row's
    // name comes from the store, not from the list.
    if (store->GetMarketCodeInfo(item.market, item.code, info)) {
      HQGridRow row;
      row.shtMarket = item.market;
      row.sCode = item.code;
      row.sName = info.sName;
      m_vecRows.push_back(std::move(row));
    }
    // A security listed twice gives two rows but one entry, so both rows show the later item's
    // figures.
    m_mapItems[data_center::ToSecurityID(item.code, item.market)] = item;
  }
}

void GridModelZJPH::LoadCandidates() {
  m_vecCandidates.clear();
  data_center::CPTDBEngine::GetInstance()->GetStockUpInfoByType({1, 0}, {2, 4, 9, 10, 7}, m_vecCandidates);
}

void GridModelZJPH::RankByMoneyFlow() {
  const int days = DaysOf(m_nDayType);
  if (days < 0) return;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Pairs of ranking figure and index into m_vecCandidates, so the sort moves small pairs and not
  // whole rows.
  std::vector<std::pair<double, size_t>> valued;
  Quote quote;
  for (size_t i = 0; i < m_vecCandidates.size(); ++i) {
    const HQGridRow& c = m_vecCandidates[i];
    // Stocks without a quote or not traded are left out of the ranking, not placed last.
    if (!store->GetCurrStockNumbers(c.shtMarket, c.sCode, quote, NDayPeriods()) || NotTraded(quote)) continue;
    if (days == 0) {
      if (quote.mfFlow.dTotalPercent == kRankMissing) continue;
      valued.emplace_back(quote.mfFlow.dTotalPercent, i);
      continue;
    }
    // Slot 1 holds the three-day period and slot 2 the five-day one.
    const auto& set = quote.mfPeriods[days == 3 ? 1 : 2];
    if (set.dTotalPercent == kRankMissing || quote.mfFlow.dTotalPercent == kRankMissing) continue;
    // The quotient is a fraction and becomes a percentage here, as in columns 13 and 14: 0.05
    // ranks as 5. The one-day figure above is used unscaled.
    valued.emplace_back(NDayQuotient(quote, days, true) * 100, i);
  }
  // Largest first. std::sort is not stable, so stocks with equal figures may come out in any
  // order.
  std::sort(valued.begin(), valued.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  m_vecRows.clear();
  // With fewer valued stocks than kLiveRows, all of them become rows: 30 give 30.
  for (size_t i = 0; i < valued.size() && i < static_cast<size_t>(kLiveRows); ++i)
    m_vecRows.push_back(m_vecCandidates[valued[i].second]);
}

void GridModelZJPH::RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                                  const data_center::structs::RegType2StockSimple_req& req,
                                                  const data_center::structs::ResultMsg& result) {
  // The new order must be in place before the base class handles the answer, so that it works on
  // the rows now shown.
  if (m_bLiveRanking) RankByMoneyFlow();
  GridModelHQBase::RegType2StockSimpleHandleData(ans, req, result);
}

bool GridModelZJPH::ReloadRows() {
  // List mode keeps the page's order and reports that nothing was reloaded.
  if (!m_bLiveRanking) return false;
  LoadCandidates();
  RankByMoneyFlow();
  return true;
}

// The pointer leads into m_mapItems. A later SetData may overwrite the item behind it, so do not
// keep it across calls.
const FundRankItem* GridModelZJPH::FindRankItem(const HQGridRow& row) const {
  auto it = m_mapItems.find(data_center::ToSecurityID(row.sCode, row.shtMarket));
  return it == m_mapItems.end() ? nullptr : &it->second;
}

const FundRankItem* GridModelZJPH::FindRankItem(int row) const {
  if (row < 0 || row >= static_cast<int>(m_vecRows.size())) return nullptr;
  return FindRankItem(m_vecRows[static_cast<size_t>(row)]);
}

GridCellData GridModelZJPH::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, id);
  const bool amount = id >= 8 && id <= 10;
  const bool ratio = id >= 12 && id <= 14;
  if (!amount && !ratio) return cell;
  if (!m_bLiveRanking) {
    const FundRankItem* item = FindRankItem(row);
    // A row without an item shows the figure 0, so its ratio reads 0.00%.
    const double v = item ? (amount ? item->netBuy : item->ratio) : 0;
    cell.text = amount ? FormatNumberWithUnit(v) : RankPercent(v);
    cell.textColor = RankSign(v);
    return cell;
  }
  double v = kRankMissing;
  if (id == 8) v = quote.mfFlow.dFlowTotal;
  if (id == 9 || id == 10) v = NDayNetBuy(quote, id == 9 ? 3 : 5);
  if (id == 12) v = quote.mfFlow.dTotalPercent;
  if (id == 13 || id == 14) v = NDayQuotient(quote, id == 13 ? 3 : 5, true) * 100;
  // Here a zero counts as no figure and shows dashes, unlike in list mode, where 0 is printed as a
  // number.
  if (NotTraded(quote) || v == kRankMissing || IsZeroDouble(v)) {
    cell.text = L"---";
    cell.textColor = kDim;
  } else {
    cell.text = amount ? FormatNumberWithUnit(v) : RankPercent(v);
    cell.textColor = RankSign(v);
  }
  return cell;
}
