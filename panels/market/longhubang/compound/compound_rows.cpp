/*
 * Fills the stock list's rows and header and orders those rows by a clicked column. FillRow wraps
 * a row in RowCells, writes the figures taken from the quote store and, on a full fill, goes on to
 * the listing record. A cell's text and colour go to its label, while a separate sort value goes
 * to the row under the column id. BuildListHeader puts the same ids on the header items as tags,
 * so a click leads from the tag to those values in CompareRows. One static set of RowCell objects
 * remembers where the labels sat in the last row, so fills share state and belong to the UI
 * thread.
 */
#include "panels/market/longhubang/compound/compound_rows.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "base/tables/grid_column_table.h"
#include "base/tables/shared_constants.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "charts/kline/marks/long_hu_bang_frames.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_fields.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/row_cells.h"
#include "panels/market/longhubang/compound/fixed_text.h"
#include "panels/market/longhubang/compound/seat_name_width.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/stock_block_text.h"

namespace longhubang {

const wchar_t kStockRowLayout[] = L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_zxsb_item.xml";
const wchar_t kSeatRowLayout[] = L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_office_item.xml";
const wchar_t kSeatIconStrip[] = L"panel_layout/res/lhpxw.png";

namespace {

using data_center::structs::kInvalidDouble;
using market_common::RowCells;
using market_common::SetCellText;

// Colours are ARGB with alpha in the top byte. Red marks a rise and green a fall, as is usual on
// Chinese markets.
constexpr DWORD kRed = 0xFFEA2827;
constexpr DWORD kGreen = 0xFF31ED24;
constexpr DWORD kGrey = 0xFF999999;
constexpr DWORD kLightGrey = 0xFFE6E6E6;
constexpr DWORD kCodeYellow = 0xFFF4F636;
constexpr DWORD kWatchedCyan = 0xFF02E2F4;
constexpr DWORD kTagGold = 0xFFFFEA96;
constexpr DWORD kAmountColour = 0xFF36F6F4;
constexpr DWORD kNextDayMissing = 0xFFC4BFBC;
constexpr DWORD kNextDayZero = 0xFFBCBFC4;
// The two tick colours are backgrounds behind the price, dark enough for the red or green price
// text to stay readable on them.
constexpr DWORD kRisingTick = 0xFF390B08;
constexpr DWORD kFallingTick = 0xFF132D15;
// Prices and amounts below this count as absent, and a tick change must exceed it in size to be
// shown.
constexpr double kTiny = 0.00001;
constexpr int kSuspended = 9;
// Serves both as the cell count written into the icon markup and as the bound of the search
// through LhbSeatTypeNames, so strip and name table must change together.
constexpr int kSeatIconCount = 6;
constexpr int kSeatIconGap = 2;
constexpr int kSeatNameFontPixels = 16;
constexpr int kSeatButtonMinPad = 10;
constexpr const wchar_t* kDashes = L"---";

// Exact equality is right here: kInvalidDouble is a marker that is stored as it is, not the result
// of a calculation.
bool Missing(double v) { return v == kInvalidDouble; }

// Two decimals and a percent sign: 12.5 gives "12.50%". A small negative such as -0.004 rounds to
// "-0.00", which is the case the last call deals with; it runs on the finished text because the
// sign only becomes pointless after rounding.
std::wstring Percent(double value) {
  std::wstring out = FixedText(2, value);
  out += L'%';
  StripLeadingMinusZero(out);
  return out;
}

// Both comparisons are false for zero and for NaN, so either one takes the caller's |zero| colour.
DWORD SignColour(double v, DWORD zero) { return v > 0 ? kRed : v < 0 ? kGreen : zero; }

// A FLOAT keeps about seven significant digits, which is enough for ordering; the exact figure is
// in the text. All rows must store the same variant type in a column, because CompareRows treats
// differing types as equal.
VARIANT Float(double v) { return MakeFloatVariant(static_cast<FLOAT>(v)); }
VARIANT Int(int32_t v) { return MakeIntVariant(static_cast<LONG>(v)); }

// One cell: its label and its row's value key.
struct Cell {
  CListContainerElementExUI* row;
  DuiLib::CLabelUI* label;
  int id;
  // A null label turns all three writers into no-ops, so callers need not test for cells the
  // layout lacks. Such a cell gets no sort value either.
  void Show(const std::wstring& text, DWORD colour) const {
    if (label) SetCellText(label, text, colour);
  }
  void Value(const VARIANT& v) const {
    if (label) row->SetItemValue(id, v);
  }
  void Text(const std::wstring& v) const {
    if (label) row->SetItemText(id, v);
  }
};

// An amount in yuan: "---" below 0.00001, else with its unit; the value in units of 10 000.
void ShowAmount(const Cell& cell, double amount, DWORD colour) {
  // Negative amounts fall in here too and show as dashes, so this suits only figures that cannot
  // be negative. The dashed cell still stores a float zero, which sorts it below the real amounts
  // instead of leaving a stale value from an earlier fill.
  if (amount < kTiny) {
    cell.Show(kDashes, kGrey);
    cell.Value(Float(0.0));
    return;
  }
  cell.Show(FormatNumberWithUnit(amount), amount == 0 ? kGrey : colour);
  // 25,000,000 yuan is stored as 2500.
  cell.Value(Float(amount / 10000.0));
}

// One cell of the stock row, by name. Every live batch refills every row's quote cells, and every
// refresh of the list every row's cells, so a cell is looked for first where it was in the last
// row. A cell found by its name keeps the address of its RowCell as its tag, which nothing else
// sets on a row's cells: the next row's fill knows the cell by the tag, which lies beside the text
// the fill writes anyway, where comparing the name would read the name's own memory, a read apart
// for every cell of every row.
class RowCell {
 public:
  // Keeps the pointer and not the characters, so the name must outlive the object; the string
  // literals used below do.
  constexpr explicit RowCell(const wchar_t* name) : name_(name) {}
  // A copy would have another address, and labels tagged with the first one would no longer be
  // recognised.
  RowCell(const RowCell&) = delete;
  RowCell& operator=(const RowCell&) = delete;

