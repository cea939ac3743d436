// The level-1 quote: the price header and handicap each push updates, and the fields set once
// per stock from the stores.
#include <cmath>
#include <cwchar>

#include "base/latency/tick_probe.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/common/price_color.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/stock/analysis/single_stock_analysis.h"
#include "panels/stock/single/multi_period_panel.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/single/quote_texts.h"
#include "panels/stock/single/single_stock_market_controller.h"
#include "panels/stock/single/single_stock_panel.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"

namespace qs = quote_slot;
using data_center::structs::HStockHq;

namespace {

constexpr int16_t kStatusSuspended = 9;
constexpr int16_t kStatusTempSuspended = 10;
constexpr const wchar_t* kOutsideColour = L"#FFEA2827";
constexpr const wchar_t* kInsideColour = L"#FF0FBA0F";
constexpr const wchar_t* kLimitUpColour = L"#FFEA2827";
constexpr const wchar_t* kLimitDownColour = L"#FF0FBA0F";
constexpr const wchar_t* kLotUnit = L"手";
// Bits of the code-table flag word that carry the board attributes of types 4 and 10.
constexpr int32_t kNoVotingDifferenceBit = 1 << 10;
constexpr int32_t kNotProfitableBit = 1 << 9;
constexpr int32_t kRegisteredBit = 1 << 12;
constexpr int32_t kVariableInterestBit = 1 << 11;

bool IsInvalidQuoteDouble(double value) { return value == SingleStockPanel::kInvalidDouble; }

std::wstring Percent2(double value) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.2f%%", value);
  return text;
}

std::wstring Fixed2(double value) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.2f", value);
  return text;
}

// Texts of the market types the header names; empty for the others.
const wchar_t* MarketTypeKey(int16_t type) {
  switch (type) {
    case 2:
    case 4:
      return L"IDR_TEXT_BIZ_NAME_HU_A";
    case 3:
      return L"IDR_TEXT_BIZ_NAME_HU_B";
    case 7:
    case 9:
    case 10:
      return L"IDR_TEXT_BIZ_NAME_SHEN_A";
    case 8:
      return L"IDR_TEXT_BIZ_NAME_SHEN_B";
    default:
      return nullptr;
  }
}

}  // namespace

std::wstring SingleStockPanel::Price(double value, int width) const { return FormatQuotePrice(value, decimals_, width); }

void SingleStockPanel::PushHQInfo(const HStockHq& quote) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  const auto& depth = quote.depth;
  // 2. The previous close first: every colour below compares with it.
  if (IsInvalidQuoteDouble(quote.dPreClose)) {
    SetRole(qs::kYesPrice, kMissing, kGrey);
  } else {
    SetRole(qs::kYesPrice, Price(quote.dPreClose));
    referencePrice_ = quote.dPreClose;
  }
  // 3. Trade state.
  std::wstring stateText;
  int32_t marketStatus = 0;
  if (depth.shtTradeStatus == kStatusSuspended) {
    suspended_ = true;
    stateText = StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
  } else if (depth.shtTradeStatus == kStatusTempSuspended) {
    suspended_ = false;
    stateText = StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TEMP_TINGPAI");
    fw::log::LogInfo(L"[SingleStockPanel] [PushHQInfo] 临时停牌了， setcode[%d], code[%s]", GetStockSetcode(),
                     GetStockCode());
  } else {
    suspended_ = false;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(GetStockSetcode()),
                                                                  WideToAnsi(GetStockCode()), marketStatus)) {
      marketStatus = 0;
      fw::log::LogError(L"[SingleStockPanel] [PushHQInfo] GetMarketStatus获取交易状态失败， setcode[%d], code[%s]",
                        GetStockSetcode(), GetStockCode());
    }
    stateText = data_center::GetTradeStatusText(marketStatus);
  }
  if (DuiLib::CControlUI* tingpai = Slot(qs::kTingPai)) tingpai->SetVisible(suspended_);
  SetRole(qs::kTradeState, stateText);
  // 4. The header and handicap fields, and the quote's time.
  ShowPriceFields(quote);
  ShowQuoteTime(depth.iDate, depth.iMinute);
  // 5 to 7. Price levels, order ratio and difference.
  if (suspended_) {
    ShowOrderImbalance(quote);
    return;
  }
  ShowLevels(quote, marketStatus);
}

