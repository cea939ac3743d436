// The block panel's header: the block's name, code and kind, the quote of the block index with
// the member counts and market values, the trading status and the market clock.
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/detail_host/aggregate_quote_labels.h"

namespace structs = data_center::structs;
namespace al = aggregate_labels;

using aggregate_labels::IsNoData;

// Kinds count from 1 and the array from 0: kind 2 reads kKinds[1], 行业板块, while 0 or 7 gives 未知. A
// name added to the array needs the upper limit raised with it.
std::wstring BlockStockPanel::BlockKindText(int32_t kind) {
  static const wchar_t* const kKinds[] = {L"地域板块", L"行业板块", L"概念板块", L"风格板块", L"申万一级行业板块",
                                          L"申万二级行业板块"};
  return kind >= 1 && kind <= 6 ? kKinds[kind - 1] : L"未知";
}

// Covers the labels that PushHQInfo fills from prices, volumes, counts and market values; one
// added there belongs here too, or it would keep its old value. Name, code, kind and trading
// status are left alone.
void BlockStockPanel::BlankQuoteLabels() {
  ForgetQuote();
  al::BlankAll({Label(L"stockPrice"), Label(L"updownrange"), Label(L"updown"), Label(L"startPrice"),
                Label(L"yesPrice"), Label(L"highestPrice"), Label(L"lowestPricee"), Label(L"lVolume"),
                Label(L"fAmount"), Label(L"advance"), Label(L"decline"), Label(L"flatIndex"),
                Label(L"fTurnoverRate"), Label(L"dTotalMarketValue"), Label(L"dCirculateValue")});
}

void BlockStockPanel::PushHQInfo(const structs::HStockHq& q) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  ShowQuoteTime(q.depth.iDate, q.depth.iMinute);
  // A quote without a previous close keeps the last one as the colours' reference.
  TakeReferencePrice(q.dPreClose);
  // A zero price also suppresses the change and the percentage, whatever the quote carries for
  // them: with price 0 and a change of -100 percent the header shows a grey 0.00% and a blank
  // change.
  const bool priceZero = IsZeroDouble(q.dNowPrice);
  const bool openZero = IsZeroDouble(q.dOpen);

  // AgainstReference colours by the reference price, so TakeReferencePrice has to run before this.
  if (IsNoData(q.dNowPrice) || priceZero) al::Blank(Label(L"stockPrice"));
  else al::SetLabel(Label(L"stockPrice"), Price(q.dNowPrice), AgainstReference(q.dNowPrice));
  if (IsNoData(q.dChangePercent) || priceZero) al::SetLabel(Label(L"updownrange"), L"0.00%", al::kGrey);
  else al::SetLabel(Label(L"updownrange"), al::Percent2(q.dChangePercent), al::ColourAgainst(q.dChangePercent, true, 0));
  // The change is already a difference, so its colour comes from comparing it with zero and not
  // with the reference price.
  if (IsNoData(q.dChange) || priceZero) al::Blank(Label(L"updown"));
  else al::SetLabel(Label(L"updown"), Price(q.dChange), al::ColourAgainst(q.dChange, true, 0));

  const struct {
    const wchar_t* name;
    double value;
  } prices[] = {{L"startPrice", q.dOpen}, {L"highestPrice", q.dHigh}, {L"lowestPricee", q.dLow}};
  for (const auto& p : prices) {
    if (IsNoData(p.value) || IsZeroDouble(p.value)) al::Blank(Label(p.name));
    else al::SetLabel(Label(p.name), Price(p.value), AgainstReference(p.value));
  }
  // Shown without a comparison colour, being itself the reference for the others.
  if (IsNoData(q.dPreClose) || IsZeroDouble(q.dPreClose)) al::Blank(Label(L"yesPrice"));
  else al::SetLabel(Label(L"yesPrice"), Price(q.dPreClose));

  // Volume is an integer, so its missing value is kInvalidInt and not the marker IsNoData tests
  // for.
  if (q.lVolume == kInvalidInt || q.lVolume <= 0) al::Blank(Label(L"lVolume"));
  else al::SetLabel(Label(L"lVolume"), FormatNumberWithUnit(q.lVolume) + L"手");
  if (IsNoData(q.dAmount) || IsZeroDouble(q.dAmount)) al::Blank(Label(L"fAmount"));
  else al::SetLabel(Label(L"fAmount"), FormatNumberWithUnit(q.dAmount));

  // Before the open the member counts, the turnover and the market values mean nothing.
  const struct {
    const wchar_t* name;
    int32_t count;
  } counts[] = {{L"advance", q.hqExt.iCount[al::kRisingCount]},
                {L"decline", q.hqExt.iCount[al::kFallingCount]},
                {L"flatIndex", q.hqExt.iCount[al::kFlatCount]}};
  // Unlike a price, a count of zero is a real result once there is an opening price, so it is
  // shown and not blanked.
  for (const auto& c : counts) {
    if (c.count == kInvalidInt || openZero) al::Blank(Label(c.name));
    else al::SetLabel(Label(c.name), al::Whole(c.count));
  }
  if (IsNoData(q.depth.dTurnoverRate) || openZero) al::Blank(Label(L"fTurnoverRate"));
  else al::SetLabel(Label(L"fTurnoverRate"), al::Percent2(q.depth.dTurnoverRate));
  const struct {
    const wchar_t* name;
    double value;
  } values[] = {{L"dTotalMarketValue", q.dTotalMarketValue}, {L"dCirculateValue", q.dCirculateValue}};
  // As with the counts, zero alone does not blank a market value; only missing data or a zero
  // opening price does.
  for (const auto& v : values) {
    if (IsNoData(v.value) || openZero) al::Blank(Label(v.name));
    else al::SetLabel(Label(v.name), FormatNumberWithUnit(v.value));
  }
}

// Only the name is passed in. Code and kind come from GetStockCode, so the panel must already hold
// the block's code when this is called.
void BlockStockPanel::UpdateStockName(const std::wstring& name) {
  SetStockName(name);
  al::SetLabel(Label(L"stockName"), name);
  al::SetLabel(Label(L"stockID"), GetStockCode());
  const int32_t kind = data_center::CPTDBEngine::GetInstance()->Blocks().GetBlockType(WideToAnsi(GetStockCode()));
  al::SetLabel(Label(L"stockType"), BlockKindText(kind));
}

// Blanks what has no meaning yet in the given status. PushHQInfo does not look at the status, so
// the next quote decides again what these labels show.
void BlockStockPanel::UpdateTradeStatus(int32_t status) {
  al::SetLabel(Label(L"tradeStae"), data_center::GetTradeStatusText(status));
  // The price, the previous close and the two market values stay.
  if (status == al::kStatusNotOpen) {
    al::BlankAll({Label(L"updownrange"), Label(L"updown"), Label(L"startPrice"), Label(L"highestPrice"),
                  Label(L"lowestPricee"), Label(L"lVolume"), Label(L"fAmount"), Label(L"advance"), Label(L"decline"),
                  Label(L"flatIndex"), Label(L"fTurnoverRate")});
  } else if (status == al::kStatusCallAuction) {
    // Here the change, the percentage and the member counts stay too.
    al::BlankAll({Label(L"startPrice"), Label(L"highestPrice"), Label(L"lowestPricee"), Label(L"lVolume"),
                  Label(L"fAmount"), Label(L"fTurnoverRate")});
  } else if (status == al::kStatusFour) {
    // Volume, amount and turnover are kept as well; just the open, high and low go.
    al::BlankAll({Label(L"startPrice"), Label(L"highestPrice"), Label(L"lowestPricee")});
  }
}
