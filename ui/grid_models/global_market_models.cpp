/*
 * Serves the quote grids of six markets with one model class that is steered by constant tables.
 * SetType picks a category from the model's table, copies its columns and loads its rows from the
 * store; it has to run before StartGetData, which chooses the feed by the same category.
 * StartGetData opens a full-market or a block feed, or none, and answers come back through
 * callbacks bound to the model until StopGetData drops the feed. CreateDataCache lets the base
 * build each cell and then replaces those the table's flags claim.
 */
#include "ui/grid_models/global_market_models.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace global_market {

namespace structs = data_center::structs;
using namespace hq_colors;

namespace {

constexpr FeedKind kFull = FeedKind::kFull;
constexpr FeedKind kBlock = FeedKind::kBlock;
constexpr FeedKind kNone = FeedKind::kNone;

// The columns of the models that show the same set in every category.
const std::vector<GlobalColumn> kGangguColumns = {{0, 0},  {1, 160}, {2, 0},  {3, 0},  {4, 0},  {19, 0}, {5, 0},
                                                  {6, 0},  {18, 0},  {29, 0}, {30, 0}, {31, 0}, {28, 0}};
// Each pair is a column id and a width, in display order. Columns 29 to 31 are absent here, and
// the funds table accordingly leaves their cell flag off.
const std::vector<GlobalColumn> kJijinColumns = {{0, 0},  {1, 0},  {2, 0}, {3, 0},  {4, 0}, {19, 0},
                                                 {17, 0}, {5, 0},  {6, 0}, {16, 0}, {18, 0}};
const std::vector<GlobalColumn> kMeiguColumns = {{0, 0},  {1, 230}, {2, 0},    {3, 0},    {4, 0},    {5, 0},
                                                 {6, 0},  {18, 0},  {29, 110}, {30, 110}, {31, 110}, {28, 110}};
const std::vector<GlobalColumn> kWaihuiColumns = {{0, 0},  {1, 150}, {2, 0},  {3, 0},  {4, 0},  {18, 0},
                                                  {37, 0}, {38, 0},  {29, 0}, {30, 0}, {31, 0}, {28, 0}};
const std::vector<GlobalColumn> kHuangjinShanghai = {{0, 0},  {1, 130}, {2, 0},  {3, 0},  {4, 0},  {5, 0},
                                                     {6, 0},  {32, 0},  {33, 0}, {19, 0}, {18, 0}, {29, 0},
                                                     {30, 0}, {31, 0},  {28, 0}, {36, 0}, {34, 0}, {35, 0}};
// Columns 5, 32, 33 and 36 are missing from this list, so the gold table's overrides for them only
// show in the first category. Columns 34 and 35 are in both lists, which is why their cells must
// look at the category.
const std::vector<GlobalColumn> kHuangjinWorld = {{0, 0},  {1, 130}, {2, 0},  {3, 0},  {4, 0}, {29, 0},
                                                  {30, 0}, {31, 0},  {28, 0}, {34, 0}, {35, 0}};

// The codes whose open interest, its change and the previous settlement the gold grid hides.
bool WithoutSettlement(const std::string& code) { return code == "Au99.99" || code == "Au99.95"; }

// Takes the cell by value, so whatever else the base put in it survives; only the text and the two
// colours change.
GridCellData Hidden(GridCellData cell) {
  cell.text = L"---";
  cell.textColor = kDim;
  cell.bgColor = 0;
  return cell;
}

GridCellData Shown(GridCellData cell, std::wstring text, COLORREF colour) {
  cell.text = std::move(text);
  cell.textColor = colour;
  cell.bgColor = 0;
  return cell;
}

// Equal values give the neutral colour, as does a comparison with NaN, where both tests fail.
COLORREF Against(double v, double reference) {
  if (v > reference) return kRed;
  if (v < reference) return kGreen;
  return kDim;
}

// The cast cuts toward zero: 12.9 gives 12 and -0.6 gives 0. The value must fit in 64 bits; the
// longest result, 20 characters, fits the buffer.
std::wstring Whole(double v) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%" PRId64, static_cast<int64_t>(v));
  return buffer;
}

}  // namespace