void SingleStockPanel::ShowPriceFields(const HStockHq& q) {
  const bool s = suspended_;
  const bool priceMissing = IsZeroDouble(q.dNowPrice);
  const auto invalid = [](double v) { return IsInvalidQuoteDouble(v); };
  // Latest price on both price labels.
  if (invalid(q.dNowPrice) || priceMissing) {
    SetRole(qs::kStockPrice, kMissing, kGrey);
    SetRole(qs::kLastPrice, kMissing, kGrey);
  } else {
    const wchar_t* colour = GetPriceColorStr(q.dNowPrice, referencePrice_);
    SetRole(qs::kStockPrice, Price(q.dNowPrice), colour);
    SetRole(qs::kLastPrice, Price(q.dNowPrice), colour);
  }
  base::latency::Shown(q.shtMarket, q.sCode);
  if (s || invalid(q.dChangePercent) || priceMissing || q.dChangePercent == 0) SetRole(qs::kUpDownRange, L"0.00%", kGrey);
  else SetRole(qs::kUpDownRange, Percent2(q.dChangePercent), GetPriceColorStr(q.dChangePercent, 0));
  if (s || invalid(q.dChange) || priceMissing) SetRole(qs::kUpDown, kMissing, kGrey);
  else SetRole(qs::kUpDown, Price(q.dChange), GetPriceColorStr(q.dChange, 0));
  // Prices against the previous close, blank while suspended, missing, invalid or zero.
  const struct {
    int32_t role;
    double value;
  } prices[] = {{qs::kStartPrice, q.dOpen},
                {qs::kHighestPrice, q.dHigh},
                {qs::kLowestPrice, q.dLow},
                {qs::kAveragePrice, q.depth.dAvgPrice}};
  for (const auto& p : prices) {
    if (s || invalid(p.value) || priceMissing || p.value == 0) SetRole(p.role, kMissing, kGrey);
    else SetRole(p.role, Price(p.value), GetPriceColorStr(p.value, referencePrice_));
  }
  if (s || q.lVolume == kInvalidInt || priceMissing) SetRole(qs::kVolume, kMissing);
  else SetRole(qs::kVolume, FormatNumberWithUnit(q.lVolume) + kLotUnit);
  if (s || invalid(q.dAmount) || priceMissing || q.dAmount == 0) SetRole(qs::kAmount, kMissing);
  else SetRole(qs::kAmount, FormatNumberWithUnit(q.dAmount));
  const struct {
    int32_t role;
    double value;
    bool percent;
  } ratios[] = {{qs::kTurnoverRate, q.depth.dTurnoverRate, true},
                {qs::kZhenfu, q.dRangePercent, true},
                {qs::kLiangBi, q.dLiangBi, false}};
  for (const auto& r : ratios) {
    if (s || invalid(r.value) || priceMissing || r.value == 0) SetRole(r.role, kMissing);
    else SetRole(r.role, r.percent ? Percent2(r.value) : Fixed2(r.value));
  }
  const struct {
    int32_t role;
    int64_t value;
    const wchar_t* colour;
  } sides[] = {{qs::kOutside, q.depth.lOutside, kOutsideColour}, {qs::kInside, q.depth.lInside, kInsideColour}};
  for (const auto& v : sides) {
    if (s || v.value == kInvalidInt || priceMissing || v.value == 0) SetRole(v.role, kMissing, kGrey);
    else SetRole(v.role, FormatNumberWithUnit(v.value), v.colour);
  }
  const struct {
    int32_t role;
    double value;
  } values[] = {{qs::kTotalMarketValue, q.dTotalMarketValue}, {qs::kCirculateValue, q.dCirculateValue}};
  for (const auto& v : values) {
    if (v.value == 0 || invalid(v.value)) SetRole(v.role, kMissing, kGrey);
    else SetRole(v.role, FormatNumberWithUnit(v.value));
  }
  if (invalid(q.dPeRatio) || q.dPeRatio == 0) SetRole(qs::kPeRatio, kMissing, kGrey);
  else SetRole(qs::kPeRatio, q.dPeRatio < 0 ? std::wstring(L"亏损") : Fixed2(q.dPeRatio));
  if (q.dPriceRatio < 0 || invalid(q.dPriceRatio)) SetRole(qs::kPriceRatio, kMissing);
  else SetRole(qs::kPriceRatio, Fixed2(q.dPriceRatio));
}

