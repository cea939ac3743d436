/*
 * Lists the stocks of a top-trader list, joining each listed item with its live quote. SetData
 * stores the items and columns; StartGetData and StopGetData switch the full-market feed that
 * brings quote updates. A row is built once by BuildRowCache, which reads the store's records and
 * has CreateRowCell make a cell for each column, and it is then kept in m_mapRowCache.
 * GetSortValue does not use those cells: it takes its keys from the items and, for change and
 * price, from the store.
 */
#include "ui/grid_models/grid_model_zxsb.h"

#include <cstdio>

#include "base/tables/grid_column_table.h"
#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid_models/record_cells.h"
#include "ui/grid_models/stock_block_text.h"

namespace {

using namespace hq_colors;

constexpr double kZxsbNoValue = data_center::structs::kInvalidDouble;
// Amounts below this count as none, which also keeps a turnover of almost zero from being used as
// a divisor.
constexpr double kZxsbTiny = 0.00001;
constexpr COLORREF kIndustryText = RGB(224, 224, 224);
// The six-frame strip of seat-type icons and the gap after each icon.
constexpr const wchar_t* kSeatIconImage = L"panel_layout/res/lhpxw.png";
constexpr int kSeatIconFrames = 6;
constexpr int kSeatIconGap = 2;

GridColumnDef ZxsbColumn(int id, int width, const wchar_t* title) {
  GridColumnDef def = CopyGridColumn(id, L"");
  def.width = width;
  def.title = title;
  return def;
}

// Gives the item the row form that the base class's cell and sort functions expect.
HQGridRow RowOf(const OnListStockItem& item) {
  HQGridRow row;
  row.shtMarket = static_cast<int16_t>(item.market);
  row.sCode = item.code;
  row.sName = item.name;
  return row;
}

// Returns 0 for an unknown key. In the rank table no known type has 0, so it means no weight; in
// the icon table 0 is also the frame of the first type.
int Lookup(const std::map<std::string, int>& table, const std::string& key) {
  auto it = table.find(key);
  return it == table.end() ? 0 : it->second;
}

}  // namespace

GridModelZxsb::GridModelZxsb()
    : m_feed({0, 2}, [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                            const data_center::structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); }) {
  // The position in LhbSeatTypeNames decides both values: the first name gets rank 6 and frame 0,
  // the last rank 1 and frame 5. Reordering the names changes the sorting and requires the frames
  // of the icon strip to be in the same order.
  for (int i = 0; i < 6; ++i) {
    m_mapSeatTypeRank[LhbSeatTypeNames[i]] = 6 - i;
    m_mapSeatTypeIcon[LhbSeatTypeNames[i]] = i;
  }
  fw::log::LogInfo(L"GridModelZxsb::GridModelZxsb|this:%p", static_cast<void*>(this));
}

GridModelZxsb::~GridModelZxsb() {
  StopGetData();
  fw::log::LogInfo(L"GridModelZxsb::~GridModelZxsb|this:%p", static_cast<void*>(this));
}

int GridModelZxsb::SetData(const std::vector<OnListStockItem>& items) {
  m_vecColumns = {ZxsbColumn(0, 90, L"代码"),      ZxsbColumn(1, 90, L"名称"),      ZxsbColumn(88, 400, L"上榜类型"),
                  ZxsbColumn(2, 85, L"涨幅"),      ZxsbColumn(3, 85, L"最新"),      ZxsbColumn(89, 110, L"上榜买比"),
                  ZxsbColumn(90, 90, L"买入席位"), ZxsbColumn(91, 90, L"卖出席位"), ZxsbColumn(6, 110, L"成交额"),
                  ZxsbColumn(37, 90, L"买入"),     ZxsbColumn(38, 90, L"卖出"),     ZxsbColumn(92, 210, L"行业分类")};
  // The columns have already been replaced at this point; items and cached cells stay as they
  // were.
  if (items.empty()) return 0;
  m_vecItems = items;
  // The cache is keyed by row number, and the numbers now stand for other items.
  m_mapRowCache.clear();
  return 1;
}

