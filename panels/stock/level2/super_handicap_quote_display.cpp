// The level-2 window's quote: the header, the day's statistics, ten price levels per side with
// their volume changes, the order ratio and difference, the market clock and the resets.
#include <cmath>
#include <cwchar>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "charts/common/price_color.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "panels/stock/single/quote_texts.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

using data_center::structs::HStockHq;
using Panel = SuperHandicapStockPanel;

namespace {

constexpr double kL2InvalidDouble = 7654321.0;
constexpr int64_t kL2InvalidInt = 87654321;
constexpr const wchar_t* kL2Missing = L"---";
constexpr const wchar_t* kL2Grey = L"#FFBCBFC4";
constexpr const wchar_t* kL2Red = L"#FFEA2827";
constexpr const wchar_t* kL2Green = L"#FF0FBA0F";
constexpr const wchar_t* kL2Blue = L"#FF2C7EFF";
constexpr const wchar_t* kL2Gold = L"#FFfdbe41";
constexpr const wchar_t* kL2Lots = L"手";
// State 9 stops the refresh of the price rows and blanks the figures marked for it; state 10
// changes the state text and writes a log line, but the figures keep showing.
constexpr int16_t kL2Suspended = 9;
constexpr int16_t kL2TempSuspended = 10;

// An exact comparison works because the marker is a whole number that a double holds without
// rounding.
bool L2Invalid(double v) { return v == kL2InvalidDouble; }

// The value is taken as already in percent and is not scaled: 1.236 gives "1.24%" with percent set
// and "1.24" without.
std::wstring L2Fixed2(double value, bool percent) {
  wchar_t text[64];
  std::swprintf(text, 64, percent ? L"%.2f%%" : L"%.2f", value);
  return text;
}

// A null pointer or a control that is no container fails the cast, and nothing happens.
void L2EmptyItems(DuiLib::CControlUI* control) {
  if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) container->RemoveAll();
}

}  // namespace

// Formats with the decimals of the last quote handled, so PushHQInfo has to set decimals_ before
// it shows a price.
std::wstring Panel::Price(double value) const { return FormatQuotePrice(value, decimals_); }

// A layout without the control is accepted and the call does nothing. A null colour leaves the
// control's present colour in place, so a caller that needs a certain colour has to pass it.
void Panel::SetField(Field field, const std::wstring& text, const wchar_t* colour) {
  DuiLib::CControlUI* control = fields_[field];
  if (!control) return;
  if (colour) control->SetAttribute(L"textcolor", colour);
  control->SetText(text.c_str());
}

// Sets grey along with the dashes, so that the red or green of the old figure does not stay on the
// placeholder.
void Panel::BlankFields(std::initializer_list<Field> fields) {
  for (Field f : fields) SetField(f, kL2Missing, kL2Grey);
}