void SingleStockPanel::ShowLevels(const HStockHq& quote, int32_t marketStatus) {
  const auto& d = quote.depth;
  const auto deep = [&d](size_t n) {
    return d.vSellp.size() >= n && d.vSellv.size() >= n && d.vBuyp.size() >= n && d.vBuyv.size() >= n;
  };
  // Fewer than five levels a side leave the levels, the order ratio and difference as they were.
  if (!deep(5)) return;
  const auto row = [this, &d, marketStatus](qs::Side side, int32_t level) {
    const size_t i = static_cast<size_t>(level - 1);
    const double price = side == qs::kSell ? d.vSellp[i] : d.vBuyp[i];
    const int64_t volume = side == qs::kSell ? d.vSellv[i] : d.vBuyv[i];
    ShowPriceLevelRow(Slot(qs::LevelSlot(side, level, qs::kPrice)), Slot(qs::LevelSlot(side, level, qs::kVolumeColumn)),
                      Slot(qs::LevelSlot(side, level, qs::kChange)), price, volume, side, marketStatus, level == 1);
  };
  for (int32_t level = 5; level >= 1; --level) row(qs::kSell, level);
  for (int32_t level = 1; level <= 5; ++level) row(qs::kBuy, level);
  if (quoteLevel_.IsLevel2()) {
    if (!deep(10)) return;
    for (int32_t level = 10; level >= 6; --level) row(qs::kSell, level);
    for (int32_t level = 6; level <= 10; ++level) row(qs::kBuy, level);
    // Every row has compared with the previous push's volumes; now this push's become the
    // previous ones (refreshing before levels six to ten would show them no change ever).
    sellVolumes_.clear();
    buyVolumes_.clear();
    for (size_t i = 0; i < d.vSellp.size() && i < d.vSellv.size(); ++i) sellVolumes_[d.vSellp[i]] = d.vSellv[i];
    for (size_t i = 0; i < d.vBuyp.size() && i < d.vBuyv.size(); ++i) buyVolumes_[d.vBuyp[i]] = d.vBuyv[i];
  }
  ShowOrderImbalance(quote);
}

void SingleStockPanel::ShowOrderImbalance(const HStockHq& quote) {
  const auto& d = quote.depth;
  const bool blank = suspended_ || quote.dNowPrice <= 0.00001;
  if (blank || IsInvalidQuoteDouble(d.dImbalancePercent)) {
    SetRole(qs::kWeiBi, kMissing, kGrey);
  } else {
    std::wstring text = Fixed2(d.dImbalancePercent);
    if (d.dImbalancePercent != 0) text += L"%";
    SetRole(qs::kWeiBi, text, GetPriceColorStr(d.dImbalancePercent, 0));
  }
  if (blank || IsInvalidQuoteDouble(d.dImbalance)) {
    SetRole(qs::kWeiCha, kMissing, kGrey);
  } else {
    int64_t whole = 0;
    const std::wstring text = FormatOrderDifference(d.dImbalance, &whole);
    SetRole(qs::kWeiCha, text, GetIntColorStr(whole, 0));
  }
}

