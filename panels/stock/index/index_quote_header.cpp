// The index panel's header: name and code, the index's value, change and rate, the day's
// range, volume, amount, turnover and the counts of rising, falling and unchanged stocks.
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/store/stock_category.h"
#include "panels/stock/detail_host/aggregate_quote_labels.h"
#include "panels/stock/index/index_stock_panel.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
namespace al = aggregate_labels;

using aggregate_labels::IsNoData;

// Leaves out the previous close, which PushHQInfo has already written when it calls this on a day
// without trading. BlankQuoteLabels clears that label too.
void IndexStockPanel::BlankQuote() {
  al::BlankAll({Label(L"stockPrice"), Label(L"updownrange"), Label(L"updown"), Label(L"startPrice"),
                Label(L"highestPrice"), Label(L"lowestPricee"), Label(L"lVolume"), Label(L"fAmount"),
                Label(L"advance"), Label(L"decline"), Label(L"flatIndex"), Label(L"fTurnoverRate")});
}

void IndexStockPanel::BlankQuoteLabels() {
  ForgetQuote();
  BlankQuote();
  al::Blank(Label(L"yesPrice"));
}

void IndexStockPanel::PushHQInfo(const structs::HStockHq& q) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  ShowQuoteTime(q.depth.iDate, q.depth.iMinute);
  if (IsNoData(q.dPreClose)) {
    al::Blank(Label(L"yesPrice"));
  } else {
    al::SetLabel(Label(L"yesPrice"), Price(q.dPreClose));
    // Has to come before the prices below, because AgainstReference colours them by this value.
    // When the quote has no previous close, no new reference is taken.
    TakeReferencePrice(q.dPreClose);
  }
  if (IsNoData(q.dNowPrice)) al::Blank(Label(L"stockPrice"));
  else al::SetLabel(Label(L"stockPrice"), Price(q.dNowPrice), AgainstReference(q.dNowPrice));
  // A missing rate shows a grey "0.00%" and not the blank used for the other fields. Rate and
  // change are coloured by their sign, the prices by the reference.
  if (IsNoData(q.dChangePercent)) al::SetLabel(Label(L"updownrange"), L"0.00%", al::kGrey);
  else al::SetLabel(Label(L"updownrange"), al::Percent2(q.dChangePercent), al::ColourAgainst(q.dChangePercent, true, 0));
  if (IsNoData(q.dChange)) al::Blank(Label(L"updown"));
  else al::SetLabel(Label(L"updown"), Price(q.dChange), al::ColourAgainst(q.dChange, true, 0));
  // Without a value or an open there is no trading day to show yet.
  if (IsZeroDouble(q.dNowPrice) || IsZeroDouble(q.dOpen)) {
    // Also wipes the value, rate and change written just above; only the previous close and the
    // quote time stay. The return keeps volume, amount and counts from being filled in again.
    BlankQuote();
    return;
  }
  // The names are lookup keys, so "lowestPricee" must stay spelled as it is in BlankQuote and
  // UpdateTradeStatus.
  const struct {
    const wchar_t* name;
    double value;
  } prices[] = {{L"startPrice", q.dOpen}, {L"highestPrice", q.dHigh}, {L"lowestPricee", q.dLow}};
  for (const auto& p : prices) {
    if (IsNoData(p.value)) al::Blank(Label(p.name));
    else al::SetLabel(Label(p.name), Price(p.value), AgainstReference(p.value));
  }
  // Integer fields mark missing data with kInvalidInt, while the doubles go through IsNoData.
  if (q.lVolume == kInvalidInt) al::Blank(Label(L"lVolume"));
  else al::SetLabel(Label(L"lVolume"), FormatNumberWithUnit(q.lVolume));
  if (IsNoData(q.dAmount)) al::Blank(Label(L"fAmount"));
  else al::SetLabel(Label(L"fAmount"), FormatNumberWithUnit(q.dAmount));
  const struct {
    const wchar_t* name;
    int32_t count;
    const wchar_t* zeroWarning;
  } counts[] = {{L"advance", q.hqExt.iCount[al::kRisingCount], L"[IndexStockPanel][PushHQInfo] 上涨家数为0"},
                {L"decline", q.hqExt.iCount[al::kFallingCount], L"[IndexStockPanel][PushHQInfo] 下跌家数为0"},
                {L"flatIndex", q.hqExt.iCount[al::kFlatCount], nullptr}};
  // A count of 0 is a real value and is shown, whereas kInvalidInt blanks the label. Zero rising
  // or falling stocks are also logged; the unchanged count has no warning text and stays quiet.
  for (const auto& c : counts) {
    if (c.count == kInvalidInt) {
      al::Blank(Label(c.name));
      continue;
    }
    al::SetLabel(Label(c.name), al::Whole(c.count));
    if (c.count == 0 && c.zeroWarning) fw::log::LogWarning(L"%s", c.zeroWarning);
  }
  if (IsNoData(q.depth.dTurnoverRate)) al::Blank(Label(L"fTurnoverRate"));
  else al::SetLabel(Label(L"fTurnoverRate"), al::Percent2(q.depth.dTurnoverRate));
}

void IndexStockPanel::UpdateStockName(const std::wstring& name) {
  SetStockName(name);
  al::SetLabel(Label(L"stockName"), name);
  al::SetLabel(Label(L"stockID"), GetStockCode());
}

void IndexStockPanel::UpdateTradeStatus(int32_t status) {
  al::SetLabel(Label(L"tradeStae"), data_center::GetTradeStatusText(status));
  // Before the open the whole quote goes. In the call auction the value, change, rate and the
  // three counts stay, and only the fields that need completed trading are blanked. A later
  // PushHQInfo with a value and an open fills them again.
  if (status == al::kStatusNotOpen) {
    BlankQuote();
  } else if (status == al::kStatusCallAuction) {
    al::BlankAll({Label(L"startPrice"), Label(L"highestPrice"), Label(L"lowestPricee"), Label(L"lVolume"),
                  Label(L"fAmount"), Label(L"fTurnoverRate")});
  }
}
