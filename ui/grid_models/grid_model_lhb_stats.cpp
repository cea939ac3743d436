/*
 * Builds the statistics grids for seats and for stocks, with one set of helpers turning period
 * counts, rates and strength texts into cells and sort keys. The seat grid reads its records
 * directly by row and, when given a server total, leaves sorting to the server. The stock grid
 * instead keeps security rows that the base class fills with quotes, and looks up the matching
 * statistics record by market and code for its own columns. In both, SetData sets the columns and
 * the period that later cells and keys depend on.
 */
#include "ui/grid_models/grid_model_lhb_stats.h"

#include "base/tables/grid_column_table.h"
#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"

namespace {

using namespace hq_colors;
using grid_models::FixedText;

// Marks a statistic that has no value; a sort key built from it is flagged invalid.
constexpr double kStatNoValue = data_center::structs::kInvalidDouble;

// Strength texts in the reply's code page: 实力雄厚, 实力中等, 实力较弱.
const char* const kStrengthNames[3] = {"\xCA\xB5\xC1\xA6\xD0\xDB\xBA\xF1", "\xCA\xB5\xC1\xA6\xD6\xD0\xB5\xC8",
                                       "\xCA\xB5\xC1\xA6\xBD\xCF\xC8\xF5"};
// Runs parallel to kStrengthNames: the same index must mean the same strength in both.
constexpr COLORREF kStrengthColours[3] = {RGB(234, 40, 39), RGB(255, 141, 39), RGB(87, 180, 245)};
// By seat-type number (龙头席位 ... 普通席位).
constexpr COLORREF kSeatTypeColours[6] = {RGB(242, 78, 54),  RGB(72, 131, 241), RGB(175, 50, 157),
                                          RGB(249, 152, 61), RGB(60, 202, 225), RGB(72, 85, 98)};

// The reply keys of the seat columns by header index: the server sorts by them.
const wchar_t* const kBranchSortKeys[14] = {
    L"seatType",        L"branchName",       L"onlistCount",      L"strengthType",    L"successRateNext",
    L"successRateDay3", L"successRateDay5",  L"successRateDay10", L"successRateDay20", L"pricechgAvgNext",
    L"pricechgAvgDay3", L"pricechgAvgDay5",  L"pricechgAvgDay10", L"pricechgAvgDay20"};

GridColumnDef StatColumn(int id, int width, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.title = title;
  return def;
}

// The statistics columns both models share, from 次日成功率 on.
void AppendRateColumns(std::vector<GridColumnDef>& columns) {
  // Ids 101 to 110 must stay contiguous and in this order, because RateOf turns an id into an
  // array index and the seat grid's sort keys go by column position.
  const struct {
    int id, width;
    const wchar_t* title;
  } rates[] = {{101, 110, L"次日成功率"},   {102, 90, L"3日成功率"},    {103, 90, L"5日成功率"},
               {104, 90, L"10日成功率"},    {105, 90, L"20日成功率"},   {106, 110, L"次日平均涨幅"},
               {107, 100, L"3日平均涨幅"},  {108, 100, L"5日平均涨幅"}, {109, 110, L"10日平均涨幅"},
               {110, 110, L"20日平均涨幅"}};
  for (const auto& r : rates) columns.push_back(StatColumn(r.id, r.width, r.title));
}

// Takes a fraction, not a percentage: 0.0534 becomes "5.34%".
std::wstring PercentOf(double fraction) { return FixedText(L"%.2f%%", fraction * 100); }

// The five success rates and five average changes of a record, by column id 101 to 110.
template <class Record>
double RateOf(const Record& r, int id) {
  // The order must follow the column ids: id 101 reads the first entry, id 106 the sixth,
  // pricechgAvgNext.
  const double values[10] = {r.successRateNext, r.successRateDay3,  r.successRateDay5, r.successRateDay10,
                             r.successRateDay20, r.pricechgAvgNext, r.pricechgAvgDay3, r.pricechgAvgDay5,
                             r.pricechgAvgDay10, r.pricechgAvgDay20};
  // There is no range check, so callers must test for 101 to 110 first; another id would read
  // outside the array.
  return values[id - 101];
}

// The listing count of a period; |known| false for a period outside 1 to 4.
template <class Record>
int PeriodCount(const Record& r, int period, bool* known) {
  *known = true;
  switch (period) {
    case 1: return r.onlistCountWeek;
    case 2: return r.onlistCountMonth;
    case 3: return r.onlistCountMonth3;
    case 4: return r.onlistCountYear;
    default: *known = false; return 0;
  }
}

// Gives 3, 2 and 1 from strongest to weakest and 0 for an unknown text, so sorting follows
// strength instead of the alphabet.
int StrengthRank(const std::string& strength) {
  for (int i = 0; i < 3; ++i)
    if (strength == kStrengthNames[i]) return 3 - i;
  return 0;
}

// Compares the raw reply bytes, so it must be given the text before conversion to wide characters.
COLORREF StrengthColour(const std::string& strength) {
  for (int i = 0; i < 3; ++i)
    if (strength == kStrengthNames[i]) return kStrengthColours[i];
  return kDim;
}

COLORREF SeatTypeColour(const std::string& seat_type) {
  // The number indexes the colour table directly, so it must stay below 6; a negative one means
  // the type is unknown and gets the dim colour.
  const int32_t n = LhbSeatTypeNumber(seat_type);
  return n < 0 ? kDim : kSeatTypeColours[n];
}

}  // namespace

