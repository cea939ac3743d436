/*
 * Puts quote records into their "no value" state: numbers take the kInvalid sentinels, while texts
 * and price levels become empty, so a missing value differs from a real zero. HStockHq::Reset also
 * resets its nested depth, flow, extension and period blocks.
 */
#include "data_center/structs/records.h"

#include <algorithm>
#include <cstring>

namespace data_center {
namespace structs {

namespace {
// Takes the array by reference, so its length is deduced and a bare pointer does not compile.
template <size_t N>
void FillDoubles(double (&values)[N]) {
  std::fill(values, values + N, kInvalidDouble);
}
}  // namespace

void HqFlowBlock::Reset() {
  iFlowDate = kInvalidInt32;
  iFlowValue = kInvalidInt32;
  std::memset(szCode, 0, sizeof(szCode));
  FillDoubles(dFlow);
  dRefPrice = kInvalidDouble;
  FillDoubles(dNetFlow);
  dFlowTotal = kInvalidDouble;
  FillDoubles(dUnused);
  FillDoubles(dNetFlowPercent);
  dTotalPercent = kInvalidDouble;
  dPricePercent = kInvalidDouble;
}

void HStockHqDepth::Reset() {
  lExtVolume = lInside = lOutside = kInvalidInt64;
  vBuyp.clear();
  vBuyv.clear();
  vSellp.clear();
  vSellv.clear();
  dAvgPrice = dZTPrice = dDTPrice = dTurnoverRate = kInvalidDouble;
  iMinute = iDate = iTime = kInvalidInt32;
  cFlag = ' ';
  shtTradeStatus = kInvalidInt16;
  dImbalancePercent = dImbalance = kInvalidDouble;
}

HStockHqExt::HStockHqExt() {
  // Fills the whole array once, because Reset stops at kExtStatKeptFrom and would leave the tail
  // without sentinels.
  std::fill(iExtStat, iExtStat + kExtStatCount, kInvalidInt32);
  Reset();
}

void HStockHqExt::Reset() {
  shtMarket = kInvalidInt16;
  sCode.clear();
  sName.clear();
  FillDoubles(dStatValue);
  std::fill(iCount, iCount + 5, kInvalidInt32);
  dTotalMarketValue = dCirculateValue = kInvalidDouble;
  iStat = kInvalidInt32;
  FillDoubles(dStatTail);
  // Entries from kExtStatKeptFrom on survive a reset, so a reused record can differ from a new
  // one.
  std::fill(iExtStat, iExtStat + kExtStatKeptFrom, kInvalidInt32);
}

void HStockHq::Reset() {
  shtKind = kInvalidInt16;
  shtMarket = kInvalidInt16;
  sCode.clear();
  sName.clear();
  dNowPrice = dOpen = dHigh = dLow = dPreClose = kInvalidDouble;
  lVolume = kInvalidInt64;
  dAmount = dChange = dChangePercent = dRangePercent = dTickChange = kInvalidDouble;
  dTotalMarketValue = dCirculateValue = dPriceRatio = dPeRatio = kInvalidDouble;
  depth.Reset();
  FillDoubles(dExtValue);
  iExtValue = kInvalidInt32;
  dExtDiff = kInvalidDouble;
  mfFlow.Reset();
  dExtAmount = kInvalidDouble;
  hqExt.Reset();
  dLiangBi = dRatioExt = kInvalidDouble;
  lValue = kInvalidInt64;
  // A usable default and not a sentinel, unlike the numbers around it.
  iLotSize = 100;
  for (auto& block : mfPeriods) block.Reset();
}

}  // namespace structs
}  // namespace data_center