  // The row's label of the name: the row's own child of the name (found where the last row had
  // it, or by a walk of the row's children), else one deeper in the row; null when it has none.
  DuiLib::CLabelUI* In(const RowCells& cells, CListContainerElementExUI* row) {
    const UINT_PTR mark = reinterpret_cast<UINT_PTR>(this);
    // Rows may differ in their number of children, so a position learnt from one row is checked
    // against this row before use.
    if (hint_ >= 0 && hint_ < row->GetCount()) {
      DuiLib::CControlUI* at = row->GetItemAt(hint_);
      // Only a label is ever marked.
      if (at->GetTag() == mark) return static_cast<DuiLib::CLabelUI*>(at);
      // The position is right but this row's label has no tag yet, as on its first fill. If the
      // child is not a label the cast gives null, which Marked passes through and the caller
      // treats as a missing cell.
      if (at->HasName(name_)) return Marked(dynamic_cast<DuiLib::CLabelUI*>(at));
    }
    // Passing hint_ by address lets the walk record the position for the next row.
    DuiLib::CLabelUI* own = cells.OwnLabel(name_, &hint_);
    // A label nested deeper is returned untagged, so it is looked up by name again on the next
    // fill.
    return own ? Marked(own) : cells.Label(name_);
  }

 private:
  DuiLib::CLabelUI* Marked(DuiLib::CLabelUI* label) {
    if (label) label->SetTag(reinterpret_cast<UINT_PTR>(this));
    return label;
  }