// Fills the single onlistCount, which the paged grid shows. The counts per week, month, three
// months and year are not set here, so a converted item suits paged mode rather than file mode.
HeroBranchStatItem HeroBranchStatFromWeb(const data_web_signal::LhbHeroBranch& web) {
  HeroBranchStatItem item;
  item.id = web.id;
  item.branchCode = web.branchCode;
  item.branchName = web.branchName;
  item.onlistCount = web.onlistCount;
  item.pricechgAvgNext = web.pricechgAvgNext;
  item.pricechgAvgDay3 = web.pricechgAvgDay3;
  item.pricechgAvgDay5 = web.pricechgAvgDay5;
  item.pricechgAvgDay10 = web.pricechgAvgDay10;
  item.pricechgAvgDay20 = web.pricechgAvgDay20;
  item.seatType = web.seatType;
  item.strengthType = web.strengthType;
  item.successRateNext = web.successRateNext;
  item.successRateDay3 = web.successRateDay3;
  item.successRateDay5 = web.successRateDay5;
  item.successRateDay10 = web.successRateDay10;
  item.successRateDay20 = web.successRateDay20;
  return item;
}

// ---- GridModelBranchSeat ----

GridModelBranchSeat::GridModelBranchSeat() {
  fw::log::LogInfo(L"GridModelBranchSeat::GridModelBranchSeat|this:%p", static_cast<void*>(this));
}

GridModelBranchSeat::~GridModelBranchSeat() {
  fw::log::LogInfo(L"GridModelBranchSeat::~GridModelBranchSeat|this:%p", static_cast<void*>(this));
}

void GridModelBranchSeat::SetData(const std::vector<HeroBranchStatItem>& items, int period, int total_count) {
  // These four columns plus the ten rate columns must match kBranchSortKeys position by position;
  // inserting or moving one without the other would make a header click ask for the wrong sort.
  m_vecColumns = {StatColumn(113, 90, L"席位类型"), StatColumn(112, 500, L"营业部名称"),
                  StatColumn(97, 90, L"上榜次数"), StatColumn(114, 90, L"资金实力")};
  AppendRateColumns(m_vecColumns);
  // An empty list leaves the old items in place, yet the period and total below still change, so
  // the mode can switch with the same items.
  if (!items.empty()) m_vecItems = items;
  m_nPeriod = period;
  m_nTotalCount = total_count;
  // Count cells depend on the period and the mode, so the cache is stale even when the items were
  // kept.
  m_mapRowCache.clear();
}

// A row number is a position in the loaded items, so pages must be appended in server order. The
// server's total is left as it was.
int GridModelBranchSeat::AppendData(const std::vector<HeroBranchStatItem>& items) {
  if (items.empty()) return 0;
  m_vecItems.insert(m_vecItems.end(), items.begin(), items.end());
  RefreshData();
  return static_cast<int>(m_vecItems.size());
}

// The total stays, so a paged grid keeps its full row count, with no cells, until items are loaded
// again.
void GridModelBranchSeat::ClearData() {
  m_vecItems.clear();
  RefreshData();
}

// With a total of 120 and 20 items loaded the grid has 120 rows, and rows 20 to 119 have no cells
// yet. Code that indexes the items must check against their size, not this count.
int GridModelBranchSeat::GetRowCount() {
  return m_nTotalCount > 0 ? m_nTotalCount : static_cast<int>(m_vecItems.size());
}

