// The cells and sort keys of the shared quote columns 0 to 58.
#include <cmath>
#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/grid_model_hq_base.h"

namespace {

using data_center::structs::kInvalidDouble;
using data_center::structs::kInvalidInt32;
using data_center::structs::kInvalidInt64;
using namespace hq_colors;

// The quote fields the columns show, read from the store's records. This is the one place that
// knows which member of the quote record carries which figure.
struct QuoteFields {
  double lastPrice, openPrice, highPrice, lowPrice, preClose;
  int64_t volume;
  double amount, change, changeRatio, amplitude, lastTickChange;
  double totalValue, circValue, pbRatio, peRatio, turnoverRate;
  // The two price lists are borrowed from the quote record, not copied, so a QuoteFields must not
  // outlive the Quote it was read from. Both users build it and drop it within one call.
  const std::vector<double>* bidPrices;
  const std::vector<double>* askPrices;
  double preSettle, openInterest, oiChange;
  double extBasePrice, extChangeRatio;
  double superNetBuy, largeNetBuy, mediumNetBuy, smallNetBuy, mainNetBuy;
  double superNetRatio, largeNetRatio, mediumNetRatio, smallNetRatio, mainNetRatio;
  std::string leadStockName;
  int flatCount, limitUpCount, riseCount, fallCount, riseDays;
  double change3d, change5d, change10d, volumeRatio, riseSpeed;
  int tradeStatus;
  double totalShares, circShares, eps;
  std::string epsText, industry;
};

// Gathers the figures for both the cell and the sort key, so the two read a column from the same
// member. Most come from the quote; the share counts, earnings and industry come from the finance
// record.
QuoteFields ReadFields(const GridModelHQBase::Quote& q, const GridModelHQBase::Finance& f) {
  QuoteFields r;
  r.lastPrice = q.dNowPrice;
  r.openPrice = q.dOpen;
  r.highPrice = q.dHigh;
  r.lowPrice = q.dLow;
  r.preClose = q.dPreClose;
  r.volume = q.lVolume;
  r.amount = q.dAmount;
  r.change = q.dChange;
  r.changeRatio = q.dChangePercent;
  r.amplitude = q.dRangePercent;
  r.lastTickChange = q.dTickChange;
  r.totalValue = q.dTotalMarketValue;
  r.circValue = q.dCirculateValue;
  r.pbRatio = q.dPriceRatio;
  r.peRatio = q.dPeRatio;
  r.turnoverRate = q.depth.dTurnoverRate;
  r.bidPrices = &q.depth.vBuyp;
  r.askPrices = &q.depth.vSellp;
  // Futures: the first extra value is the previous settlement, the third today's open
  // interest and the stored difference (third minus fourth) its change.
  r.preSettle = q.dExtValue[0];
  r.openInterest = q.dExtValue[2];
  r.oiChange = q.dExtDiff;
  // Column 54 shows the change against the money-flow record's reference price.
  r.extBasePrice = q.mfFlow.dRefPrice;
  r.extChangeRatio = q.mfFlow.dPricePercent;
  r.superNetBuy = q.mfFlow.dNetFlow[0];
  r.largeNetBuy = q.mfFlow.dNetFlow[1];
  r.mediumNetBuy = q.mfFlow.dNetFlow[2];
  r.smallNetBuy = q.mfFlow.dNetFlow[3];
  r.mainNetBuy = data_center::structs::MainNetInflow(q.mfFlow);
  r.superNetRatio = q.mfFlow.dNetFlowPercent[0];
  r.largeNetRatio = q.mfFlow.dNetFlowPercent[1];
  r.mediumNetRatio = q.mfFlow.dNetFlowPercent[2];
  r.smallNetRatio = q.mfFlow.dNetFlowPercent[3];
  r.mainNetRatio = q.mfFlow.dTotalPercent;
  // Member counts of an index or sector: total, flat, limit-up, rising, falling.
  r.flatCount = q.hqExt.iCount[1];
  r.limitUpCount = q.hqExt.iCount[2];
  r.riseCount = q.hqExt.iCount[3];
  r.fallCount = q.hqExt.iCount[4];
  // No quote the service decodes carries a leading stock, rising days or the 3/5/10-day
  // changes: those columns stay "---" until a feed brings them.
  r.riseDays = kInvalidInt32;
  r.change3d = r.change5d = r.change10d = kInvalidDouble;
  r.volumeRatio = q.dLiangBi;
  r.riseSpeed = q.dRatioExt;
  r.tradeStatus = q.depth.shtTradeStatus;
  r.totalShares = f.dTotalShares;
  r.circShares = f.dFloatShares;
  r.eps = f.dEps;
  r.epsText = f.sEarningsText;
  r.industry = f.sIndustry;
  return r;
}

// Missing is an exact match with the marker value, not a range test. There is no overload for
// int64_t, and a call with one would be ambiguous between int and double, so the volume is
// compared with kInvalidInt64 directly.
bool Missing(double v) { return v == kInvalidDouble; }
bool Missing(int v) { return v == kInvalidInt32; }
bool IsZero(double v) { return std::fabs(v) <= 1e-6; }
// Both figures must be zero: a security with an open price but no volume yet counts as traded and
// shows its cells.
bool NotTraded(const QuoteFields& f) { return IsZero(static_cast<double>(f.volume)) && IsZero(f.openPrice); }
bool Suspended(const QuoteFields& f) { return f.tradeStatus == 9; }
bool NoLastPrice(const QuoteFields& f) { return f.lastPrice < 1e-5; }

// Red above the reference, green below it, neutral when equal. An open of 10.20 against a previous
// close of 10.00 is red. Callers pass 0 as the reference for figures that carry their own sign.
COLORREF Sign(double v, double r, COLORREF neutral) {
  if (v > r) return kRed;
  if (v < r) return kGreen;
  return neutral;
}

// swprintf returns a negative number when the text does not fit the 64 characters, and the cell
// then shows the same dashes as a missing value.
std::wstring Printf(const wchar_t* format, double v) {
  wchar_t buffer[64];
  const int n = std::swprintf(buffer, 64, format, v);
  return n < 0 ? std::wstring(L"---") : std::wstring(buffer, static_cast<size_t>(n));
}

// The figure is already in percent: 5 prints as "5.00%", with no multiplication by 100.
std::wstring Percent(double v) { return Printf(L"%.2f%%", v); }

// A small negative figure such as -0.001 prints as "-0.00" at two decimals. The parameter is a
// copy because the helper edits the text in place.
std::wstring Stripped(std::wstring text) {
  StripLeadingMinusZero(text);
  return text;
}

struct CellSpec {
  std::wstring text;
  COLORREF color = 0;
};

CellSpec Dash(COLORREF color) { return {L"---", color}; }

// A null or empty level list becomes the missing marker, so the callers need only their usual
// Missing test.
double FirstOr(const std::vector<double>* levels) {
  return levels && !levels->empty() ? levels->front() : kInvalidDouble;
}

// Builds the text and colour of one cell. Each case first returns dashes for a value it cannot
// show and only then formats it. `background` is written by column 3 alone; for the other columns
// it keeps what the caller had in it.
CellSpec MakeCell(const HQGridRow& row, const QuoteFields& f, int decimals, int id, COLORREF* background) {
  auto dec = [decimals](double v) { return FormatDecimal(decimals, v); };
  const bool not_traded = NotTraded(f);
  const bool suspended = Suspended(f);
  const bool no_last = NoLastPrice(f);
  // Columns 2 to 26: "---" in grey when not traded, missing or suspended.
  auto quote_gone = [&](double v) { return not_traded || Missing(v) || suspended; };
  // Columns 28 to 58: "---" in the dim colour without a last price.
  auto dim_gone = [&](double v) { return no_last || Missing(v) || suspended; };
  switch (id) {
    case 0:
    case 1: {
      // Code and name pass no trading test, so they show for suspended and untraded rows too.
      // Without a watch list service the row counts as not held and is yellow.
      IGridWatchList* zxg = GetGridWatchList();
      const bool held = zxg && zxg->IsInZxg(row.shtMarket, AnsiToWide(row.sCode), -1);
      return {AnsiToWide(id == 0 ? row.sCode : row.sName), held ? kCyan : kYellow};
    }
    case 2:
      if (quote_gone(f.changeRatio)) return Dash(kGrey);
      // The text comes from the percentage but the colour from the absolute change, so columns 2
      // and 4 take their colour from the same figure.
      return {Stripped(Percent(f.changeRatio)), Sign(f.change, 0, kGrey)};
    case 3:
      if (not_traded || Missing(f.lastPrice)) return Dash(kGrey);
      // A suspended row that gets past the first test shows its previous close in grey. It returns
      // before the flash tests, as the dash cells do, so only a real last price gets a flash
      // background.
      if (suspended) return Missing(f.preClose) ? Dash(kGrey) : CellSpec{dec(f.preClose), kGrey};
      if (!Missing(f.lastTickChange) && f.lastTickChange > 1e-5) *background = kRedFlash;
      if (!Missing(f.lastTickChange) && f.lastTickChange < -1e-5) *background = kGreenFlash;
      return {dec(f.lastPrice), Sign(f.change, 0, kLight)};
    case 4:
      if (quote_gone(f.change)) return Dash(kGrey);
      return {Stripped(dec(f.change)), Sign(f.change, 0, kGrey)};
    case 5:
      if (not_traded || f.volume == kInvalidInt64 || suspended) return Dash(kGrey);
      // A security that has opened but has zero volume reaches this line and shows its zero in
      // grey.
      return {FormatNumberWithUnit(f.volume) + L"手", f.volume != 0 ? kCyan : kGrey};
    case 6: {
      if (quote_gone(f.amount)) return Dash(kGrey);
      // The colour follows the printed text, not the number, so an amount that formats to "0" is
      // grey even when it is not exactly zero.
      std::wstring text = FormatNumberWithUnit(f.amount);
      return {text, text == L"0" ? kGrey : kLime};
    }
    case 7:
      if (no_last || Missing(f.mainNetBuy) || IsZero(f.mainNetBuy)) return Dash(kDim);
      return {FormatNumberWithUnit(f.mainNetBuy), Sign(f.mainNetBuy, 0, kDim)};
    case 12:
      // The share is hidden when the net amount is zero, not when the share itself is. A non-zero
      // net with a share of 0 therefore prints "0.00%" in the dim colour.
      if (no_last || Missing(f.mainNetRatio) || IsZero(f.mainNetBuy)) return Dash(kDim);
      return {Percent(f.mainNetRatio), Sign(f.mainNetRatio, 0, kDim)};
    case 16:
      if (quote_gone(f.turnoverRate)) return Dash(kGrey);
      return {Percent(f.turnoverRate), kLight};
    case 17:
      if (quote_gone(f.volumeRatio)) return Dash(kCyan);
      return {Printf(L"%.2f", f.volumeRatio), kCyan};
    case 18: {
      if (quote_gone(f.amplitude)) return Dash(kGrey);
      // As with the amount, the printed text decides: an amplitude of 0.004 prints "0.00%" and is
      // grey.
      std::wstring text = Percent(f.amplitude);
      return {text, text == L"0.00%" ? kGrey : kCyan};
    }
    case 19:
      if (quote_gone(f.riseSpeed)) return Dash(kGrey);
      return {Percent(f.riseSpeed), Sign(f.riseSpeed, 0, kGrey)};
    case 20:
      // The order of the tests matters: a ratio within 1e-6 of zero gives dashes before the
      // negative test can call it a loss. Suspension is not tested, so a suspended row keeps its
      // ratio although its sort key is invalid.
      if (not_traded || Missing(f.peRatio)) return Dash(kGrey);
      if (IsZero(f.peRatio)) return Dash(kLight);
      if (f.peRatio < 0) return {L"亏损", kLight};
      return {Printf(L"%.2f", f.peRatio), kLight};
    case 21:
    case 23: {
      // Share counts come from the finance record and do not depend on today's trading, so only a
      // zero count gives dashes.
      const double v = id == 21 ? f.circShares : f.totalShares;
      if (IsZero(v)) return Dash(kGrey);
      return {FormatNumberWithUnit(v), kLight};
    }
    case 22:
    case 24: {
      const double v = id == 22 ? f.circValue : f.totalValue;
      if (not_traded || Missing(v) || IsZero(v)) return Dash(kGrey);
      return {FormatNumberWithUnit(v), kLight};
    }
    case 25:
      // The cell shows the finance record's ready-made text, while the sort key of this column
      // uses the numeric f.eps. The empty text is what marks the figure as absent in both places.
      if (not_traded || f.epsText.empty()) return Dash(kGrey);
      return {AnsiToWide(f.epsText), kLight};
    case 26:
      if (not_traded || Missing(f.pbRatio) || std::fabs(f.pbRatio) < 1e-6) return Dash(kGrey);
      return {dec(f.pbRatio), kLight};
    case 28:
      if (dim_gone(f.preClose)) return Dash(kDim);
      return {dec(f.preClose), kPale};
    case 29:
    case 30:
    case 31: {
      // Each price is coloured against the previous close, not against the open or the last price.
      const double v = id == 29 ? f.openPrice : (id == 30 ? f.highPrice : f.lowPrice);
      if (dim_gone(v)) return Dash(kDim);
      return {dec(v), Sign(v, f.preClose, kDim)};
    }
    case 32:
    case 33: {
      const double v = id == 32 ? f.openInterest : f.oiChange;
      if (dim_gone(v)) return Dash(kDim);
      // The fraction is cut off towards zero and the sign is taken from the cut value, so a change
      // of 0.7 shows "0" in the dim colour, not red.
      const int64_t whole = static_cast<int64_t>(v);
      return {std::to_wstring(whole), id == 32 ? kOlive : Sign(static_cast<double>(whole), 0, kDim)};
    }
    case 36:
      if (dim_gone(f.preSettle)) return Dash(kDim);
      return {dec(f.preSettle), kPale};
    case 37:
    case 38: {
      // Only the first level of each side is shown. The missing test comes after FirstOr because
      // an empty book yields the marker.
      const double v = FirstOr(id == 37 ? f.bidPrices : f.askPrices);
      if (no_last || suspended || Missing(v)) return Dash(kDim);
      return {dec(v), Sign(v, f.preClose, kDim)};
    }
    case 40:
      // The industry is finance data and is shown without a last price.
      if (f.industry.empty()) return Dash(kPale);
      return {AnsiToWide(f.industry), kPale};
    case 41:
    case 43:
    case 44:
    case 45:
    case 55: {
      // The five count columns share one path; a count of 0 is a real value and prints "0". Column
      // 55 gives dashes for every row because ReadFields sets riseDays to the missing marker.
      const int v = id == 41 ? f.limitUpCount
                  : id == 43 ? f.riseCount
                  : id == 44 ? f.fallCount
                  : id == 45 ? f.flatCount
                             : f.riseDays;
      if (no_last || Missing(v)) return Dash(kDim);
      const COLORREF color = id == 43 ? kRed : id == 44 ? kGreen : id == 45 ? kDim : kPale;
      return {std::to_wstring(v), color};
    }
    case 42:
      if (no_last || f.leadStockName.empty()) return Dash(kDim);
      return {AnsiToWide(f.leadStockName), kOlive};
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53: {
      // The table is indexed by id - 46 and alternates net amount and share, so even ids are
      // amounts and odd ids percentages. Column 49 takes index 3, the large orders' share, and
      // prints it with Percent. A change in the table's order must keep both the index and this
      // parity.
      const double values[] = {f.superNetBuy,  f.superNetRatio,  f.largeNetBuy, f.largeNetRatio,
                               f.mediumNetBuy, f.mediumNetRatio, f.smallNetBuy, f.smallNetRatio};
      const double v = values[id - 46];
      if (no_last || Missing(v) || IsZero(v)) return Dash(kDim);
      return {id % 2 == 0 ? FormatNumberWithUnit(v) : Percent(v), Sign(v, 0, kDim)};
    }
    case 54:
      if (no_last || Missing(f.extChangeRatio)) return Dash(kDim);
      // The text is the stored percentage, but the colour compares the last price with the
      // reference price: 10.05 against 10.00 is red.
      return {Stripped(Percent(f.extChangeRatio)), Sign(f.lastPrice - f.extBasePrice, 0, kDim)};
    case 56:
    case 57:
    case 58: {
      const double v = id == 56 ? f.change3d : (id == 57 ? f.change5d : f.change10d);
      if (no_last || Missing(v)) return Dash(kDim);
      return {Percent(v), Sign(v, 0, kDim)};
    }
    // Ids without a case, such as 8, 27, 34 and 39, get an empty text and colour 0 instead of
    // dashes.
    default:
      return {};
  }
}

}  // namespace