  const wchar_t* name_;
  int hint_ = -1;
};

// The cells a fill looks for, each with its place in the last row.
struct StockRowCells {
  // The four cells a quote batch rewrites. Each member has its own address and therefore its own
  // tag, so one cell cannot be taken for another.
  RowCell rate{L"rate"}, price{L"price"}, turnover{L"turn_over_rate"}, next_day{L"next_day_main_net_in"};
  RowCell index{L"index"}, code{L"code"}, name{L"name"}, buy_seat{L"buy_seat"}, seat_net_buy{L"seat_net_buy"},
      star{L"star"}, watched{L"zx"}, buy_rate{L"buy_rate"}, industry{L"hy_catefory"}, concepts{L"gn_catefory"},
      amount{L"amount"}, buy{L"buy"}, sell{L"sell"}, kind{L"sb_type"}, limit_up{L"limit_up_tag"},
      high_low{L"hign_low_tag"};
};
// Lives as long as the program, which the tags depend on: they hold the addresses of its members.
StockRowCells stock_cells;

// Writes rate, price and turnover in one of three states. Without a price all three show dashes; a
// suspended stock shows dashes for rate and turnover and its previous close in grey; a traded
// stock shows live figures. Each state writes text, colour and sort value together, so a row that
// changes state keeps nothing of the old one.
void FillQuoteCells(const RowCells& cells, CListContainerElementExUI* row, int16_t market, const std::string& code,
                    DateRelation relation) {
  // The cells first, one after another: the first batch to a row finds them by name, and
  // side by side those reads overlap instead of waiting one by one between the figures.
  DuiLib::CLabelUI* const rate_label = stock_cells.rate.In(cells, row);
  DuiLib::CLabelUI* const price_label = stock_cells.price.In(cells, row);
  DuiLib::CLabelUI* const turnover_label = stock_cells.turnover.In(cells, row);
  DuiLib::CLabelUI* const next_day_label =
      relation == DateRelation::kSecondLatest ? stock_cells.next_day.In(cells, row) : nullptr;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // Only the figures shown: a whole quote is a few kilobytes, copied for every row of every
  // batch. A stock the store does not quote reads as the empty quote.
  using data_center::QuoteField;
  // A figure read from |quote| below must have its field in this set. Showing another one means
  // adding it here as well.
  static const data_center::QuoteFieldSet kShown{QuoteField::kNowPrice,      QuoteField::kPreClose,
                                                 QuoteField::kChange,        QuoteField::kChangePercent,
                                                 QuoteField::kTickChange,    QuoteField::kTurnoverRate,
                                                 QuoteField::kTradeStatus,   QuoteField::kMoneyFlow};
  static const data_center::structs::HStockHq kNoQuote;
  // Reused by the next call, so |quote| must not be kept beyond this one.
  static data_center::structs::HStockHq scratch;
  const data_center::structs::HStockHq& quote = store->GetCurrStockFields(market, code, kShown, scratch) ? scratch : kNoQuote;
  data_center::MarketCodeInfo info;
  store->GetMarketCodeInfo(market, code, info);
  // A zero decimal count, which is also what an unfilled record may hold, becomes 2. FixedText
  // would cut the price to an integer if it were handed 0.
  const int decimals = info.cDecimals ? info.cDecimals : 2;
  const bool suspended = quote.depth.shtTradeStatus == kSuspended;
  const double price = quote.dNowPrice;
  const bool no_price = price < kTiny || Missing(price);

  const Cell rate{row, rate_label, column::kChange};
  if (price < kTiny || Missing(quote.dChangePercent) || suspended) {
    rate.Show(kDashes, kGrey);
    // Dashed rows sort together with unchanged ones, since both hold 0.
    rate.Value(Float(0.0));
  } else {
    rate.Show(Percent(quote.dChangePercent), SignColour(quote.dChange, kGrey));
    rate.Value(Float(quote.dChangePercent));
  }

  const Cell last{row, price_label, column::kPrice};
  DWORD tick_colour = 0;  // none but for a tick change of a traded stock
  if (no_price) {
    last.Show(kDashes, kGrey);
    last.Value(Float(0.0));
  } else if (suspended) {
    // A suspended stock sorts by the close it shows, or by 0 when that is missing too.
    const bool has_close = !Missing(quote.dPreClose);
    last.Show(has_close ? FixedText(decimals, quote.dPreClose) : kDashes, kGrey);
    last.Value(Float(has_close ? quote.dPreClose : 0.0));
  } else {
    // The colour follows the day's change and not the price itself, which is positive in this
    // branch.
    last.Show(FixedText(decimals, price), SignColour(quote.dChange, kLightGrey));
    last.Value(Float(price));
    // A tick change the quote does not carry is no change.
    const double tick = Missing(quote.dTickChange) ? 0 : quote.dTickChange;
    // A tick change of 0.02 gives the rising background, -0.02 the falling one, and 0.000001 none.
    tick_colour = tick > kTiny ? kRisingTick : tick < -kTiny ? kFallingTick : 0;
  }
  // Set on every fill, zero included, so the highlight of an earlier batch goes away when the next
  // one brings no tick change.
  if (last.label) last.label->SetBkColor(tick_colour);

  const Cell turnover{row, turnover_label, column::kTurnoverRate};
  if (price < kTiny || Missing(quote.depth.dTurnoverRate) || suspended) {
    turnover.Show(kDashes, kGrey);
    turnover.Value(Float(0.0));
  } else {
    turnover.Show(Percent(quote.depth.dTurnoverRate), kLightGrey);
    turnover.Value(Float(quote.depth.dTurnoverRate));
  }

  // With another relation the cell is left untouched, and whatever was written to it before stays.
  if (relation == DateRelation::kSecondLatest) {
    const Cell next{row, next_day_label, column::kNextDayMainNet};
    const double v = quote.mfFlow.dFlowTotal;
    if (Missing(v)) {
      next.Show(kDashes, kNextDayMissing);
      next.Value(Float(0.0));
    } else {
      next.Show(FormatNumberWithUnit(v), SignColour(v, kNextDayZero));
      next.Value(Float(v));
    }
  }
}

// One icon per seat type, in the order of the list. A type with icon 2 adds "{i
// panel_layout/res/lhpxw.png 6 2}{x 2}", 39 characters, so the 96-character buffer has room to
// spare. An unlisted type adds icon 0 and is not dropped, so the number of icons equals the number
// of types.
std::wstring SeatIcons(const std::vector<std::string>& types) {
  std::wstring markup;
  wchar_t piece[96];
  for (const std::string& type : types) {
    // Numbers only: a reply's text never reaches the markup.
    std::swprintf(piece, 96, L"{i %ls %d %d}{x %d}", kSeatIconStrip, kSeatIconCount, SeatTypeIcon(type), kSeatIconGap);
    markup += piece;
  }
  return markup;
}

// The fixed width comes first because a row that has not been laid out yet has no useful position
// rectangle.
int LayoutWidth(DuiLib::CControlUI* layout) {
  if (layout->GetFixedWidth() > 0) return layout->GetFixedWidth();
  const RECT& rc = layout->GetPos();
  return rc.right - rc.left;
}

// With no name or one, the plain label shows it; with two or more, a button shows the first and
// carries the rest. Both controls are switched on each path, because a refilled row may have been
// in the other state.
void FillFollowedSeats(const RowCells& cells, CListContainerElementExUI* row, const std::vector<std::wstring>& names) {
  DuiLib::CLabelUI* label = cells.Label(L"buy_attention_seat");
  auto* button = dynamic_cast<DuiLib::COptionUI*>(cells.Find(L"buy_attention_seat_op"));
  DuiLib::CControlUI* layout = cells.Find(L"buy_attention_layout");
  if (!label || !button) return;
  if (names.size() < 2) {
    const std::wstring text = names.empty() ? std::wstring(kDashes) : names.front();
    label->SetVisible(true);
    label->SetText(text.c_str());
    label->SetToolTip(names.empty() ? L"" : text.c_str());
    button->SetVisible(false);
    row->SetItemText(column::kFollowedSeat, text);
    return;
  }
  row->SetItemText(column::kFollowedSeat, kDashes);
  label->SetVisible(false);
  button->SetVisible(true);
  const std::wstring& first = names.front();
  // The 15 extra pixels leave space around the measured text.
  int width = static_cast<int>(MeasureSeatName(first, kSeatNameFontPixels) + 15);
  const int room = layout ? LayoutWidth(layout) : width;
  int pad = (room - width) / 2;
  button->SetToolTip(L"");
  // In a room of 200, a name measuring 105 gives a width of 120 and a pad of 40, which centres the
  // button. A name measuring 185 gives 200 and a pad of 0, so the button shrinks to 180 with a pad
  // of 10, and the tooltip carries the full name.
  if (pad < kSeatButtonMinPad) {
    width = room - 2 * kSeatButtonMinPad;
    pad = kSeatButtonMinPad;
    button->SetToolTip(first.c_str());
  }
  button->SetFixedWidth(width);
  button->SetText(first.c_str());
  button->SetPadding(RECT{pad, 0, 0, 0});
  std::wstring others;
  // For the names A, B and C the button shows A and its user data becomes "B,C".
  for (size_t i = 1; i < names.size(); ++i) others += (i > 1 ? L"," : L"") + names[i];
  button->SetUserData(others.c_str());
}

void FillRecordCells(const RowCells& cells, CListContainerElementExUI* row, int16_t market,
                     const data_web_signal::LhbOnListStock& stock, int position, const std::string& code) {
  IGridWatchList* watch = GetGridWatchList();
  // With no watch-list service the stock counts as not watched. The result drives the code and
  // name colour, the tick mark and that column's sort value.
  const bool watched = watch && watch->IsInZxg(market, AnsiToWide(code), -1);
  // What the page's handlers read back: the security, the listing kind, the record's index.
  row->SetUserData(std::to_wstring(data_center::GetSecurityID(market, code)).c_str());
  row->SetTag(static_cast<UINT_PTR>(stock.waveType));
  row->SetCustomAttribute(L"id", std::to_wstring(stock.index).c_str());
  if (DuiLib::CLabelUI* index = stock_cells.index.In(cells, row)) index->SetText(std::to_wstring(position + 1).c_str());

  const DWORD stock_colour = watched ? kWatchedCyan : kCodeYellow;
  const Cell code_cell{row, stock_cells.code.In(cells, row), column::kCode};
  code_cell.Show(AnsiToWide(code), stock_colour);
  code_cell.Text(AnsiToWide(code));
  const Cell name{row, stock_cells.name.In(cells, row), column::kName};
  name.Show(AnsiToWide(stock.name), stock_colour);
  name.Text(AnsiToWide(stock.name));

  const Cell seats{row, stock_cells.buy_seat.In(cells, row), column::kBuySeat};
  if (seats.label) {
    // Needed for the icon markup to be drawn as pictures and not as its own characters.
    seats.label->SetShowHtml(true);
    int weight = 0;
    // The sort value is the sum over all seats, so types weighing 6 and 1 make 7 and rank above a
    // single 6.
    for (const std::string& type : stock.seatTypeList) weight += SeatTypeWeight(type);
    seats.Show(SeatIcons(stock.seatTypeList), kGrey);
    seats.Value(Int(weight));
  }

  FillFollowedSeats(cells, row, stock.seatNameList);

  const Cell net{row, stock_cells.seat_net_buy.In(cells, row), column::kSeatNetBuy};
  // Does not go through ShowAmount, because a net figure can be negative and would turn into
  // dashes there.
  net.Show(FormatNumberWithUnit(stock.allNetDealAmt), SignColour(stock.allNetDealAmt, kGrey));
  net.Value(Float(stock.allNetDealAmt / 10000.0));

  if (DuiLib::CLabelUI* star = stock_cells.star.In(cells, row)) {
    static const wchar_t* const kStars[] = {L"---", L"一星", L"二星", L"三星"};
    // Clamps the index to the four texts: -1 shows dashes and 5 shows three stars.
    star->SetText(kStars[stock.starType <= 0 ? 0 : stock.starType >= 3 ? 3 : stock.starType]);
  }

  const Cell zx{row, stock_cells.watched.In(cells, row), column::kWatched};
  if (zx.label) zx.label->SetText(watched ? L"√" : kDashes);
  // Stored as 1 or 0, so sorting this column groups the watched stocks together.
  zx.Value(Int(watched ? 1 : 0));

  // The share of the day's turnover the listed buyers bought; none without a turnover.
  const double bought_share =
      stock.buyAllMoney > 0 && stock.tradeMoney > 0 ? stock.buyAllMoney / stock.tradeMoney : 0.0;
  const Cell buy_rate{row, stock_cells.buy_rate.In(cells, row), column::kBuyRate};
  // Bought 30,000,000 of a turnover of 120,000,000 is a share of 0.25, shown as "25.00%" and
  // stored as 25.
  if (buy_rate.label) buy_rate.label->SetText(Percent(bought_share * 100).c_str());
  buy_rate.Value(Float(bought_share * 100));

  // Industry and concepts are looked up by security and do not come from the listing record. Both
  // sort as text.
  const std::wstring industry = GetStockIndustryText(market, code);
  const Cell industry_cell{row, stock_cells.industry.In(cells, row), column::kIndustry};
  if (industry_cell.label) industry_cell.label->SetText(industry.c_str());
  industry_cell.Text(industry);
  const std::wstring concepts = GetStockConceptText(market, code);
  const Cell concept_cell{row, stock_cells.concepts.In(cells, row), column::kConcept};
  if (concept_cell.label) concept_cell.label->SetText(concepts.c_str());
  concept_cell.Text(concepts);

  ShowAmount(Cell{row, stock_cells.amount.In(cells, row), column::kAmount}, stock.tradeMoney, kAmountColour);
  ShowAmount(Cell{row, stock_cells.buy.In(cells, row), column::kBuy}, stock.buyAllMoney, kRed);
  ShowAmount(Cell{row, stock_cells.sell.In(cells, row), column::kSell}, stock.sellAllMoney, kGreen);

  const std::wstring wave = AnsiToWide(stock.waveName);
  const Cell kind{row, stock_cells.kind.In(cells, row), column::kListingKind};
  kind.Show(wave, kWatchedCyan);
  if (kind.label) kind.label->SetToolTip(wave.c_str());
  kind.Text(wave);

  const Cell limit{row, stock_cells.limit_up.In(cells, row), column::kLimitUp};
  if (stock.continueLimitDays == 0) {
    limit.Show(L"--", kLightGrey);
  } else if (stock.continueLimitDays == 1) {
    limit.Show(L"首板", kTagGold);
  } else {
    wchar_t text[32];
    // Three days in a row show as "3连板". The sort value is the number, so 10 days rank above 9,
    // which the text would not give.
    std::swprintf(text, 32, L"%d连板", static_cast<int>(stock.continueLimitDays));
    limit.Show(text, kTagGold);
  }
  limit.Value(Int(stock.continueLimitDays));

  const Cell position_cell{row, stock_cells.high_low.In(cells, row), column::kHighLow};
  switch (stock.highAndLow) {
    case 0: position_cell.Show(L"其他", kLightGrey); break;
    case 1: position_cell.Show(L"低位", kWatchedCyan); break;
    case 2: position_cell.Show(L"高位", kTagGold); break;
    default: position_cell.Show(kDashes, kLightGrey); break;
  }
  // A value without a text of its own shows dashes but still sorts by its number.
  position_cell.Value(Int(stock.highAndLow));
}

}  // namespace

// Built once, on the first call. The position in this list is the header item's index in
// BuildListHeader, so inserting or moving an entry shifts the titles and ids of those after it and
// must match the layout's order.
const std::vector<ListColumn>& CompoundColumns() {
  static const std::vector<ListColumn> columns = [] {
    // The page's own titles; the others are the shared column table's.
    std::vector<ListColumn> list;
    const auto shared = [&](int id) { list.push_back({GetColumnTitle(id), id}); };
    const auto own = [&](const wchar_t* title, int id) { list.push_back({title, id}); };
    own(L"序号", column::kNumber);
    shared(column::kCode);
    shared(column::kName);
    shared(column::kChange);
    shared(column::kPrice);
    shared(column::kBuySeat);
    own(L"买入榜关注席位", column::kFollowedSeat);
    shared(column::kTurnoverRate);
    own(L"席位净买量", column::kSeatNetBuy);
    own(L"涨停标签", column::kLimitUp);
    own(L"高低位", column::kHighLow);
    own(L"我的自选", column::kWatched);
    shared(column::kBuyRate);
    shared(column::kIndustry);
    shared(column::kConcept);
    shared(column::kAmount);
    shared(column::kBuy);
    shared(column::kSell);
    shared(column::kListingKind);
    return list;
  }();
  return columns;
}

int SeatTypeWeight(const std::string& seat_type) { return LhbSeatTypeRank(seat_type); }

int SeatTypeIcon(const std::string& seat_type) {
  // Exact match against the name table. The result 0 means either the first type or an unlisted
  // one; callers cannot tell them apart.
  for (int i = 0; i < kSeatIconCount; ++i)
    if (seat_type == LhbSeatTypeNames[i]) return i;
  return 0;
}

void BuildListHeader(DuiLib::CListHeaderUI* header) {
  if (!header || header->GetCount() < 2) return;
  const std::vector<ListColumn>& columns = CompoundColumns();
  // The smaller count bounds the loop, so neither a short header nor a long one reads past either
  // list.
  const int last = std::min(header->GetCount(), static_cast<int>(columns.size()));
  for (int t = 1; t < last; ++t) {
    DuiLib::CControlUI* item = header->GetItemAt(t);
    const ListColumn& c = columns[static_cast<size_t>(t)];
    // OnHeaderClick and UpdateSortImages read the column id back from this tag, so this must run
    // before sorting can work.
    item->SetTag(static_cast<UINT_PTR>(c.id));
    DuiLib::CPaintManagerUI* pm = item->GetManager();
    DuiLib::CControlUI* content = pm ? pm->FindSubControlByName(item, L"content") : nullptr;
    // An item with no text child of its own shows the title itself.
    (content && content != item ? content : item)->SetText(c.title.c_str());
  }
}

void FillRow(CListContainerElementExUI* row, int16_t market, const data_web_signal::LhbOnListStock& stock,
             int position, bool quotes_only, const std::string& code, DateRelation relation) {
  if (!row) return;
  const RowCells cells(row);
  // Runs on both paths, so a full fill needs no second call for the quotes.
  FillQuoteCells(cells, row, market, code, relation);
  if (quotes_only) return;
  FillRecordCells(cells, row, market, stock, position, code);
}

void FillBranchItem(DuiLib::CControlUI* row, const std::vector<data_web_signal::LhbBranch>& seats, size_t index) {
  if (!row || index >= seats.size()) return;
  kline_marks::FillSeatItem(row, seats[index], static_cast<int>(index));
}

bool CompoundListSort::OnHeaderClick(const DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item) return false;
  auto* header = dynamic_cast<DuiLib::CListHeaderUI*>(item->GetParent());
  auto* list = header ? dynamic_cast<DuiLib::CListUI*>(header->GetParent()) : nullptr;
  // Besides the name, the list must own this very header, so header clicks from other lists in the
  // window are turned away.
  if (!list || list->GetHeader() != header || list->GetName() != kListName) return false;
  if (item->GetName() == kNumberHeader || item->GetName() == kConceptHeader) return false;
  const int id = static_cast<int>(item->GetTag());
  // From the start, a click on price sorts descending, a second one ascending, and a click on
  // change after that stays ascending.
  if (id == column_) ascending_ = !ascending_;
  column_ = id;
  // column_ and ascending_ must be set by now, since Resort reads them. Renumbering comes last
  // because the numbers follow the new row order.
  Resort(list);
  UpdateSortImages(header, id, ascending_);
  market_common::RenumberRows(list);
  return true;
}