void GridModelZxsb::StartGetData() {
  if (m_bGettingData) return;
  fw::log::LogInfo(L"GridModelZxsb::StartGetData|***GridModelHSHQ GetType2StockSimpleSignal connect:%p",
                   static_cast<void*>(this));
  m_feed.Start();
  // Means started, not connected: the feed registers by itself once the link is up.
  m_bGettingData = true;
}

void GridModelZxsb::StopGetData() {
  // Makes a second stop harmless, so the destructor can call this whether or not the page already
  // has.
  if (!m_bGettingData) return;
  fw::log::LogInfo(L"GridModelZxsb::StopGetData|***GridModelHSHQ GetType2StockSimpleSignal disconnect:%p",
                   static_cast<void*>(this));
  m_feed.Stop();
  m_bGettingData = false;
}

std::shared_ptr<void> GridModelZxsb::GetRowUserData(int row) {
  const OnListStockItem* item = ItemAt(row);
  if (!item) return nullptr;
  return HuShenLHB::MakeStockRowIndex(item->market, item->code, item->name, item->waveType);
}

void GridModelZxsb::BuildRowCache(int row) {
  // A row already in the cache is not built again, so a new quote shows only after the row's entry
  // has been removed.
  if (row < 0 || row >= GetRowCount() || m_mapRowCache.count(row)) return;
  const OnListStockItem item = m_vecItems[static_cast<size_t>(row)];
  // The records are read once for the row and shared by all its columns, so its cells are built
  // from the same quote.
  Quote quote;
  Finance finance;
  CodeInfo info;
  const data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // A stock the store does not know keeps the default records: "---" in the live columns.
  store->GetCurrStockData(static_cast<int16_t>(item.market), item.code, quote);
  store->GetCWData(static_cast<int16_t>(item.market), item.code, finance);
  store->GetMarketCodeInfo(static_cast<int16_t>(item.market), item.code, info);
  std::vector<GridCellData> cells;
  cells.reserve(m_vecColumns.size());
  // Cells are stored in column order: position i belongs to m_vecColumns[i]. Changing the columns
  // therefore requires clearing the cache.
  for (const GridColumnDef& column : m_vecColumns) cells.push_back(CreateRowCell(item, quote, finance, info, column.id));
  m_mapRowCache[row] = std::move(cells);
}

GridCellData GridModelZxsb::CreateRecordCell(const OnListStockItem& item, int column_id) {
  return CreateRowCell(item, Quote(), Finance(), CodeInfo(), column_id);
}

GridCellData GridModelZxsb::CreateRowCell(const OnListStockItem& item, const Quote& quote, const Finance& finance,
                                          const CodeInfo& info, int id) {
  // The base's cell comes first. Ids without a case below, such as code, name, change and price,
  // keep it as it is.
  GridCellData cell = CreateDataCache(RowOf(item), quote, finance, info, id);
  // Negative amounts fall below the limit too and show dashes in |dash_colour|.
  auto amount = [&cell](double v, COLORREF colour, COLORREF dash_colour) {
    cell.text = v < kZxsbTiny ? L"---" : FormatNumberWithUnit(v);
    cell.textColor = v < kZxsbTiny ? dash_colour : colour;
  };
  switch (id) {
    case 6: amount(item.tradeMoney, kYellow, kGrey); break;
    case 37: amount(item.buyAllMoney, kRed, kGrey); break;
    case 38: amount(item.sellAllMoney, kGreen, kGrey); break;
    case 88:
      cell.text = AnsiToWide(item.waveName);
      cell.textColor = kCyan;
      break;
    case 89:
      // Without a turnover the share has no meaning (it would read "inf%").
      if (item.tradeMoney <= kZxsbTiny) {
        cell.text = L"---";
        cell.textColor = kGrey;
      } else {
        // A buy amount of 30 million on a turnover of 200 million gives 15.00%. With nothing
        // bought the share is 0.00%, not dashes.
        const double share = item.buyAllMoney > 0 ? 100 * item.buyAllMoney / item.tradeMoney : 0;
        cell.text = grid_models::FixedText(L"%.2f%%", share);
        cell.textColor = kCyan;
      }
      break;
    case 90:
    case 91:
      cell.text = SeatIconMarkup(id == 90 ? item.seatTypeList : item.sellSeatTypeList);
      // Has the cell's text treated as markup; without it the icon codes would appear as plain
      // text.
      cell.isHtml = true;
      cell.textColor = kDim;
      break;
    case 92:
      cell.text = GetStockIndustryText(static_cast<int16_t>(item.market), item.code);
      cell.textColor = kIndustryText;
      break;
    case 94:
    case 95:
      cell.text = L"---";
      cell.textColor = kDim;
      break;
    default:
      break;
  }
  return cell;
}

