/*
 * Builds two grids whose rows are blocks of market 8. In the first, SetData picks at most one
 * leading stock per block; cells and sort keys look that leader up by block code and read its
 * quote from the store, so the leader stays fixed while its figures move. In the second, SetStock
 * keeps a stock and RefreshBlocks turns the blocks listing it into rows. Both let the base make a
 * cell first and then overwrite the columns they own. Instances of the second share one logged
 * market status, bound to a single thread.
 */
#include "ui/grid_models/tool_pages/block_models.h"

#include <cstdio>

#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/threading/thread_checker.h"
#include "src/logmgr/fw_log.h"

namespace {

using data_center::structs::kInvalidDouble;
using data_web_signal::LeadingBlockItem;

constexpr int16_t kBlkMarket = 8;
constexpr int kBlkNameColumn = 117;
constexpr int kBlkHotColumn = 118;
constexpr int kBlkChangeColumn = 119;
constexpr int kBlkLeaderNameColumn = 120;
constexpr int kBlkLeaderCodeColumn = 121;
constexpr int kBlkLastColumn = 3;
constexpr int kBlkRatioColumn = 2;

bool BlkMissing(double v) { return v == kInvalidDouble; }
bool BlkSuspended(const GridModelHQBase::Quote& quote) { return quote.depth.shtTradeStatus == 9; }
// A price under 0.00001 counts as no price, zero and negatives included, and so does the invalid
// marker; 0.01 counts as a price.
bool BlkNoPrice(const GridModelHQBase::Quote& quote) { return quote.dNowPrice < 1e-5 || BlkMissing(quote.dNowPrice); }

// The caller chooses the colour of an unchanged price: grey for a percent, light for the leader's
// last price.
COLORREF BlkChangeColour(double change, COLORREF zero) {
  return change > 0 ? hq_colors::kRed : change < 0 ? hq_colors::kGreen : zero;
}

void BlkDash(GridCellData& cell) {
  cell.text = L"---";
  cell.textColor = hq_colors::kGrey;
}

// A change percent as the block columns write it: two decimals, no "-0.00", "+" when rising.
void BlkChangeRatioCell(GridCellData& cell, const GridModelHQBase::Quote& quote) {
  if (BlkNoPrice(quote) || BlkMissing(quote.dChangePercent) || BlkSuspended(quote)) return BlkDash(cell);
  wchar_t text[64];
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f%%", quote.dChangePercent);
  cell.text = text;
  // Works on the printed text because rounding is what makes the zero: -0.004 is below zero as a
  // number but prints as "-0.00%".
  StripLeadingMinusZero(cell.text);
  // Sign and colour follow the absolute change, not the rounded percent: a change of 0.01 with a
  // percent of 0.001 shows "+0.00%" in red.
  if (quote.dChange > 0) cell.text = L"+" + cell.text;
  cell.textColor = BlkChangeColour(quote.dChange, hq_colors::kGrey);
}

// Returns a copy of the quote as the store has it at the moment of the call. The outcome of the
// lookup is not passed on, so callers judge the quote by its fields.
GridModelHQBase::Quote BlkStoredQuote(int16_t market, const std::string& code) {
  GridModelHQBase::Quote quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  return quote;
}

}  // namespace

// ---- Leading blocks ----

GridModelLeadingBlock::GridModelLeadingBlock() {
  fw::log::LogInfo(L"GridModelLeadingBlock::GridModelLeadingBlock|***GridModelLeadingBlock():%p",
                   static_cast<void*>(this));
  // From here answers reach the base's handler, even before SetData has given the model any rows.
  m_fullMarket.TakeEveryAnswer();
  fw::log::LogInfo(L"GridModelLeadingBlock::GridModelLeadingBlock|connect GetType2StockSimpleSignal:%p",
                   static_cast<void*>(this));
}

GridModelLeadingBlock::~GridModelLeadingBlock() {
  // Released in the body, ahead of member destruction, so delivery has ended when the next line
  // logs the disconnect.
  m_fullMarket.Release();
  fw::log::LogInfo(L"GridModelLeadingBlock::~GridModelLeadingBlock|disconnect GetType2StockSimpleSignal:%p",
                   static_cast<void*>(this));
  fw::log::LogInfo(L"GridModelLeadingBlock::~GridModelLeadingBlock|***~GridModelLeadingBlock():%p",
                   static_cast<void*>(this));
}

