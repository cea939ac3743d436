/*
 * Builds the rows, cell texts and sort keys of three grids about circulating holders. The first
 * keeps its own records and works from them alone; the other two list a holder's stocks, starting
 * from the base model's quote cell and replacing the columns that come from the holder's item. In
 * those two, SetData fills the rows and the item map together, because cells and sort keys find
 * the item again by market and code. Keys are made from raw values, apart from the cell text, so a
 * change to one column usually has to be made in both places.
 */
#include "ui/grid_models/tool_pages/holder_models.h"

#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/text/string_util.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/duilib/ui_render.h"

namespace {

// Marks a missing figure and is matched by exact equality, which a whole number of this size
// allows in a double.
constexpr double kNoValue = 7654321.0;
constexpr int32_t kNoInt = 87654321;
constexpr COLORREF kNewPink = RGB(255, 63, 253);

// Expects a value already in percent, as nothing is multiplied here: 12.5 becomes "12.50%".
std::wstring Percent2(double value) {
  wchar_t text[96];
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%.2f%%", value);
  return text;
}

// Zero fails both comparisons and ends grey. Red for a rise and green for a fall is the mainland
// Chinese market convention.
COLORREF BySign(double value) {
  return value > 0 ? hq_colors::kRed : value < 0 ? hq_colors::kGreen : hq_colors::kGrey;
}

// Takes the cell by value and replaces only text and colour, so a format set earlier survives in
// the returned cell.
GridCellData Dash(GridCellData cell, COLORREF color = hq_colors::kGrey) {
  cell.text = L"---";
  cell.textColor = color;
  return cell;
}

// A null title, or a zero width or format, keeps what the copied definition has, so zero cannot be
// set through this helper. Column(138, title, 120) changes title and width and leaves the format.
GridColumnDef Column(int id, const wchar_t* title = nullptr, int width = 0, UINT format = 0) {
  GridColumnDef column = CopyGridColumn(id, L"");
  if (title) column.title = title;
  if (width) column.width = width;
  if (format) column.format = format;
  return column;
}

}  // namespace

// ---- Holders ----

void GridModelCirHolderHero::SetData(const std::vector<CirHolderHeroInfo>& holders) {
  // The columns are rebuilt even when the empty list below leaves the old records in place.
  m_vecColumns = {Column(126, nullptr, 238, 0x8024), Column(128, nullptr, 120, 0x25), Column(129, nullptr, 100, 0x24),
                  Column(130, nullptr, 100, 0x24),   Column(131, nullptr, 130, 0x25), Column(127, nullptr, 160, 0x25),
                  Column(132, nullptr, 100, 0x2010), Column(133, nullptr, 100, 0x2010)};
  if (!holders.empty()) m_vecRecords = holders;
}

// The void pointer still destroys the object properly, because its control block remembers the
// real type. The receiver has to cast it back to CirHolderHeroInfo.
std::shared_ptr<void> GridModelCirHolderHero::GetRowUserData(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  return std::make_shared<CirHolderHeroInfo>(m_vecRecords[static_cast<size_t>(row)]);
}

GridCellData GridModelCirHolderHero::FormatHeroCell(const CirHolderHeroInfo& h, int column_id) const {
  GridCellData cell;
  const GridColumnDef* def = GridColumnRow(column_id);
  // A null definition gives format 0 instead of being dereferenced.
  cell.format = def ? def->format : 0;
  switch (column_id) {
    case 126:
      if (h.hasNew) {
        // The name is outside text: escaped, so a name cannot bring tags of its own.
        cell.text = L"{i util/new.png} {f 1400}{c #F4F636}" +
                    DuiLib::CRenderEngine::EscapeMarkup(AnsiToWide(h.holderName).c_str()).str() + L"{/c}{/f}";
        // Set only on this branch: the plain branch stores the name unescaped, so it must not be
        // marked as markup.
        cell.isHtml = true;
      } else {
        cell.text = AnsiToWide(h.holderName);
        cell.textColor = hq_colors::kYellow;
      }
      return cell;
    case 127:
      // Integer fields have their own missing marker, different from the double one, so kNoValue
      // would not match here.
      if (h.stockNum == kNoInt) return Dash(cell);
      cell.text = std::to_wstring(h.stockNum);
      cell.textColor = grid_models::kFigureText;
      return cell;
    case 128:
    case 129:
    case 131: {
      // 131 is the final else, so another id added to these labels would show the yearly figure
      // until this choice is extended.
      const double v = column_id == 128 ? h.avgProfitRatio : column_id == 129 ? h.maxProfitRatio : h.yearPeriodProfitRatio;
      if (v == kNoValue) return Dash(cell);
      cell.text = Percent2(v);
      cell.textColor = grid_models::kFigureText;
      return cell;
    }
    case 130:
      if (h.maxInvestment == kNoValue) return Dash(cell);
      cell.text = FormatNumberWithUnit(h.maxInvestment);
      cell.textColor = grid_models::kFigureText;
      return cell;
    case 132:
    case 133: {
      // Replaces the format taken from the column, which for these two ids is 0x2010.
      cell.format = 0x24;
      const double v = column_id == 132 ? h.allStat.declareAvgNinetyPriceChg : h.allStat.declareAvgNinetyRatio;
      if (v == kNoValue) return Dash(cell);
      cell.text = Percent2(v);
      // A small loss such as -0.001 prints as "-0.00%", which is why the text goes through this
      // call. The colour below still follows the unrounded value, so such a cell is green.
      StripLeadingMinusZero(cell.text);
      cell.textColor = BySign(v);
      return cell;
    }
    default:
      return cell;
  }
}