void SingleStockPanel::LookupLevel1QuoteControls(int variant) {
  if (variant != 0 && variant != 2) return;
  static const struct {
    int32_t role;
    const wchar_t* name;
  } kHeader[] = {{qs::kStockPrice, L"level1_stockPrice"},     {qs::kUpDownRange, L"level1_updownrange"},
                 {qs::kUpDown, L"level1_updown"},             {qs::kTradeState, L"level1_tradeStae"},
                 {qs::kDate, L"level1_date"},                 {qs::kTime, L"level1_time"},
                 {qs::kTingPai, L"level1_tingpai"},           {qs::kMarginIdentify, L"level1_marginIdentify"},
                 {qs::kMarketType, L"level1_marketType"}};
  for (const auto& h : kHeader) {
    quoteLevel_.SetSlot(h.role, FindPanelControl(std::wstring(h.name) + (variant == 2 ? L"3" : L"")));
  }
}

void SingleStockPanel::UpdateLimitPrices(double upper, double lower) {
  // The limits keep the rise and fall colours whatever the price: they arrive with the stock's
  // base information, before its first quote gives a previous close to compare with.
  const struct {
    int32_t role;
    double value;
    const wchar_t* colour;
  } limits[] = {{qs::kZTPrice, upper, kLimitUpColour}, {qs::kDTPrice, lower, kLimitDownColour}};
  for (const auto& l : limits) {
    const bool missing = IsInvalidQuoteDouble(l.value) || !std::isfinite(l.value) || IsZeroDouble(l.value);
    if (missing) SetRole(l.role, kMissing, kGrey);
    else SetRole(l.role, Price(l.value), l.colour);
  }
}

