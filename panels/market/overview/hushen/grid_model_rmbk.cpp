/*
 * Lists market sectors as grid rows taken from the block files and fills them from the
 * whole-market sector quotes. SetParam stores the kind and codes and builds the rows; StartGetData
 * and StopGetData only switch the feed, so rows exist with or without quotes. Answers come from
 * the feed through RegType2StockSimpleHandleData, and CreateDataCache turns a row's quote into
 * cell text. A reload of the block files builds the rows again from the stored kind and codes.
 */
#include "panels/market/overview/hushen/grid_model_rmbk.h"

#include <cmath>
#include <iterator>

#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/quote_list_rules.h"

namespace structs = data_center::structs;

namespace {

// The change and the counts sort by the sector keys; price and change amount by the stock
// keys, which read the same fields.
constexpr grid_models::ListColumn kRmbkColumns[] = {
    {0, 90, L""},          {1, 90, L""},           {2, 85, L"HS04-ZDF"},  {3, 85, L"HS02-ZXJ"},
    {4, 85, L"HS02-ZDE"},  {19, 85, L"HS04-ZS"},   {43, 85, L"HS04-SZJS"}, {44, 85, L"HS04-XDJS"},
    {45, 85, L"HS04-PPJS"}, {5, 110, L"HS04-CJL"}, {6, 110, L"HS04-CJE"},
};

// The figures that mean nothing before a sector's first trade.
bool BlankedBeforeTrade(int column_id) {
  // These are column ids, not display positions: 19 stands sixth in kRmbkColumns. Ids 3 and 4 are
  // left out, so price and change amount keep the base model's text even before a trade.
  switch (column_id) {
    case 2: case 5: case 6: case 7: case 12: case 16: case 19: case 41: case 42:
    case 43: case 44: case 45: case 55: case 56: case 57: case 58:
      return true;
    default:
      return false;
  }
}

// The same four block groups that kinds 1 to 4 list singly, here in the order kind 0 asks for
// them.
const char* const kAllKinds[] = {"HYBK", "CONCEPT", "DYBK", "FGBK"};

}  // namespace

// The feed's callback captures this, so the model must not go away while the feed is running.
GridModelRMBK::GridModelRMBK()
    : feed_({kSectorQuotes}, [this](const grid_models::FullMarketFeed::Answer& a,
                                    const grid_models::FullMarketFeed::Request& r,
                                    const structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); }) {}

// Stops a feed still running while all members are alive; after an earlier StopGetData the call
// does nothing.
GridModelRMBK::~GridModelRMBK() {
  StopGetData();
  fw::log::LogInfo(L"GridModelRMBK::~GridModelRMBK|~GridModelRMBK():%p", static_cast<void*>(this));
}

std::vector<GridColumnDef> GridModelRMBK::SectorColumns() {
  return grid_models::ListColumns(kRmbkColumns, std::size(kRmbkColumns));
}

// kind_ must be set before BuildBlockRows, which reads it to choose the sectors. A running feed is
// left as it is.
void GridModelRMBK::SetParam(int kind, const std::vector<std::string>& codes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_vecColumns = SectorColumns();
  kind_ = kind;
  codes_ = codes;
  BuildBlockRows(codes_);
}

// codes matters for kind 6 only. A kind outside the switch, such as 5, finds nothing and so
// empties the list.
void GridModelRMBK::BuildBlockRows(const std::vector<std::string>& codes) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  data_center::BlockFileData& blocks = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> found;
  switch (kind_) {
    case 0: blocks.GetBlksByBigBlockCodes(std::vector<std::string>(std::begin(kAllKinds), std::end(kAllKinds)), found); break;
    case 1: blocks.GetBlks("HYBK", found); break;
    case 2: blocks.GetBlks("CONCEPT", found); break;
    case 3: blocks.GetBlks("DYBK", found); break;
    case 4: blocks.GetBlks("FGBK", found); break;
    case kListedSectors: blocks.GetBlksByBlkCodes(codes, found); break;
    default: break;
  }
  // The cache goes together with the rows, so nothing cached for an old row can show in a new one.
  m_vecRows.clear();
  m_mapRowCache.clear();
  m_vecRows.reserve(found.size());
  for (const data_center::BlockInfo& block : found) {
    HQGridRow row;
    row.shtMarket = kSectorMarket;
    row.sCode = block.code;
    row.sName = block.name;
    m_vecRows.push_back(std::move(row));
  }
}

// The flag pairs each feed start with one stop, so repeated calls to either method do no harm.
void GridModelRMBK::StartGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (m_bGettingData) return;
  feed_.Start();
  m_bGettingData = true;
}

void GridModelRMBK::StopGetData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_bGettingData) return;
  feed_.Stop();
  m_bGettingData = false;
}

void GridModelRMBK::RegType2StockSimpleHandleData(const structs::RegType2StockSimple_ans& ans,
                                                  const structs::RegType2StockSimple_req& req,
                                                  const structs::ResultMsg& result) {
  // The market is checked on the request, so an answer to a request for another market is dropped
  // whole.
  if (req.market != kSectorMarket) return;
  grid_models::TakeFullMarketAnswer(*this, ans, result);
}

void GridModelRMBK::RegType2Block2StockeHandleData(const structs::RegBlock2Stock_ans& ans,
                                                   const structs::RegBlock2Stock_req& req,
                                                   const structs::ResultMsg& result) {
  fw::log::LogInfo(L"GridModelRMBK::RegType2Block2StockeHandleData|Block data Enter");
  GridModelHQBase::RegType2Block2StockeHandleData(ans, req, result);
}

bool GridModelRMBK::Untraded(const Quote& quote) {
  // Prices and amounts are floating point and compared with a tolerance; the volume must be
  // exactly 0. All three must hold: a price of 12.5 with volume 0 counts as traded.
  return std::fabs(quote.dNowPrice) < 0.000001 && quote.lVolume == 0 && std::fabs(quote.dAmount) < 0.000001;
}

GridCellData GridModelRMBK::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                            const CodeInfo& info, int column_id) {
  // The base model builds the cell first and only text and colour are replaced, so the other cell
  // fields stay as the base set them.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  if (BlankedBeforeTrade(column_id) && Untraded(quote)) {
    cell.text = L"---";
    cell.textColor = hq_colors::kDim;
  }
  return cell;
}

void GridModelRMBK::OnBlockFileUpdated(const structs::ResultMsg&) {
  // Before any SetParam the kind is 0, so a reload then lists all sectors. The refresh comes after
  // the rebuild so that the grid shows the new rows.
  BuildBlockRows(codes_);
  RefreshData();
}