// Built on the first call and kept until the program ends, which the models rely on because they
// hold a reference. It copies the column vectors above, so no static initialiser of another source
// file may call it before those are set up. The other table functions work the same way.
const GlobalModelTable& GangguTable() {
  static const GlobalModelTable table{L"GridModelGanggu",
                                    {{L"bk_ggzb", 2, "5004210006", 0, kFull, 2, 37},
                                     {L"bk_cyb", 2, "5004210007", 0, kFull, 2, 38},
                                     {L"bk_ahb", 2, "5004210004", 0, kBlock, 2, 0},
                                     {L"bk_hcg", 2, "5004210001", 0, kBlock, 2, 0},
                                     {L"bk_lcg", 2, "5004210002", 0, kBlock, 2, 0},
                                     {L"bk_gqg", 2, "5004210003", 0, kBlock, 2, 0}},
                                    kGangguColumns,
                                    {},
                                    kLastPriceCell | kShareVolumeCell,
                                    1,
                                    48,
                                    2};
  return table;
}

// The order of the categories matters beyond the buttons: the same index selects the entry of the
// per-category column lists, and CreateDataCache takes index 0 as the Shanghai list when it picks
// unit and currency. Move all three together.
const GlobalModelTable& HuangjinTable() {
  static const GlobalModelTable table{L"GridModelHuangjin",
                                    {{L"bk_shhj", 0, nullptr, 49, kFull, 49, 24},
                                     {L"bk_gjhj", 0, nullptr, 9, kFull, 9, 25}},
                                    {},
                                    {kHuangjinShanghai, kHuangjinWorld},
                                    kLastPriceCell | kShareVolumeCell | kSettlementPriceCells | kGoldCells,
                                    0,
                                    48,
                                    2};
  return table;
}

const GlobalModelTable& JijinTable() {
  // Category 7 lists the same block as category 2, fed by its block instead of its type.
  static const GlobalModelTable table{L"GridModelJijin",
                                    {{L"bk_hsjj", 10, "5004610001", 0, kFull, 0, 9},
                                     {L"bk_shjj", 10, "5004610002", 0, kFull, 0, 9100},
                                     {L"bk_szjj", 10, "5004610003", 0, kFull, 0, 9101},
                                     {L"bk_etf", 10, "5004620004", 0, kBlock, 0, 0},
                                     {L"bk_lof", 10, "5004620005", 0, kBlock, 0, 0},
                                     {L"bk_fjjj", 10, "5004620026", 0, kBlock, 0, 0},
                                     {L"bk_fbjj", 10, "5004620002", 0, kBlock, 0, 0},
                                     {L"bk_hbjj", 10, "5004610003", 0, kBlock, 0, 0}},
                                    kJijinColumns,
                                    {},
                                    kLastPriceCell,
                                    0,
                                    48,
                                    2};
  return table;
}

const GlobalModelTable& MeiguTable() {
  static const GlobalModelTable table{L"GridModelMeigu",
                                    {{L"bk_zmmg", 8, "5004310012", 0, kFull, 15, 50},
                                     {L"bk_zgg", 8, "5004310001", 0, kBlock, 15, 0}},
                                    kMeiguColumns,
                                    {},
                                    kLastPriceCell | kShareVolumeCell,
                                    0,
                                    48,
                                    2};
  return table;
}

const GlobalModelTable& QihuoTable() {
  static const GlobalModelTable table{L"GridModelQihuo",
                                    {{L"bk_zjs", 0, nullptr, 0, kNone, 0, 0},
                                     {L"bk_sqs", 0, nullptr, 0, kNone, 0, 0},
                                     {L"bk_dss", 0, nullptr, 0, kNone, 0, 0},
                                     {L"bk_zss", 0, nullptr, 0, kNone, 0, 0}},
                                    {},
                                    {},
                                    kLastPriceCell | kSettlementPriceCells,
                                    0,
                                    48,
                                    2};
  return table;
}

// The only table whose data kind and environment differ from 48 and 2. They take effect because
// both categories use block feeds; a full feed would ignore them.
const GlobalModelTable& WaihuiTable() {
  static const GlobalModelTable table{L"GridModelWaihui",
                                    {{L"bk_jbhl", 17, "5004910004", 0, kBlock, 39, 0},
                                     {L"bk_jchl", 17, "5004910005", 0, kBlock, 39, 0}},
                                    kWaihuiColumns,
                                    {},
                                    kLastPriceCell,
                                    0,
                                    15,
                                    0};
  return table;
}