// Hands over the raw field behind each cell with a flag that is false for a missing marker or an
// empty name, so that a marker is not ranked as a real 7654321. Unlisted ids share the key 0 and
// so have no order among themselves.
GridSortKey GridModelCirHolderHero::RecordKey(const CirHolderHeroInfo& h, int column_id) const {
  auto number = [](double v) { return GridSortKey::Double(v, v != kNoValue); };
  switch (column_id) {
    case 126: return GridSortKey::Text(h.holderName, !h.holderName.empty());
    case 127: return GridSortKey::Double(h.stockNum, h.stockNum != kNoInt);
    case 128: return number(h.avgProfitRatio);
    case 129: return number(h.maxProfitRatio);
    case 130: return number(h.maxInvestment);
    case 131: return number(h.yearPeriodProfitRatio);
    case 132: return number(h.allStat.declareAvgNinetyPriceChg);
    case 133: return number(h.allStat.declareAvgNinetyRatio);
    default: return GridSortKey::Int(0);
  }
}

// ---- Positions ----

namespace {

// The float of a position against its disclosure close, percent; no value without a last price
// or without a positive close to divide by.
bool FloatRatio(double last, double declare_close, double* ratio) {
  // A last price of 11 against a close of 10 gives 10. On false the output is left as it was, so
  // callers set it to 0 first.
  if (last < 1e-5 || last == kNoValue || declare_close <= 0) return false;
  *ratio = (last - declare_close) / declare_close * 100;
  return true;
}

// Sets validity from the key's own value, for keys made without a flag: empty text and the two
// missing markers become invalid. Each test reads the field that belongs to the kind, and other
// kinds pass through unchanged.
GridSortKey ValidatedKey(GridSortKey key) {
  if (key.kind == GridSortKey::kText) key.valid = !key.textValue.empty();
  if (key.kind == GridSortKey::kDouble) key.valid = key.dblValue != kNoValue;
  if (key.kind == GridSortKey::kInt) key.valid = key.intValue != kNoInt;
  return key;
}

}  // namespace

GridModelCirHolderPositionStock::GridModelCirHolderPositionStock()
    : AShareFedModel(L"GridModelCirHolderPositionStock") {}

// Columns, rows and items are cleared together before refilling, so no item of the previous list
// can be found for a new row.
void GridModelCirHolderPositionStock::SetData(const std::vector<data_web_signal::CirHolderLastPositionItem>& items,
                                              bool variant) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapItems.Clear();
  // One of 122 and 123 is present at a time, though the cell and key code below handles both.
  for (int id : {0, 1, 136, 140, 138, 139, 152, variant ? 122 : 123, 3, 2})
    m_vecColumns.push_back(CopyGridColumn(id, L""));
  for (const auto& item : items) m_mapItems.AddRow(m_vecRows, static_cast<int16_t>(item.market), item.code, item);
}

// Starts from the base cell and overwrites the columns that depend on the holder's item; ids not
// in the switch keep what the base made.
GridCellData GridModelCirHolderPositionStock::CreateDataCache(const HQGridRow& row, const Quote& quote,
                                                              const Finance& finance, const CodeInfo& info,
                                                              int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  const auto item = m_mapItems.Find(row.shtMarket, row.sCode);
  switch (column_id) {
    case 122:
    case 123:
      cell.text = std::to_wstring(column_id == 122 ? item.holderRetailNum : item.holderForeignNum);
      cell.textColor = hq_colors::kDim;
      break;
    case 136:
      // Valued at the disclosure close, not the live price, so it does not move with quotes:
      // 2,000,000 held at 12.5 gives 25,000,000 before the unit is applied.
      cell.text = FormatNumberWithUnit(static_cast<double>(item.holdNum) * item.declareClosePrice);
      cell.textColor = hq_colors::kRed;
      break;
    case 138:
    case 139: {
      const std::string& date = column_id == 138 ? item.declareDate : item.endDate;
      cell.text = date.empty() ? L"---" : AnsiToWide(date);
      cell.textColor = grid_models::kFigureText;
      break;
    }
    case 140: {
      // Converted first because the comparisons below use wide literals. An increase is red, a
      // decrease green, a new position pink and an unchanged one neutral; an empty or other word
      // becomes dashes.
      const std::wstring direction = AnsiToWide(item.holdDirection);
      cell.text = direction;
      if (direction == L"增持") cell.textColor = hq_colors::kRed;
      else if (direction == L"减持") cell.textColor = hq_colors::kGreen;
      else if (direction == L"新进") cell.textColor = kNewPink;
      else if (direction == L"不变") cell.textColor = grid_models::kFigureText;
      else cell = Dash(cell, grid_models::kFigureText);
      break;
    }
    case 152: {
      double ratio = 0;
      // Among the columns filled here this one alone uses the live quote, so it changes as the
      // price moves.
      if (!FloatRatio(quote.dNowPrice, item.declareClosePrice, &ratio)) return Dash(cell);
      cell.text = Percent2(ratio);
      cell.textColor = BySign(ratio);
      break;
    }
    default:
      break;
  }
  return cell;
}