// Everything is rebuilt from empty: a block absent from the new list loses its item and its
// leader, and an empty list leaves the columns without rows.
void GridModelLeadingBlock::SetData(const std::vector<LeadingBlockItem>& items) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapBlockItems.Clear();
  m_mapBlockLeaders.clear();
  for (int id : {kBlkNameColumn, kBlkHotColumn, kBlkChangeColumn, kBlkLeaderNameColumn, kBlkLeaderCodeColumn,
                 kBlkLastColumn, kBlkRatioColumn})
    m_vecColumns.push_back(CopyGridColumn(id, L""));
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  for (const LeadingBlockItem& item : items) {
    // The item is filed under market 8 and the block code, the same pair FindBlockItem looks up;
    // changing one side alone would make lookups miss.
    m_mapBlockItems.AddRow(m_vecRows, kBlkMarket, item.blockCode, item);
    std::vector<HQGridRow> members;
    store->GetBlockStockInfos(item.blockCode, members);
    // A member without a circulating value (no quote yet) cannot lead: naming it would be a
    // guess. The first of equal values leads.
    const HQGridRow* leader = nullptr;
    double largest = 0;
    for (const HQGridRow& member : members) {
      const double value = BlkStoredQuote(member.shtMarket, member.sCode).dCirculateValue;
      // The test on leader lets the first present value in even when it is 0, which could not beat
      // the starting maximum. With members invalid, 0, 8, 8 the first is skipped, the 0 leads, the
      // first 8 replaces it and the second 8 fails the comparison.
      if (BlkMissing(value) || (leader && value <= largest)) continue;
      leader = &member;
      largest = value;
    }
    // Copied out as values because leader points into members, which dies with this pass of the
    // loop. Without a leader no entry is made, and that absence is what FindBlockLeader reports as
    // false.
    if (leader) m_mapBlockLeaders[item.blockCode] = {leader->shtMarket, leader->sCode, leader->sName};
  }
}

LeadingBlockItem GridModelLeadingBlock::FindBlockItem(const std::string& block_code) const {
  return m_mapBlockItems.Find(kBlkMarket, block_code);
}

// On false the output is left as it was, so the result has to be tested before leader is read.
bool GridModelLeadingBlock::FindBlockLeader(const std::string& block_code, BlockLeader& leader) const {
  auto it = m_mapBlockLeaders.find(block_code);
  if (it == m_mapBlockLeaders.end()) return false;
  leader = it->second;
  return true;
}

GridCellData GridModelLeadingBlock::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                    const CodeInfo& info, int column_id) {
  // The quote passed in belongs to the block, so it serves the block's own change column; the
  // leader's price and percent need a second quote from the store.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  BlockLeader leader;
  const bool led = FindBlockLeader(row.sCode, leader);
  switch (column_id) {
    case kBlkNameColumn:
      cell.text = AnsiToWide(row.sName);
      cell.textColor = grid_models::kFigureText;
      break;
    case kBlkHotColumn:
      cell.text = std::to_wstring(FindBlockItem(row.sCode).blockHotValue);
      cell.textColor = grid_models::kFigureText;
      break;
    case kBlkChangeColumn:
      BlkChangeRatioCell(cell, quote);
      break;
    case kBlkLeaderNameColumn:
    case kBlkLeaderCodeColumn:
      if (!led) {
        BlkDash(cell);
        break;
      }
      cell.text = AnsiToWide(column_id == kBlkLeaderNameColumn ? leader.name : leader.code);
      cell.textColor = column_id == kBlkLeaderNameColumn ? hq_colors::kYellow : grid_models::kFigureText;
      break;
    case kBlkLastColumn: {
      if (!led) {
        BlkDash(cell);
        break;
      }
      const Quote lead = BlkStoredQuote(leader.market, leader.code);
      // The price test comes before the suspension test, so a suspended leader reaches its
      // previous close only if it also has a price. With a price of 12.40 and a previous close of
      // 12.50 it shows a grey "12.50"; with a price of 0 it shows the dash.
      if (BlkNoPrice(lead)) {
        BlkDash(cell);
      } else if (BlkSuspended(lead)) {
        if (BlkMissing(lead.dPreClose)) {
          BlkDash(cell);
        } else {
          cell.text = FormatDecimal(2, lead.dPreClose);
          cell.textColor = hq_colors::kGrey;
        }
      } else {
        cell.text = FormatDecimal(2, lead.dNowPrice);
        cell.textColor = BlkChangeColour(lead.dChange, hq_colors::kLight);
      }
      cell.bgColor = 0;  // no flash: the base's flash was the block's own tick
      break;
    }
    case kBlkRatioColumn:
      if (!led) {
        BlkDash(cell);
        break;
      }
      // A suspended leader gets a dash here, even where the price column shows its previous close.
      BlkChangeRatioCell(cell, BlkStoredQuote(leader.market, leader.code));
      break;
    default:
      break;
  }
  return cell;
}