// Keeps a reference, not a copy, so the table must outlive the model.
GlobalMarketModel::GlobalMarketModel(const GlobalModelTable& table) : table_(table) {
  fw::log::LogInfo(L"%ls::%ls|this:%p", table_.name, table_.name, static_cast<void*>(this));
}

// The feeds call back through a captured this, so they have to go before the model does. Inside a
// destructor the call resolves to this class's StopGetData, not to an override further down.
GlobalMarketModel::~GlobalMarketModel() { StopGetData(); }

// Returns null for an index outside the table, which callers take as a category with no rows and
// no feed. The negative test comes first because the cast would turn -1 into a huge index.
const GlobalCategory* GlobalMarketModel::category_row() const {
  if (category_ < 0 || static_cast<size_t>(category_) >= table_.categories.size()) return nullptr;
  return &table_.categories[static_cast<size_t>(category_)];
}

// Clears the columns but not m_vecRows. category_ starts at 0, so a model started without this
// call would open the first category's feed while having no columns or rows from here.
void GlobalMarketModel::SetType(int category) {
  category_ = category;
  m_vecColumns.clear();
  // A table with per-category lists ignores the shared one. Gold category 2 therefore gets no
  // columns, while Hong Kong category 9 still gets all 13 and merely ends up without rows.
  const std::vector<GlobalColumn>* columns = &table_.columns;
  if (!table_.columns_by_category.empty()) {
    // A model whose columns follow the category builds none for a category it lacks.
    columns = category >= 0 && static_cast<size_t>(category) < table_.columns_by_category.size()
                  ? &table_.columns_by_category[static_cast<size_t>(category)]
                  : nullptr;
  }
  if (columns) {
    for (const GlobalColumn& c : *columns) {
      // Works on its own copy, so a width set here stays with this model. {1, 160} widens column 1
      // to 160, and {2, 0} keeps the width that came with the copy.
      GridColumnDef def = CopyGridColumn(c.id, L"");
      if (c.width > 0) def.width = c.width;
      m_vecColumns.push_back(std::move(def));
    }
  }
  const GlobalCategory* cat = category_row();
  if (!cat) return;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // A block file wins over a market when both are given, and it needs a block name with it; the
  // gold categories have neither and fall through to their market.
  if (cat->block_file > 0 && cat->block) {
    store->GetBlockFileStockInfos(cat->block_file, cat->block, m_vecRows);
  } else if (cat->rows_market > 0) {
    store->GetMarketStocks({cat->rows_market}, m_vecRows);
  }
  // The row list has just changed, so nothing cached for the earlier rows may be reused.
  m_mapRowCache.clear();
}

// The flag says the feed is started, not that a registration went out: the feed records what
// the service took and registers the rest when the link comes up.
void GlobalMarketModel::StartGetData() {
  fw::log::LogInfo(L"%ls::StartGetData|Enter, m_bGettingData:%d", table_.name, m_bGettingData ? 1 : 0);
  // A second start must not replace a running feed. The flag goes up before the category is looked
  // up, so a model with no feed counts as started too and StopGetData can clear it.
  if (m_bGettingData) return;
  m_bGettingData = true;
  const GlobalCategory* cat = category_row();
  if (!cat) return;
  if (cat->feed == FeedKind::kFull) {
    structs::RegType2StockSimple_req fields;
    fields.market = cat->feed_market;
    fields.iCarried1 = 1;
    // Full requests use these constants; data_kind and environment of the table only reach block
    // requests.
    fields.eStockHqData = 48;
    fields.eStockDataEnv = 2;
    fields.iCarried3 = -1;
    fields.bCarried = table_.request_flag != 0;
    full_.emplace(fields, std::vector<int32_t>{cat->full_type},
                  [this](const grid_models::FullMarketFeed::Answer& a, const grid_models::FullMarketFeed::Request& r,
                         const structs::ResultMsg& m) { RegType2StockSimpleHandleData(a, r, m); });
    // Starting comes after emplace, so full_ already holds the feed if an answer arrives during
    // the call.
    full_->Start();
  } else if (cat->feed == FeedKind::kBlock) {
    structs::RegBlock2Stock_req blocks;
    blocks.market = cat->feed_market;
    // The code that selected the rows also names the block to register, so grid and feed cover the
    // same block. A kBlock category must therefore have a block name, as each one in the tables
    // does.
    blocks.vBlockCode = {cat->block};
    blocks.eStockHqData = table_.data_kind;
    blocks.eStockDataEnv = table_.environment;
    blocks.bCarried = table_.request_flag != 0;
    block_.emplace(std::move(blocks),
                   [this](const grid_models::BlockFeed::Answer& a, const grid_models::BlockFeed::Request& r,
                          const structs::ResultMsg& m) { RegType2Block2StockeHandleData(a, r, m); });
    block_->Start();
  }
}