int CompoundListSort::CompareRows(DuiLib::CControlUI* a, DuiLib::CControlUI* b) const {
  CListContainerElementExUI* ra = a ? AsListRowEx(a) : nullptr;
  CListContainerElementExUI* rb = b ? AsListRowEx(b) : nullptr;
  if (!ra || !rb) return 0;
  // The shown text plays no part in the order; only the value stored under the column id does.
  const VARIANT* va = ra->GetItemValue(column_);
  const VARIANT* vb = rb->GetItemValue(column_);
  if (!va || !vb || va->vt != vb->vt) return 0;
  int order = 0;
  switch (va->vt) {
    case VT_BSTR: {
      // A null BSTR stands for the empty string, so it is compared as one. The order is by
      // character code, not by any language's rules.
      const int c = std::wcscmp(va->bstrVal ? va->bstrVal : L"", vb->bstrVal ? vb->bstrVal : L"");
      order = c < 0 ? -1 : c > 0 ? 1 : 0;
      break;
    }
    case VT_R4: {
      const double x = va->fltVal, y = vb->fltVal;
      order = std::fabs(x - y) < 0.000001 ? 0 : x > y ? 1 : -1;
      break;
    }
    case VT_I4: order = va->lVal < vb->lVal ? -1 : va->lVal > vb->lVal ? 1 : 0; break;
    default: return 0;
  }
  // Flipping the sign reverses the direction and leaves equal rows equal.
  return ascending_ ? order : -order;
}