// Adds up the ranks, counting repeated types each time: one first-ranked and one last-ranked seat
// give 6 + 1 = 7, the same as seven last-ranked seats. An empty list scores 0.
int GridModelZxsb::SeatTypeScore(const std::vector<std::string>& seat_types) const {
  int score = 0;
  for (const std::string& type : seat_types) score += Lookup(m_mapSeatTypeRank, type);
  return score;
}

std::wstring GridModelZxsb::SeatIconMarkup(const std::vector<std::string>& seat_types) const {
  std::wstring markup;
  for (const std::string& type : seat_types) {
    // One entry needs 39 characters with the present image path and single-digit numbers. Check
    // the size when the path grows.
    wchar_t buffer[96];
    const int n = std::swprintf(buffer, 96, L"{i %ls %d %d}{x %d}", kSeatIconImage, kSeatIconFrames,
                                Lookup(m_mapSeatTypeIcon, type), kSeatIconGap);
    // swprintf returns a negative number when the text does not fit, so an entry is left out whole
    // and never added cut off.
    if (n > 0) markup.append(buffer, static_cast<size_t>(n));
  }
  return markup;
}

GridSortKey GridModelZxsb::GetSortValue(int row, int id) {
  const OnListStockItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  // The missing-value marker becomes an invalid key, so that it is not sorted as if it were a real
  // number.
  auto number = [](double v) { return GridSortKey::Double(v, v != kZxsbNoValue); };
  switch (id) {
    case 0: return GridSortKey::Text(item->code);
    case 1: return GridSortKey::Text(item->name);
    case 2:
    case 3: {
      Quote quote;
      // Reads the current quote and not the cached cell, so the order can reflect a newer price
      // than the one drawn. Without a quote the key is invalid.
      if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(item->market), item->code,
                                                                      quote))
        return GridSortKey::Double(kZxsbNoValue, false);
      return QuoteSortKey(RowOf(*item), quote, Finance(), id);
    }
    case 6: return number(item->tradeMoney);
    case 37: return number(item->buyAllMoney);
    case 38: return number(item->sellAllMoney);
    case 88: return GridSortKey::Text(item->waveName);
    case 89: return number(item->sellAllMoney > 0 ? item->buyAllMoney / item->sellAllMoney : kZxsbNoValue);
    // Sorts by the summed weight of the seats, not by the number of icons: one first-ranked seat
    // (6) outweighs five last-ranked ones (5).
    case 90: return GridSortKey::Double(SeatTypeScore(item->seatTypeList));
    case 91: return GridSortKey::Double(SeatTypeScore(item->sellSeatTypeList));
    // The industry text is wide and is converted to the narrow form used by the other text keys.
    // It is looked up again for each key, as it is not part of the item.
    case 92: return GridSortKey::Text(WideToAnsi(GetStockIndustryText(static_cast<int16_t>(item->market), item->code)));
    default: return GridSortKey::Invalid();
  }
}