// Works in a fixed order because the helpers read members instead of parameters: decimals_,
// referencePrice_ and suspended_ must hold this quote's state before the statistics, the price
// rows and the order ratio are drawn.
void Panel::PushHQInfo(const HStockHq& quote) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  const auto& depth = quote.depth;
  // 1, 2. Decimals (the code table's; 2 for a code it does not know), then the previous
  // close: every colour below compares with it.
  decimals_ = 2;
  data_center::MarketCodeInfo entry;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(quote.shtMarket, quote.sCode, entry))
    decimals_ = entry.cDecimals;
  // Has to be taken before the reference is overwritten below; a reference of about zero means no
  // previous close has been stored yet.
  const bool firstQuote = std::fabs(referencePrice_) < 0.000001;
  if (fields_[kYesPrice]) {
    if (L2Invalid(quote.dPreClose)) {
      SetField(kYesPrice, kL2Missing, kL2Grey);
    } else {
      SetField(kYesPrice, Price(quote.dPreClose));
      // An invalid previous close does not get here, so the colours go on comparing with the last
      // valid one.
      referencePrice_ = quote.dPreClose;
    }
  }
  // 3. Trade state.
  std::wstring stateText;
  // Stays 0 in both suspended states and when the store has no status; the price rows receive it
  // as it is.
  int32_t marketStatus = 0;
  if (depth.shtTradeStatus == kL2Suspended) {
    suspended_ = true;
    stateText = StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
  } else if (depth.shtTradeStatus == kL2TempSuspended) {
    suspended_ = false;
    stateText = StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TEMP_TINGPAI");
    fw::log::LogInfo(L"[SuperHandicapStockPanel] [PushHQInfo] 临时停牌了， setcode[%d], code[%s]", market_, code_);
  } else {
    suspended_ = false;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketStatus(quote.shtMarket, quote.sCode, marketStatus)) {
      marketStatus = 0;
      fw::log::LogError(L"[SuperHandicapStockPanel] [PushHQInfo] GetMarketStatus获取交易状态失败， setcode[%d], code[%s]",
                        market_, code_);
    }
    stateText = data_center::GetTradeStatusText(marketStatus);
  }
  // Shown for state 9 alone; a temporary suspension clears suspended_ and so hides it.
  if (fields_[kTingPai]) fields_[kTingPai]->SetVisible(suspended_);
  SetField(kTradeState, stateText);
  // 4. The header and statistics.
  ShowQuoteFields(quote);
  // 5 to 7. The price levels, unless suspended.
  const auto deep = [&depth](size_t n) {
    // All four vectors must reach the depth, since row() indexes them without a check of its own.
    return depth.vSellp.size() >= n && depth.vSellv.size() >= n && depth.vBuyp.size() >= n && depth.vBuyv.size() >= n;
  };
  // Levels count from 1 and the vectors from 0, so level 5 reads element 4. The caller passes best
  // as true for level 1 of each side.
  const auto row = [&](Side side, int level, bool best) {
    const size_t i = static_cast<size_t>(level - 1);
    const bool sell = side == kSellSide;
    ShowPriceLevelRow(LevelControl(side, level, kPriceColumn), LevelControl(side, level, kVolumeColumn),
                      LevelControl(side, level, kChangeColumn), sell ? depth.vSellp[i] : depth.vBuyp[i],
                      sell ? depth.vSellv[i] : depth.vBuyv[i], sell, marketStatus, best);
  };
  // A suspended security keeps the rows and the remembered volumes it had.
  if (!suspended_) {
    if (!deep(5)) return;
    for (int level = 5; level >= 1; --level) row(kSellSide, level, level == 1);
    for (int level = 1; level <= 5; ++level) row(kBuySide, level, level == 1);
    if (!deep(10)) return;
    for (int level = 10; level >= 6; --level) row(kSellSide, level, false);
    for (int level = 6; level <= 10; ++level) row(kBuySide, level, false);
    // Every row has now compared with the previous quote's volumes; this quote's become the
    // previous ones (written before levels six to ten, those would never show a change).
    price_level::RememberVolumes(depth.vSellp, depth.vSellv, &askVolumes_);
    price_level::RememberVolumes(depth.vBuyp, depth.vBuyv, &bidVolumes_);
  }
  // 8. Order ratio and difference.
  ShowOrderImbalance(quote);
  // 9. The tick prices were coloured against no reference yet.
  if (firstQuote) RedrawTickListFromEnd();
}