GridCellData GridModelHQBase::CreateDataCache(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                              const CodeInfo& info, int column_id) {
  GridCellData cell;
  cell.format = GridColumnFormat(column_id);
  const QuoteFields fields = ReadFields(quote, finance);
  // The decimals are read as a signed byte whatever the platform's plain char is. MakeCell gets
  // the address of the cell's own background, so a cell without a flash keeps the default.
  CellSpec spec = MakeCell(row, fields, static_cast<int8_t>(info.cDecimals), column_id, &cell.bgColor);
  cell.text = std::move(spec.text);
  cell.textColor = spec.color;
  return cell;
}

// Builds the key from the same fields as the cell but with its own tests, so a change to one
// column usually needs both functions looked at. They differ on purpose-built cells: a zero main
// net amount shows dashes yet sorts as the number 0, and the prices of columns 28 to 31 sort
// without a last price test.
GridSortKey GridModelHQBase::QuoteSortKey(const HQGridRow& row, const Quote& quote, const Finance& finance,
                                          int column_id) {
  const QuoteFields f = ReadFields(quote, finance);
  const bool not_traded = NotTraded(f);
  const bool suspended = Suspended(f);
  // A value the row lacks sorts last; so does every value of a suspended security.
  auto dbl = [&](double v, bool gone = false) {
    // A value that is gone is replaced by the missing marker, so the one validity test below
    // covers it. For an untraded row with a change of 0.5 the key becomes invalid and sorts last
    // in both directions.
    if (gone) v = kInvalidDouble;
    return GridSortKey::Double(v, !suspended && !Missing(v));
  };
  auto integer = [&](int v) { return GridSortKey::Int(v, !suspended && !Missing(v)); };
  auto text = [&](const std::string& v) { return GridSortKey::Text(v, !suspended && !v.empty()); };
  switch (column_id) {
    // Code and name keys are valid for every row, so suspended and untraded securities sort among
    // the others here.
    case 0: return GridSortKey::Text(row.sCode);
    case 1: return GridSortKey::Text(row.sName);
    case 2: return dbl(f.changeRatio, not_traded);
    case 3: return dbl(f.lastPrice, not_traded);
    case 4: return dbl(f.change, not_traded);
    case 5: {
      // The volume keeps a 64-bit key because a double holds whole numbers exactly only up to
      // 2^53.
      const int64_t v = not_traded ? kInvalidInt64 : f.volume;
      return GridSortKey::Int64(v, !suspended && v != kInvalidInt64);
    }
    case 6: return dbl(f.amount, not_traded);
    case 7: return dbl(f.mainNetBuy);
    case 12: return dbl(f.mainNetRatio);
    case 16: return dbl(f.turnoverRate, not_traded);
    case 17: return dbl(f.volumeRatio, not_traded);
    case 18: return dbl(f.amplitude, not_traded);
    case 19: return dbl(f.riseSpeed, not_traded);
    // The key is the number behind the cell: a negative ratio, shown as a loss, sorts below the
    // positive ones by its size, and a zero ratio sorts as 0 although its cell shows dashes.
    case 20: return dbl(f.peRatio, not_traded);
    case 21: return dbl(f.circShares, IsZero(f.circShares));
    case 22: return dbl(f.circValue, not_traded || IsZero(f.circValue));
    case 23: return dbl(f.totalShares, IsZero(f.totalShares));
    case 24: return dbl(f.totalValue, not_traded || IsZero(f.totalValue));
    // The number is the key, but an empty text makes it invalid, so the rows that show dashes for
    // want of a text go last.
    case 25: return dbl(f.eps, not_traded || f.epsText.empty());
    case 26: return dbl(f.pbRatio, not_traded || std::fabs(f.pbRatio) < 1e-6);
    case 28: return dbl(f.preClose);
    case 29: return dbl(f.openPrice);
    case 30: return dbl(f.highPrice);
    case 31: return dbl(f.lowPrice);
    case 32: return dbl(f.openInterest);
    case 33: return dbl(f.oiChange);
    case 34:
    // An empty text gives an invalid key, so every row ties and a sort by these two columns leaves
    // the list as it was.
    case 35: return text(std::string());
    case 36: return dbl(f.preSettle);
    case 37: return dbl(FirstOr(f.bidPrices));
    case 38: return dbl(FirstOr(f.askPrices));
    // Every row gets the same 0, so the sort keeps their order except that suspended rows, whose
    // keys are invalid, move to the end.
    case 39: return dbl(0);
    case 40: return text(f.industry);
    case 41: return integer(f.limitUpCount);
    case 42: return text(f.leadStockName);
    case 43: return integer(f.riseCount);
    case 44: return integer(f.fallCount);
    case 45: return integer(f.flatCount);
    case 46: return dbl(f.superNetBuy);
    case 47: return dbl(f.superNetRatio);
    case 48: return dbl(f.largeNetBuy);
    case 49: return dbl(f.largeNetRatio);
    case 50: return dbl(f.mediumNetBuy);
    case 51: return dbl(f.mediumNetRatio);
    case 52: return dbl(f.smallNetBuy);
    case 53: return dbl(f.smallNetRatio);
    case 54: return dbl(f.extChangeRatio);
    case 55: return integer(f.riseDays);
    case 56: return dbl(f.change3d);
    case 57: return dbl(f.change5d);
    case 58: return dbl(f.change10d);
    default:
      // No value to sort by: the rows keep their order after the others.
      return GridSortKey::Invalid();
  }
}