void GlobalMarketModel::StopGetData() {
  fw::log::LogInfo(L"%ls::StopGetData|Enter, m_bGettingData:%d", table_.name, m_bGettingData ? 1 : 0);
  // Makes a repeated stop harmless, such as the destructor's after an explicit one.
  if (!m_bGettingData) return;
  m_bGettingData = false;
  // Each feed releases exactly what it recorded, once.
  full_.reset();
  // At most one of the two feeds exists; resetting an empty optional does nothing.
  block_.reset();
}

GridCellData GlobalMarketModel::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                                const CodeInfo& info, int column_id) {
  // The base's cell is the fallback: a column whose flag is off breaks out of the switch and
  // returns it unchanged.
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  const bool suspended = quote.depth.shtTradeStatus == 9;
  // Missing prices arrive as an exact marker value, so comparing doubles with == is right here. A
  // suspended security shows dashes even if a price is present.
  const auto gone = [&](double v) { return suspended || v == structs::kInvalidDouble; };
  // Read as signed whatever the platform's plain char is: a byte of 0xFF gives -1, not 255.
  const int decimals = static_cast<int8_t>(info.cDecimals);
  const double settlement = quote.dExtValue[0];
  const unsigned cells = table_.cells;
  switch (column_id) {
    case 3:
      if (!(cells & kLastPriceCell)) break;
      if (gone(quote.dNowPrice)) return Hidden(cell);
      // The colour follows the change and not the price, so it agrees with the change's sign: up
      // red, down green, zero neutral.
      return Shown(cell, FormatDecimal(decimals, quote.dNowPrice), Against(quote.dChange, 0));
    case 5:
      if (!(cells & kShareVolumeCell)) break;
      // Volume is an integer with a missing marker of its own, so the lambda for doubles cannot be
      // used.
      if (suspended || quote.lVolume == structs::kInvalidInt64) return Hidden(cell);
      return Shown(cell, FormatNumberWithUnit(quote.lVolume) + L"股", kOlive);
    case 29:
    case 30:
    case 31: {
      if (!(cells & kSettlementPriceCells)) break;
      const double v = column_id == 29 ? quote.dOpen : (column_id == 30 ? quote.dHigh : quote.dLow);
      if (gone(v)) return Hidden(cell);
      // Coloured against the previous settlement: an open of 452 over a settlement of 450 is red,
      // one of 449 green.
      return Shown(cell, FormatDecimal(decimals, v), Against(v, settlement));
    }
    case 32:
    case 33:
    case 36: {
      if (!(cells & kGoldCells)) break;
      const double v = column_id == 32 ? quote.dExtValue[2] : (column_id == 33 ? quote.dExtDiff : settlement);
      // These codes show dashes in all three columns, whatever value the quote carries.
      if (gone(v) || WithoutSettlement(row.sCode)) return Hidden(cell);
      if (column_id == 32) return Shown(cell, Whole(v), kOlive);
      // The value is truncated before the comparison so colour and text agree: 0.4 is shown as a
      // neutral 0, not a red one.
      if (column_id == 33) return Shown(cell, Whole(v), Against(static_cast<double>(static_cast<int64_t>(v)), 0));
      return Shown(cell, FormatDecimal(decimals, v), kPale);
    }
    case 34:
      if (!(cells & kGoldCells)) break;
      // Unit and currency are fixed texts chosen by category and code, so they stay visible for a
      // suspended security. The code 5125 is the exception in both columns of the second category.
      if (category_ == 0) return Shown(cell, row.sCode == "Ag(T+D)" ? L"千克" : L"克", kPale);
      return Shown(cell, row.sCode == "5125" ? L"港两" : L"盎司", kPale);
    case 35:
      if (!(cells & kGoldCells)) break;
      if (category_ == 0) return Shown(cell, L"人民币", kPale);
      return Shown(cell, row.sCode == "5125" ? L"港元" : L"美元", kPale);
    default:
      break;
  }
  return cell;
}

}  // namespace global_market