// Fills the header and statistics from one quote. The tables pair each field with its value and
// its blanking rule, so a new figure of the same kind needs just one more entry. It relies on
// suspended_, decimals_ and referencePrice_ as PushHQInfo left them.
void Panel::ShowQuoteFields(const HStockHq& q) {
  const bool s = suspended_;
  // Prices against the reference, blank when suspended (where marked) or invalid.
  const struct {
    Field field;
    double value;
    bool blankWhenSuspended;
  } prices[] = {{kStockPrice, q.dNowPrice, false},
                {kStartPrice, q.dOpen, true},
                {kHighestPrice, q.dHigh, true},
                {kLowestPrice, q.dLow, true},
                {kAveragePrice, q.depth.dAvgPrice, true}};
  for (const auto& p : prices) {
    // The latest price has blankWhenSuspended false, so it stays visible during a suspension while
    // the open, high, low and average turn to dashes.
    if ((p.blankWhenSuspended && s) || L2Invalid(p.value)) SetField(p.field, kL2Missing, kL2Grey);
    else SetField(p.field, Price(p.value), GetPriceColorStr(p.value, referencePrice_));
  }
  // The change figures are coloured by their own sign, hence the comparison with 0 and not with
  // the previous close.
  if (s || L2Invalid(q.dChangePercent)) SetField(kUpDownRange, kL2Missing, kL2Grey);
  else SetField(kUpDownRange, L2Fixed2(q.dChangePercent, true), GetPriceColorStr(q.dChangePercent, 0));
  if (s || L2Invalid(q.dChange)) SetField(kUpDown, kL2Missing, kL2Grey);
  else SetField(kUpDown, Price(q.dChange), GetPriceColorStr(q.dChange, 0));
  if (s || q.lVolume == kL2InvalidInt) SetField(kVolume, kL2Missing);
  else SetField(kVolume, FormatNumberWithUnit(q.lVolume) + kL2Lots);
  if (s || L2Invalid(q.dAmount)) SetField(kAmount, kL2Missing);
  else SetField(kAmount, FormatNumberWithUnit(q.dAmount));
  const struct {
    Field field;
    double value;
    bool percent;
  } ratios[] = {{kTurnoverRate, q.depth.dTurnoverRate, true}, {kZhenfu, q.dRangePercent, true}, {kLiangBi, q.dLiangBi, false}};
  for (const auto& r : ratios) {
    if (s || L2Invalid(r.value)) SetField(r.field, kL2Missing);
    else SetField(r.field, L2Fixed2(r.value, r.percent));
  }
  const struct {
    Field field;
    int64_t value;
    const wchar_t* colour;
  } sides[] = {{kOutside, q.depth.lOutside, kL2Red}, {kInside, q.depth.lInside, kL2Green}};
  for (const auto& v : sides) {
    if (s || v.value == kL2InvalidInt) SetField(v.field, kL2Missing, kL2Grey);
    else SetField(v.field, FormatNumberWithUnit(v.value) + kL2Lots, v.colour);
  }
  const struct {
    Field field;
    double value;
    const wchar_t* colour;
    const wchar_t* zeroWarning;
  } limits[] = {{kZTPrice, q.depth.dZTPrice, kL2Red, L"涨停价为0"}, {kDTPrice, q.depth.dDTPrice, kL2Green, L"跌停价为0"}};
  for (const auto& l : limits) {
    if (L2Invalid(l.value)) {
      SetField(l.field, kL2Missing, kL2Grey);
      continue;
    }
    // A limit price of zero is logged but still shown; just the invalid marker gives dashes.
    // Suspension does not blank the limits.
    if (std::fabs(l.value) < 0.0000001) fw::log::LogWarning(l.zeroWarning);
    SetField(l.field, Price(l.value), l.colour);
  }
  SetField(kTotalMarketValue, FormatNumberWithUnit(q.dTotalMarketValue));
  SetField(kCirculateValue, FormatNumberWithUnit(q.dCirculateValue));
  // A negative ratio is shown as the word for a loss, not as a number.
  if (L2Invalid(q.dPeRatio)) SetField(kPeRatio, kL2Missing, kL2Grey);
  else SetField(kPeRatio, q.dPeRatio < 0 ? std::wstring(L"亏损") : L2Fixed2(q.dPeRatio, false));
  // Unlike the ratio above, a negative value here counts as missing.
  if (q.dPriceRatio < 0 || L2Invalid(q.dPriceRatio)) SetField(kPriceRatio, kL2Missing);
  else SetField(kPriceRatio, L2Fixed2(q.dPriceRatio, false));
}

// The ratio and the difference are checked separately, so one can show a figure while the other
// shows dashes.
void Panel::ShowOrderImbalance(const HStockHq& quote) {
  const auto& d = quote.depth;
  if (suspended_ || L2Invalid(d.dImbalancePercent)) {
    SetField(kWeiBi, kL2Missing, kL2Grey);
  } else {
    std::wstring text = L2Fixed2(d.dImbalancePercent, false);
    // Zero is written as "0.00" without the sign, while 12.5 becomes "12.50%".
    if (d.dImbalancePercent != 0) text += L"%";
    SetField(kWeiBi, text, GetPriceColorStr(d.dImbalancePercent, 0));
  }
  if (suspended_ || L2Invalid(d.dImbalance)) {
    SetField(kWeiCha, kL2Missing, kL2Grey);
    return;
  }
  // The difference in 64 bits: a busy book's difference does not fit 32.
  int64_t whole = 0;
  // The formatter also hands back the whole number, whose comparison with 0 picks the colour.
  const std::wstring text = FormatOrderDifference(d.dImbalance, &whole);
  SetField(kWeiCha, text, GetIntColorStr(whole, 0));
}

// Adapts one row of this window to the shared row drawing: it packs the quote's values with the
// panel's decimals and reference price and picks the volumes to compare with.
void Panel::ShowPriceLevelRow(DuiLib::CControlUI* priceLabel, DuiLib::CControlUI* volumeLabel,
                              DuiLib::CControlUI* changeLabel, double price, int64_t volume, bool sellSide,
                              const int& marketStatus, bool bestLevel) {
  static constexpr price_level::RowStyle kLevel2Style{kL2Blue, kL2Gold, false};
  price_level::RowValues values;
  values.price = price;
  values.volume = volume;
  values.marketStatus = marketStatus;
  values.bestLevel = bestLevel;
  values.decimals = decimals_;
  values.referencePrice = referencePrice_;
  // Sell rows compare with the ask volumes and buy rows with the bid volumes of the quote before;
  // without level 2 no earlier volumes are passed at all.
  const price_level::VolumeMap* previous = isLevel2_ ? (sellSide ? &askVolumes_ : &bidVolumes_) : nullptr;
  price_level::ShowRow(kLevel2Style, priceLabel, volumeLabel, changeLabel, values, previous);
}