void SingleStockPanel::RefreshStockData(int16_t market, const std::wstring& code, const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  auto* store = data_center::CPTDBEngine::GetInstance();
  const std::string narrow = WideToAnsi(code);
  data_center::MarketCodeInfo entry;
  const bool hasEntry = store->GetMarketCodeInfo(market, narrow, entry);
  // Prices carry the code table's decimals; 2 for a code the table does not know.
  decimals_ = hasEntry ? entry.cDecimals : 2;
  // 1. The multi-chart view follows the stock while it shows.
  MarketHushenHangqingDuoZhouqiTongLiePanel* multiChart = periodViews_.MultiChart();
  int sizeIndex = 0;
  if (multiChart && period_.IsMultiChart(&sizeIndex)) multiChart->SetStock(market, code, sizeIndex + 1);
  // 2. Chart.
  if (frame_.Chart()) {
    frame_.Chart()->SetStock(market, code, true, 2147483647, 0);
    frame_.Chart()->SetOwner(reinterpret_cast<intptr_t>(static_cast<IChartInfoChangedInterface*>(this)));
    // Today's chip distribution of the new security; the chart sends it only while the chip
    // view is on.
    frame_.Chart()->ReqChipData();
  }
  // 3. Controller.
  controller_->SetListener(this);
  controller_->SetStock(market, code, name);
  auto* tradeDetails = dynamic_cast<DuiLib::COptionUI*>(FindPanelControl(L"tradedetails"));
  if (tradeDetails && tradeDetails->IsSelected()) controller_->RequestTickData();
  else controller_->DoHQRequest();
  // 4. Identity.
  UpdateStockName(name);
  // 5. Limits: prices 1 and 2 of the security file.
  data_center::StockBaseInfo base;
  if (store->GetBaseInfo(market, narrow, base)) UpdateLimitPrices(base.dExtra[4], base.dExtra[5]);
  // 6. The market clock: its answers came at the connect, before this stock was bound. The
  // previous stock's quote time goes with it.
  time_.ForgetQuote();
  data_center::CPTMinInfo previousClock;
  data_center::CPTMinInfo clock;
  store->GetCPTMin(market, previousClock, clock);
  data_center::structs::RegCPTMin_ans clockAnswer;
  clockAnswer.dwTradeSequence = clock.dwTradeSequence;
  clockAnswer.dwTradeDate = clock.dwTradeDate;
  clockAnswer.dwTradeTime = clock.dwTradeTime;
  PushCPTMin(clockAnswer);
  // 7. Watch-list buttons.
  DuiLib::CControlUI* add = Slot(qs::kAddSelfBtn);
  DuiLib::CControlUI* del = Slot(qs::kDelSelfBtn);
  if (add && del) {
    const bool inList = ZxgMgrCenter::GetInstance()->IsInZxg(market, code, -1);
    del->SetVisible(inList);
    add->SetVisible(!inList);
  }
  // 8. Share capital.
  data_center::CWDataItem finance;
  if (store->GetCWData(market, narrow, finance)) {
    const struct {
      int32_t role;
      double value;
    } shares[] = {{qs::kTotalMoney, finance.dTotalShares}, {qs::kCirculateMoney, finance.dFloatShares}};
    for (const auto& s : shares) {
      if (s.value == 0) SetRole(s.role, kMissing, kGrey);
      else SetRole(s.role, FormatNumberWithUnit(s.value));
    }
  }
  // 9. Margin mark.
  data_center::MarginStockInfo margin;
  if (store->GetRZRQInfo(market, narrow, margin)) {
    const auto marked = [](const std::string& m) { return m == "Y" || m == "T"; };
    if (DuiLib::CControlUI* mark = Slot(qs::kMarginIdentify)) mark->SetVisible(marked(margin.rzmark) || marked(margin.rqmark));
  }
  // 10. Market type.
  if (hasEntry) {
    if (DuiLib::CControlUI* type = Slot(qs::kMarketType)) {
      const wchar_t* key = MarketTypeKey(entry.shtType);
      if (key) type->SetText(StringBundle::GetText(key).c_str());
      type->SetVisible(key != nullptr);
    }
  }
  // 11, 13. The trade-detail and block headers name the stock.
  if (DuiLib::CControlUI* label = FindPanelControl(L"tradeDetailsStockName")) label->SetText(name.c_str());
  if (DuiLib::CControlUI* label = FindPanelControl(L"stock_name")) label->SetText(name.c_str());
  // 12. Both transaction scroll bars start hidden at the end.
  for (const wchar_t* barName : {L"level1_scrollbar_for_files_list", L"level2_scrollbar_for_files_list"}) {
    if (auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(FindPanelControl(barName))) {
      bar->SetScrollRange(9999);
      bar->SetVisible(false);
    }
  }
  // 15. Board attributes of the science-and-technology and growth boards.
  if (hasEntry) {
    const bool board = entry.shtType == 4 || entry.shtType == 10;
    for (int32_t role : {qs::kPropertyPanel1, qs::kPropertyPanel2}) {
      if (DuiLib::CControlUI* panel = Slot(role)) panel->SetVisible(board);
    }
    if (board) {
      const int32_t flags = entry.iAttribute;
      const auto yesNo = [](bool yes) { return std::wstring(yes ? L"是" : L"否"); };
      SetRole(qs::kTgtq, yesNo(!(flags & kNoVotingDifferenceBit)));
      SetRole(qs::kSfyl, yesNo(!(flags & kNotProfitableBit)));
      SetRole(qs::kZcz, yesNo((flags & kRegisteredBit) != 0));
      SetRole(qs::kXykj, yesNo((flags & kVariableInterestBit) != 0));
    }
  }
  // 14, 16: the related blocks grid and the chip painter come with the analysis area and the
  // chip view.
  // 17, 18. The F10 page when its view is current, and the industry buttons.
  analysis_->RefreshStock(period_.Code());
}