int GridModelBranchSeat::GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                                     COLORREF& background, UINT& format, bool& rich) {
  // Rows of pages not loaded yet have no cells.
  if (row >= static_cast<int>(m_vecItems.size())) return -1;
  return GridModelHQBase::GetCellData(row, column, selected, text, text_color, background, format, rich);
}

std::shared_ptr<void> GridModelBranchSeat::GetRowUserData(int row) {
  const HeroBranchStatItem* item = ItemAt(row);
  if (!item) return nullptr;
  auto index = std::make_shared<HuShenLHB::GridLHBBranchSeatRowIndex>();
  index->id = item->id;
  index->branchCode = item->branchCode;
  return index;
}

int GridModelBranchSeat::Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection) {
  if (paged()) return 0;  // the server sorts: OnSortChanged tells the page
  return RecordGridModel::Sort(column, ascending, current_row, multi_selection);
}

// Takes the header position, not the column id, and clears the visible rows even when the position
// has no key.
bool GridModelBranchSeat::OnSortChanged(int column) {
  ClearVisibleRows();
  if (column < 0 || column >= 14) return false;
  const std::wstring key = kBranchSortKeys[column];
  // The event passes a pointer to a local string, so a handler must copy the key during the call
  // and must not write through the pointer.
  sortKeyEvent(const_cast<std::wstring*>(&key));
  return true;
}

GridCellData GridModelBranchSeat::CreateRecordCell(const HeroBranchStatItem& item, int id) {
  GridCellData cell;
  cell.format = CopyGridColumn(id, L"").format;
  if (id >= 101 && id <= 105) {
    const double rate = RateOf(item, id);
    // Rates of zero or below read "0.00%"; 0.625 reads "62.50%".
    cell.text = rate > 0 ? PercentOf(rate) : L"0.00%";
    cell.textColor = kCyan;
  } else if (id >= 106 && id <= 110) {
    const double change = RateOf(item, id);
    cell.text = PercentOf(change);
    cell.textColor = grid_models::SignColour(change);
  } else if (id == 97) {
    bool known = true;
    // In paged mode the server already counted for the requested period, so the period number is
    // not consulted and the count is known.
    const int count = paged() ? item.onlistCount : PeriodCount(item, m_nPeriod, &known);
    cell.text = known ? std::to_wstring(count) : L"---";
    cell.textColor = kDim;
  } else if (id == 112) {
    cell.text = AnsiToWide(item.branchName);
    cell.textColor = kYellow;
  } else if (id == 113) {
    cell.text = AnsiToWide(item.seatType);
    cell.textColor = SeatTypeColour(item.seatType);
  } else if (id == 114) {
    cell.text = AnsiToWide(item.strengthType);
    cell.textColor = StrengthColour(item.strengthType);
  }
  return cell;
}

GridSortKey GridModelBranchSeat::GetSortValue(int row, int id) {
  const HeroBranchStatItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  if (id >= 101 && id <= 110) return GridSortKey::Double(RateOf(*item, id), RateOf(*item, id) != kStatNoValue);
  bool known = true;
  switch (id) {
    // A period outside 1 to 4 gives each row the key 0, so this column then expresses no order.
    case 97: return GridSortKey::Int(PeriodCount(*item, m_nPeriod, &known));
    case 112: return GridSortKey::Text(item->branchName, !item->branchName.empty());
    case 113: return GridSortKey::Text(item->seatType, !item->seatType.empty());
    case 114: return GridSortKey::Int(StrengthRank(item->strengthType));
    default: return GridSortKey::Invalid();
  }
}

// ---- GridModelStockSeat ----

GridModelStockSeat::GridModelStockSeat()
    : m_feed({0, 2}, [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                            const data_center::structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); }) {
  fw::log::LogInfo(L"GridModelStockSeat::GridModelStockSeat|this:%p", static_cast<void*>(this));
}

// The feed's callback captures this object, so the feed is stopped before members are destroyed.
// In a destructor the virtual call resolves to this class's own StopGetData.
GridModelStockSeat::~GridModelStockSeat() {
  StopGetData();
  fw::log::LogInfo(L"GridModelStockSeat::~GridModelStockSeat|this:%p", static_cast<void*>(this));
}

