/*
 * Shows a fixed list of market indexes as grid rows and keeps their quotes live. SetType fills the
 * rows and the key set, and StartGetData then copies the rows into the feed's request, so SetType
 * has to come first. Answers return through RegStockHqHandleData, which drops those naming none of
 * the keys and passes the others to RowsChangedFor. When a cell is built, the base class draws it
 * and CreateDataCache replaces it with dashes if the market status says the figure does not exist
 * yet.
 */
#include "ui/grid_models/grid_model_zhishu.h"

#include <atomic>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace zhishu_model {

namespace structs = data_center::structs;

constexpr COLORREF kDim = RGB(188, 191, 196);
constexpr int32_t kBeforeOpen = 2;
constexpr int32_t kCallAuction = 3;
// The feed's request: quote kind 0 with request kind 2 (the price and the call auction).
constexpr int32_t kQuoteKind = 0;
constexpr int32_t kRequestKind = 2;

struct IndexRow {
  int16_t market;
  const char* code;
  const wchar_t* name;
};

// The order here is the row order on screen. Market 1 marks the Shanghai entries and 0 the
// Shenzhen ones; market and code together identify an index.
constexpr IndexRow kIndexes[] = {
    {1, "000001", L"上证指数"}, {1, "000009", L"上证380"},  {1, "000010", L"上证180"},  {1, "000016", L"上证50"},
    {1, "000132", L"上证100"},  {1, "000133", L"上证150"},  {1, "000300", L"沪深300"},  {1, "000903", L"中证100"},
    {1, "000905", L"中证500"},  {1, "000906", L"中证800"},  {1, "000680", L"科创综指"}, {1, "000688", L"科创50"},
    {0, "399001", L"深证成指"}, {0, "399002", L"深成指R"},  {0, "399004", L"深证100R"}, {0, "399005", L"中小100"},
    {0, "399006", L"创业板指"}, {0, "399007", L"深证300"},  {0, "399008", L"中小300"},  {0, "399100", L"新指数"},
    {0, "399106", L"深证综指"}, {0, "399550", L"央视50"},
};

// Column id and width (0: the table's).
constexpr int kColumns[][2] = {{0, 0},   {1, 0},   {2, 0},   {3, 110}, {4, 0},  {18, 0}, {29, 110}, {30, 110},
                               {31, 110}, {28, 110}, {43, 0}, {44, 0},  {45, 0}, {5, 0},  {6, 0}};

// Shared by all instances, and it starts at 0, so a first status of 0 is not logged.
std::atomic<int32_t> g_last_logged_status{0};

// Works on a copy of the base's cell: text and colours are replaced, and whatever else the base
// set stays.
GridCellData Dimmed(GridCellData cell) {
  cell.text = L"---";
  cell.textColor = kDim;
  cell.bgColor = 0;
  return cell;
}

}  // namespace zhishu_model


GridModelZhishu::GridModelZhishu()
    : feed_([this](const grid_models::StockHqFeed::Answer& a, const grid_models::StockHqFeed::Request& r,
                   const data_center::structs::ResultMsg& m) { RegStockHqHandleData(a, r, m); }) {
  fw::log::LogInfo(L"GridModelZhishu::GridModelZhishu|this:%p", static_cast<void*>(this));
}

GridModelZhishu::~GridModelZhishu() { StopGetData(); }

int32_t GridModelZhishu::LastLoggedStatus() { return zhishu_model::g_last_logged_status.load(); }
void GridModelZhishu::ResetLastLoggedStatusForTesting() { zhishu_model::g_last_logged_status = 0; }

// Ignores its argument. Rows, keys and columns are cleared before they are filled, so a repeated
// call rebuilds the same list instead of doubling it.
void GridModelZhishu::SetType(int) {
  m_vecColumns.clear();
  for (const auto& c : zhishu_model::kColumns) {
    GridColumnDef def = CopyGridColumn(c[0], L"");
    // A width of 0 keeps the copied definition's width: column 3 becomes 110 wide, column 0 stays
    // as the table has it.
    if (c[1] > 0) def.width = c[1];
    m_vecColumns.push_back(std::move(def));
  }
  m_vecRows.clear();
  keys_.clear();
  for (const zhishu_model::IndexRow& index : zhishu_model::kIndexes) {
    m_vecRows.push_back({index.market, index.code, WideToAnsi(index.name), 0});
    keys_.emplace(index.market, index.code);
  }
  // Cached cells belong to the old rows and columns and must not outlive them.
  m_mapRowCache.clear();
}

// The flag says the feed is started; the feed itself registers when the link is up (now or
// when it comes), so a model started while disconnected goes live on the connect.
void GridModelZhishu::StartGetData() {
  fw::log::LogInfo(L"GridModelZhishu::StartGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  if (m_bGettingData) return;
  // The request is a snapshot of the rows at this moment. With no rows the feed would register
  // nothing, yet the flag below would still be set and turn later starts into no-ops until a stop.
  std::vector<data_center::structs::StkInfo> stocks;
  for (const HQGridRow& row : m_vecRows) stocks.push_back({row.shtMarket, row.sCode});
  feed_.Start(std::move(stocks), zhishu_model::kQuoteKind, zhishu_model::kRequestKind);
  m_bGettingData = true;
}

void GridModelZhishu::StopGetData() {
  fw::log::LogInfo(L"GridModelZhishu::StopGetData|Enter, m_bGettingData:%d", m_bGettingData ? 1 : 0);
  if (!m_bGettingData) return;
  feed_.Stop();
  m_bGettingData = false;
}

void GridModelZhishu::RegStockHqHandleData(const data_center::structs::RegStockHq_ans& ans, const data_center::structs::RegStockHq_req&,
                                           const data_center::structs::ResultMsg& result) {
  if (result.code != 0) return;
  bool ours = false;
  for (const data_center::structs::HStockHq& quote : ans) {
    // Market and code are compared as a pair, because codes repeat across markets: a quote for {0,
    // "000001"} is a Shenzhen security and does not match the index {1, "000001"}.
    if (keys_.count({quote.shtMarket, quote.sCode}) != 0) {
      ours = true;
      break;
    }
  }
  // The hub carries every requester's answers: another page's stocks refresh nothing here.
  if (!ours) return;
  // Counts answers, not quotes: one answer naming five of the rows adds 1.
  ++refreshes_;
  RowsChangedFor(ans);
}

GridCellData GridModelZhishu::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                              const CodeInfo& info, int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  int32_t status = 0;
  // A failed lookup counts as status 0, which is neither of the masked states, so the base's cell
  // is shown unchanged.
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketStatus(row.shtMarket, row.sCode, status)) status = 0;
  // exchange stores the new status and returns the previous one, so only a change is logged:
  // statuses 2, 2, 3 write two lines, not three.
  if (zhishu_model::g_last_logged_status.exchange(status) != status) {
    fw::log::LogInfo(L"GridModelZhishu::CreateDataCachemarketstatus:%d", status);
  }
  switch (column_id) {
    case 2:
    case 4:
      // The test is on the code alone: at status 2 row 000001 keeps its figures, while 399001 and
      // also 000300 show dashes.
      if (status == zhishu_model::kBeforeOpen && row.sCode != "000001") return zhishu_model::Dimmed(cell);
      break;
    case 18:
    case 29:
    case 30:
    case 31:
      if (status == zhishu_model::kBeforeOpen || status == zhishu_model::kCallAuction) return zhishu_model::Dimmed(cell);
      break;
    default:
      break;
  }
  return cell;
}