GridSortKey GridModelLeadingBlock::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  // Checked before m_vecRows is indexed; a row out of range keeps the base's key.
  if (row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& block = m_vecRows[static_cast<size_t>(row)];
  BlockLeader leader;
  const bool led = FindBlockLeader(block.sCode, leader);
  switch (column_id) {
    case kBlkNameColumn:
      return GridSortKey::Text(block.sName, !block.sName.empty());
    case kBlkHotColumn:
      return GridSortKey::Int(FindBlockItem(block.sCode).blockHotValue);
    case kBlkChangeColumn: {
      // Sorting hands over only a row index, so the block's own quote has to be fetched here,
      // unlike in CreateDataCache.
      const Quote quote = BlkStoredQuote(block.shtMarket, block.sCode);
      return GridSortKey::Double(quote.dChangePercent, !BlkMissing(quote.dChangePercent));
    }
    // A block without a leader shows "---" in the leader's columns and sorts after the others.
    case kBlkLeaderNameColumn:
    case kBlkLeaderCodeColumn:
      if (!led) return GridSortKey::Invalid();
      return GridSortKey::Text(column_id == kBlkLeaderNameColumn ? leader.name : leader.code);
    case kBlkLastColumn:
    case kBlkRatioColumn: {
      if (!led) return GridSortKey::Invalid();
      const Quote lead = BlkStoredQuote(leader.market, leader.code);
      const double v = column_id == kBlkLastColumn ? lead.dNowPrice : lead.dChangePercent;
      // A leader without a price sorts as invalid in both columns, even if its percent is present.
      return GridSortKey::Double(v, !BlkNoPrice(lead) && !BlkMissing(v));
    }
    default:
      return key;
  }
}

// ---- Blocks of a stock ----

namespace {

constexpr int kBlkKindColumn = 200;
constexpr int32_t kBlkAllBlocksType = 30;
constexpr int32_t kBlkNotYetOpen = 2;

// The market status last logged by any blocks-of-a-stock model: UI thread only, as the models.
struct GgbkLoggedStatus {
  // Detached so that the checker binds to the thread of the first check rather than to the
  // constructing one.
  GgbkLoggedStatus() { checker.DetachFromThread(); }
  int status = 0;
  platform::ThreadChecker checker;
};

GgbkLoggedStatus& LoggedStatus() {
  // Allocated once and not freed, so no destructor runs at process exit and models destroyed late
  // can still use it. The static makes only the creation thread-safe; the field itself has no
  // lock, hence the thread check on every access.
  static GgbkLoggedStatus* const logged = new GgbkLoggedStatus;
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(logged->checker);
  return *logged;
}

}  // namespace

// The callback captures this, so the feed must be stopped before the object goes; the destructor
// does that through StopGetData.
GridModelGGBK::GridModelGGBK()
    : feed_({kBlkAllBlocksType}, [this](const grid_models::FullMarketFeed::Answer& answer,
                                 const grid_models::FullMarketFeed::Request& request,
                                 const data_center::structs::ResultMsg& result) {
        RegType2StockSimpleHandleData(answer, request, result);
      }) {}

GridModelGGBK::~GridModelGGBK() {
  StopGetData();
  fw::log::LogInfo(L"GridModelGGBK::~GridModelGGBK|~GridModelGGBK():%p", static_cast<void*>(this));
}

int GridModelGGBK::LoggedMarketStatus() { return LoggedStatus().status; }