// Asks the base first, so that a row outside the list can return the base key before m_vecRows is
// indexed.
GridSortKey GridModelCirHolderPositionStock::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  if (row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const auto item = m_mapItems.Find(record.shtMarket, record.sCode);
  switch (column_id) {
    case 122: return ValidatedKey(GridSortKey::Int(item.holderRetailNum));
    case 123: return ValidatedKey(GridSortKey::Int(item.holderForeignNum));
    case 136: return ValidatedKey(GridSortKey::Double(static_cast<double>(item.holdNum) * item.declareClosePrice));
    case 138:
    case 139: {
      GridSortKey text = ValidatedKey(GridSortKey::Text(column_id == 138 ? item.declareDate : item.endDate));
      // Several positions can share a date, so the stock code goes along as a second text to tell
      // them apart.
      text.secondaryText = record.sCode;
      return text;
    }
    case 140: return ValidatedKey(GridSortKey::Text(item.holdDirection));
    case 152: {
      Quote quote;
      // A sort call receives no quote, unlike a cell call, so the current one is read from the
      // engine.
      data_center::CPTDBEngine::GetInstance()->GetCurrStockData(record.shtMarket, record.sCode, quote);
      // The two missing cases differ: without a positive close the key is invalid, while without a
      // last price it is a plain 0 and ranks between gains and losses. The cell shows dashes in
      // both.
      if (item.declareClosePrice <= 0) return GridSortKey::Invalid();
      double ratio = 0;
      return GridSortKey::Double(FloatRatio(quote.dNowPrice, item.declareClosePrice, &ratio) ? ratio : 0);
    }
    default:
      return key;
  }
}

// ---- Trade record ----

GridModelCirHolderTradeRecord::GridModelCirHolderTradeRecord() : AShareFedModel(L"GridModelCirHolderTradeRecord") {}

// Without the variant, the null title makes Column keep the copied one for 129. Ids 136 and 138
// get new titles because here they stand for invested money and earliest entry time.
void GridModelCirHolderTradeRecord::SetData(const std::vector<data_web_signal::CirHolderTradeRecordItem>& items,
                                            bool variant) {
  m_vecColumns.clear();
  m_vecRows.clear();
  m_mapItems.Clear();
  m_vecColumns = {CopyGridColumn(0, L""),   CopyGridColumn(1, L""), Column(136, L"投入资金"),
                  Column(129, variant ? L"最大收益率" : nullptr), Column(138, L"最早入场时间", 120),
                  CopyGridColumn(3, L""), CopyGridColumn(2, L"")};
  for (const auto& item : items) m_mapItems.AddRow(m_vecRows, static_cast<int16_t>(item.market), item.code, item);
}

// Ids 129, 136 and 138 take their content from the item and none of them reads the live quote, so
// a price change leaves their text as it is.
GridCellData GridModelCirHolderTradeRecord::CreateDataCache(const HQGridRow& row, const Quote& quote,
                                                            const Finance& finance, const CodeInfo& info,
                                                            int column_id) {
  GridCellData cell = GridModelHQBase::CreateDataCache(row, quote, finance, info, column_id);
  const auto item = m_mapItems.Find(row.shtMarket, row.sCode);
  if (column_id == 136) {
    cell.text = FormatNumberWithUnit(static_cast<double>(item.holdNum) * item.declareClosePrice);
    cell.textColor = hq_colors::kRed;
  } else if (column_id == 129) {
    cell.text = Percent2(item.highestProfitRatio);
    cell.textColor = BySign(item.highestProfitRatio);
  } else if (column_id == 138) {
    cell.text = AnsiToWide(item.declareDate);
    cell.textColor = grid_models::kFigureText;
  }
  return cell;
}

// Keys for the same three ids come from the values behind the cells, so amounts shown in different
// units still compare by size.
GridSortKey GridModelCirHolderTradeRecord::GetSortValue(int row, int column_id) {
  GridSortKey key = GridModelHQBase::GetSortValue(row, column_id);
  if (row < 0 || row >= GetRowCount()) return key;
  const HQGridRow& record = m_vecRows[static_cast<size_t>(row)];
  const auto item = m_mapItems.Find(record.shtMarket, record.sCode);
  if (column_id == 129) return ValidatedKey(GridSortKey::Double(item.highestProfitRatio));
  if (column_id == 136) return ValidatedKey(GridSortKey::Double(static_cast<double>(item.holdNum) * item.declareClosePrice));
  if (column_id == 138) return ValidatedKey(GridSortKey::Text(item.declareDate));
  return key;
}