void CompoundListSort::Resort(DuiLib::CListUI* list) const {
  // -2 lies outside the column ids, which start at -1 for the number column, so it can only mean
  // that nothing was clicked.
  if (!list || column_ == -2) return;
  market_common::ListHeaderSort::SortList(list, column_, ascending_);
}

// |sort| must point to a live CompoundListSort, and both rows must be passed as CControlUI
// pointers; the casts check nothing.
int CALLBACK CompareListRows(UINT_PTR first, UINT_PTR second, UINT_PTR sort) {
  if (!first || !second || !sort) return 0;
  return reinterpret_cast<const CompoundListSort*>(sort)->CompareRows(reinterpret_cast<DuiLib::CControlUI*>(first),
                                                                      reinterpret_cast<DuiLib::CControlUI*>(second));
}

void UpdateSortImages(DuiLib::CListHeaderUI* header, int id, bool ascending) {
  if (!header) return;
  // Item 0 is ruled out by index because BuildListHeader gives it no tag, and a tag left at 0
  // would equal kCode.
  for (int i = 0; i < header->GetCount(); ++i) {
    DuiLib::CControlUI* item = header->GetItemAt(i);
    // The number column carries no id; its tag is never a sort column.
    const bool sorted = i > 0 && static_cast<int>(item->GetTag()) == id;
    market_common::ShowSortArrow(item, sorted, ascending);
  }
}

}  // namespace longhubang