void GridModelStockSeat::SetData(const std::vector<HeroStockStatItem>& items, int period) {
  m_vecColumns = {StatColumn(0, 90, L"代码"),      StatColumn(1, 90, L"名称"),
                  StatColumn(2, 85, L"涨幅"),      StatColumn(3, 85, L"最新"),
                  StatColumn(97, 90, L"上榜次数"), StatColumn(99, 100, L"两连板概率")};
  AppendRateColumns(m_vecColumns);
  m_nPeriod = period;
  m_mapRowCache.clear();
  // An empty list still updates columns and period but keeps the earlier items and rows, which
  // must be replaced together because each row finds its figures through its item.
  if (items.empty()) return;
  m_vecItems = items;
  m_vecRows.clear();
  for (const HeroStockStatItem& item : items) {
    HQGridRow row;
    row.shtMarket = static_cast<int16_t>(item.market);
    row.sCode = item.stockCode;
    row.sName = item.stockName;
    m_vecRows.push_back(std::move(row));
  }
}

void GridModelStockSeat::StartGetData() {
  // A second start is ignored, so one stop is enough however often start was called.
  if (m_bGettingData) return;
  fw::log::LogInfo(L"GridModelStockSeat::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%p",
                   static_cast<void*>(this));
  m_feed.Start();
  m_bGettingData = true;
}

void GridModelStockSeat::StopGetData() {
  // Makes stopping harmless when never started, which lets the destructor call it unconditionally.
  if (!m_bGettingData) return;
  fw::log::LogInfo(L"GridModelStockSeat::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%p",
                   static_cast<void*>(this));
  m_feed.Stop();
  m_bGettingData = false;
}

// Joins by market and code instead of by position, so rows and items need not share an order. The
// market is narrowed just as SetData narrowed it, or large values would never match. With
// duplicates the first item wins. The search is linear and runs for each cell or key built.
const HeroStockStatItem* GridModelStockSeat::ItemOf(const HQGridRow& row) const {
  for (const HeroStockStatItem& item : m_vecItems)
    if (static_cast<int16_t>(item.market) == row.shtMarket && item.stockCode == row.sCode) return &item;
  return nullptr;
}

GridCellData GridModelStockSeat::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                 const CodeInfo& info, int id) {
  // The base class makes the cell first, so code, name and live quote columns keep its result;
  // statistics ids then overwrite text and colour.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, id);
  const HeroStockStatItem* item = ItemOf(row);
  if (!item) return cell;
  if (id == 97) {
    bool known = true;
    cell.text = std::to_wstring(PeriodCount(*item, m_nPeriod, &known));
    cell.textColor = kDim;
  } else if (id >= 98 && id <= 100) {
    // Id 98 reads the first entry, so the column with id 99 shows tradingLimitUp2.
    const double values[3] = {item->bsRatio, item->tradingLimitUp2, item->tradingLimitUp3};
    cell.text = PercentOf(values[id - 98]);
    cell.textColor = kDim;
  } else if (id >= 101 && id <= 105) {
    cell.text = PercentOf(RateOf(*item, id));
    cell.textColor = kCyan;
  } else if (id >= 106 && id <= 110) {
    cell.text = PercentOf(RateOf(*item, id));
    cell.textColor = grid_models::SignColour(RateOf(*item, id));
  }
  return cell;
}

GridSortKey GridModelStockSeat::GetSortValue(int row, int id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, id);
  // Guards the row access below. A row with no matching item is invalid too, even when sorting by
  // a quote column.
  if (row < 0 || row >= GetRowCount()) return GridSortKey::Invalid();
  const HeroStockStatItem* item = ItemOf(m_vecRows[static_cast<size_t>(row)]);
  if (!item) return GridSortKey::Invalid();
  bool known = true;
  if (id == 97) return GridSortKey::Int(PeriodCount(*item, m_nPeriod, &known));
  if (id >= 98 && id <= 100) {
    const double values[3] = {item->bsRatio, item->tradingLimitUp2, item->tradingLimitUp3};
    return GridSortKey::Double(values[id - 98], values[id - 98] != kStatNoValue);
  }
  if (id >= 101 && id <= 110) return GridSortKey::Double(RateOf(*item, id), RateOf(*item, id) != kStatNoValue);
  // Reached for ids without statistics, such as price or change, which sort by the base class's
  // key.
  return key;
}