void GridModelGGBK::ResetLoggedMarketStatusForTesting() {
  LoggedStatus().status = 0;
  // Detaching has to come last: LoggedStatus checks the thread, so another call after it would
  // bind the checker again.
  LoggedStatus().checker.DetachFromThread();
}

void GridModelGGBK::SetStock(short market, const std::wstring& code) {
  m_vecColumns.clear();
  for (int id : {1, 0, 2, kBlkKindColumn}) m_vecColumns.push_back(CopyGridColumn(id, L""));
  m_nMarket = market;
  m_strCode = code;
  // Must follow the two assignments, which RefreshBlocks reads. Rows are built but not refreshed
  // here, unlike after a reload of the block files.
  RefreshBlocks();
}

void GridModelGGBK::RefreshBlocks() {
  data_center::BlockFileData& blocks = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> of_stock;
  std::vector<data_center::BlockInfo> records;
  // Two lookups: the first gives the blocks listing the stock, of which only the codes are used,
  // and the second gives the records the rows are made from. If the first fails or finds nothing,
  // records stays empty.
  if (blocks.GetBlocksByCode(m_nMarket, WideToAnsi(m_strCode), of_stock) && !of_stock.empty()) {
    std::vector<std::string> codes;
    codes.reserve(of_stock.size());
    for (const data_center::BlockInfo& block : of_stock) codes.push_back(block.code);
    blocks.GetBlksByBlkCodes(codes, records);
  }
  // Cleared even when nothing was found, so a stock without blocks gives an empty grid instead of
  // the rows of the stock before.
  m_vecRows.clear();
  for (const data_center::BlockInfo& block : records) m_vecRows.push_back({kBlkMarket, block.code, block.name, 0});
}

void GridModelGGBK::OnBlockFilesReloaded(const data_center::structs::ResultMsg&) {
  RefreshBlocks();
  RefreshData();
}

void GridModelGGBK::StartGetData() {
  // A repeated start would start the feed again and replace the live subscription; the flag makes
  // it do nothing.
  if (m_bGettingData) return;
  m_bGettingData = true;
  feed_.Start();
  // The base's member pointer is virtual, so answers land in the override of this class, which
  // logs and then passes them to the base.
  members_.emplace(ui_data::DeliverTo<data_center::answers::Block2Stock>(
                       static_cast<GridModelHQBase*>(this), &GridModelHQBase::RegType2Block2StockeHandleData),
                   nullptr);
  members_->TakeEveryAnswer();
}

void GridModelGGBK::StopGetData() {
  if (!m_bGettingData) return;
  m_bGettingData = false;
  members_.reset();
  feed_.Stop();
}

void GridModelGGBK::RegType2Block2StockeHandleData(const data_center::structs::RegBlock2Stock_ans& ans,
                                                   const data_center::structs::RegBlock2Stock_req& req,
                                                   const data_center::structs::ResultMsg& result) {
  fw::log::LogInfo(L"GridModelGGBK::RegType2Block2StockeHandleData|Block data Enter");
  GridModelHQBase::RegType2Block2StockeHandleData(ans, req, result);
}

GridCellData GridModelGGBK::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  // Starts at 0, so a lookup that leaves it alone counts as status 0.
  int32_t status = 0;
  data_center::CPTDBEngine::GetInstance()->GetMarketStatus(row.shtMarket, row.sCode, status);
  GgbkLoggedStatus& logged = LoggedStatus();
  // Written only on a change, since this runs for every cell made: statuses 2, 2, 0 after the
  // initial 0 log a 2 and then a 0, and a first status of 0 logs nothing.
  if (status != logged.status) {
    fw::log::LogInfo(L"GridModelGGBK::CreateDataCachemarketstatus:%d", status);
    logged.status = status;
  }
  // Before the opening the dash replaces the change the base has already written; the other base
  // columns keep their text.
  if (column_id == 2 && status == kBlkNotYetOpen) {
    cell.text = L"---";
    cell.textColor = hq_colors::kDim;
  } else if (column_id == kBlkKindColumn) {
    // The row does not carry the kind, so it is read from the block files by block code whenever
    // the cell is made.
    cell.text = BlockCategoryDisplayName(data_center::CPTDBEngine::GetInstance()->Blocks().GetBlockType(row.sCode));
    cell.textColor = hq_colors::kLight;
  }
  return cell;
}