// The minute counts from midnight: 570 gives 570 / 60 = 9 and 570 % 60 = 30, shown as "09:30". The
// time is written even when the date is 0.
void Panel::PushCPTMin(const Level2MarketClock& clock) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%02d:%02d", clock.minute / 60, clock.minute % 60);
  SetField(kTime, text);
  if (clock.date == 0 || !fields_[kDate]) return;
  const std::wstring date = std::to_wstring(clock.date);
  // The cuts below need eight digits, year first: characters 4 and 5 are the month, 6 and 7 the
  // day. A shorter number leaves the old date in place.
  if (date.size() < 8) return;
  SetField(kDate, date.substr(4, 2) + L"-" + date.substr(6, 2));
}

void Panel::UpdateStockName(const std::wstring& name) {
  name_ = name;
  SetField(kStockName, name + L" " + code_);
}

// The stored quote is shown first and the fields are cleared afterwards. In the other order the
// quote would fill the fields that states 2 and 3 are meant to leave blank.
void Panel::OnMarketStatusChanged(const int& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  HStockHq quote;
  if (data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market_, WideToAnsi(code_), quote)) PushHQInfo(quote);
  if (status == 2) ResetQuoteFields();
  else if (status == 3) ResetOpeningFields();
}

// Works on the controls alone; the remembered volumes are cleared by ResetQuoteFields.
void Panel::ResetPriceLevels() {
  for (auto& side : levels_) {
    for (auto& level : side) {
      for (int column : {kPriceColumn, kVolumeColumn}) {
        if (DuiLib::CControlUI* c = level[column]) {
          c->SetAttribute(L"textcolor", kL2Grey);
          c->SetText(kL2Missing);
        }
      }
      // The change column is emptied, not dashed, and keeps its colour.
      if (DuiLib::CControlUI* change = level[kChangeColumn]) change->SetText(L"");
    }
  }
}

// The full reset, used for state 2: besides the figures it drops the ticks, the transactions, both
// order queues and the remembered volumes. The latest price, the previous close and the reference
// price are not touched.
void Panel::ResetQuoteFields() {
  BlankFields({kUpDownRange, kUpDown, kStartPrice, kHighestPrice, kLowestPrice, kVolume, kAmount, kAveragePrice,
               kTurnoverRate, kZhenfu, kLiangBi, kOutside, kInside});
  ResetPriceLevels();
  BlankFields({kWeiBi, kWeiCha});
  ticks_.clear();
  transactions_.clear();
  L2EmptyItems(fields_[kTickList]);
  L2EmptyItems(fields_[kTransList]);
  static const wchar_t* const kQueueLabels[2][3] = {{L"buyPrice", L"buyCount", L"buyAverage"},
                                                    {L"sellPrice", L"sellCount", L"sellAverage"}};
  const Field tiles[2] = {kBuyTiles, kSellTiles};
  for (int side = 0; side < 2; ++side) {
    DuiLib::CControlUI* labels[3] = {FindPanelControl(kQueueLabels[side][0]), FindPanelControl(kQueueLabels[side][1]),
                                     FindPanelControl(kQueueLabels[side][2])};
    // A side that lacks one of its three labels is skipped whole, its tile list included.
    if (!labels[0] || !labels[1] || !labels[2]) continue;
    for (DuiLib::CControlUI* label : labels) {
      label->SetAttribute(L"textcolor", kL2Grey);
      label->SetText(kL2Missing);
    }
    L2EmptyItems(fields_[tiles[side]]);
  }
  // Otherwise the next quote's rows would be compared with volumes from before the reset.
  askVolumes_.clear();
  bidVolumes_.clear();
}

// The lighter reset, used for state 3: the change figures, the price rows, the lists and the
// remembered volumes stay.
void Panel::ResetOpeningFields() {
  BlankFields({kStartPrice, kHighestPrice, kLowestPrice, kVolume, kAmount, kAveragePrice, kTurnoverRate, kZhenfu,
               kLiangBi, kOutside, kInside, kWeiBi, kWeiCha});
}