bool GridModelHQBase::SortKeyReadsFinance(int column_id) {
  // These are the columns whose key in QuoteSortKey uses a member ReadFields takes from the
  // finance record: the two share counts, the earnings and the industry. A new key of that sort
  // must be added here.
  return column_id == 21 || column_id == 23 || column_id == 25 || column_id == 40;
}

// Names the quote fields QuoteSortKey needs for a column, and must follow it whenever a key reads
// another member. Column 37, for example, gives volume, open, trade status and the buy prices.
data_center::QuoteFieldSet GridModelHQBase::SortKeyFields(int column_id) {
  using data_center::QuoteField;
  // Every key of a quote column says whether the security traded and whether it is suspended.
  data_center::QuoteFieldSet fields{QuoteField::kVolume, QuoteField::kOpen, QuoteField::kTradeStatus};
  // The main-force and the four order sizes' nets and shares, and the reference change.
  if (column_id == 7 || column_id == 12 || (column_id >= 46 && column_id <= 54))
    return fields.Add(QuoteField::kMoneyFlow);
  // Column 5 has no case because the volume is in the starting set. The finance columns also end
  // at the default: their figures are not in the quote, but their keys still need the trade
  // status.
  switch (column_id) {
    case 2: return fields.Add(QuoteField::kChangePercent);
    case 3: return fields.Add(QuoteField::kNowPrice);
    case 4: return fields.Add(QuoteField::kChange);
    case 6: return fields.Add(QuoteField::kAmount);
    case 16: return fields.Add(QuoteField::kTurnoverRate);
    case 17: return fields.Add(QuoteField::kLiangBi);
    case 18: return fields.Add(QuoteField::kRangePercent);
    case 19: return fields.Add(QuoteField::kRatioExt);
    case 20: return fields.Add(QuoteField::kPeRatio);
    case 22: return fields.Add(QuoteField::kCirculateValue);
    case 24: return fields.Add(QuoteField::kTotalMarketValue);
    case 26: return fields.Add(QuoteField::kPriceRatio);
    case 28: return fields.Add(QuoteField::kPreClose);
    case 29: return fields;  // the open is read already
    case 30: return fields.Add(QuoteField::kHigh);
    case 31: return fields.Add(QuoteField::kLow);
    case 32:
    case 36: return fields.Add(QuoteField::kExtValue);
    case 33: return fields.Add(QuoteField::kExtDiff);
    case 37: return fields.Add(QuoteField::kBuyPrices);
    case 38: return fields.Add(QuoteField::kSellPrices);
    case 41:
    case 43:
    case 44:
    case 45: return fields.Add(QuoteField::kStatCounts);
    default: return fields;
  }
}
