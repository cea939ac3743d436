// The store's records made from the decoded tagged records.

#include "data_center/store/tlv_record_conversion.h"

#include <cmath>

#include "data_center/security_id.h"

namespace data_center {

// Copies field by field, because the decoded record and the store's record are separate types. A
// field added to both must also be added here, or it silently keeps its default in the store.
CWDataItem ToFinance(const netfw::CWData& r) {
  CWDataItem d;
  d.shtMarket = r.shtMarket;
  d.sCode = r.sCode;
  d.iUpdateDate = r.iUpdateDate;
  d.iListDate = r.iListDate;
  d.dTotalShares = r.dTotalShares;
  d.dFloatShares = r.dFloatShares;
  d.dBShares = r.dBShares;
  d.dHShares = r.dHShares;
  d.dSharesPerHolder = r.dSharesPerHolder;
  d.dEps = r.dEps;
  d.dNavPerShare = r.dNavPerShare;
  d.dValue12 = r.dValue12;
  d.dReservePerShare = r.dReservePerShare;
  d.dUndistPerShare = r.dUndistPerShare;
  d.dRevenueYoY = r.dRevenueYoY;
  d.dNetProfitYoY = r.dNetProfitYoY;
  d.dRoe = r.dRoe;
  d.dNetMargin = r.dNetMargin;
  d.dOperMargin = r.dOperMargin;
  d.dGrossMargin = r.dGrossMargin;
  d.dCurrentRatio = r.dCurrentRatio;
  d.dDebtRatio = r.dDebtRatio;
  d.dEquityRatio = r.dEquityRatio;
  d.dRevenue = r.dRevenue;
  d.dOperCost = r.dOperCost;
  d.dInvestIncome = r.dInvestIncome;
  d.dOperProfit = r.dOperProfit;
  d.dNonOperBalance = r.dNonOperBalance;
  d.dTotalProfit = r.dTotalProfit;
  d.dNetProfit = r.dNetProfit;
  d.dTotalAssets = r.dTotalAssets;
  d.dCurrentAssets = r.dCurrentAssets;
  d.dFixedAssets = r.dFixedAssets;
  d.dIntangibleAssets = r.dIntangibleAssets;
  d.dLongTermInvest = r.dLongTermInvest;
  d.dTotalLiabilities = r.dTotalLiabilities;
  d.dCurrentLiabilities = r.dCurrentLiabilities;
  d.dLongTermLiabilities = r.dLongTermLiabilities;
  d.dNetAssets = r.dNetAssets;
  d.dCapitalReserve = r.dCapitalReserve;
  d.dUndistProfit = r.dUndistProfit;
  d.lReportPeriod = r.lReportPeriod;
  d.sIndustry = r.sIndustry;
  d.dIssuePrice = r.dIssuePrice;
  d.lVersion = r.lVersion;
  d.dDynamicEps = r.dDynamicEps;
  // The text is made from values already copied into d, so this must stay after the assignments. A
  // share count closer to zero than 0.000001 counts as absent and leaves the earnings text at its
  // default; fabs lets a negative count through. The report period is narrowed to 32 bits for the
  // formatter.
  if (std::fabs(d.dTotalShares) >= 0.000001)
    FormatReportValue(d.sEarningsText, d.dEps, static_cast<int32_t>(d.lReportPeriod));
  return d;
}

StockBaseInfo ToBaseInfo(const netfw::BaseInfoData& r) {
  StockBaseInfo d;
  d.shtMarket = r.shtMarket;
  d.sCode = r.sCode;
  // The names differ on the two sides: the decoded name goes to sText, and values 9 and 10 become
  // the flags below.
  d.sText = r.sName;
  d.dPe = r.dPe;
  d.cValue5 = r.cValue5;
  d.dValue6 = r.dValue6;
  d.dTotalValue = r.dTotalValue;
  d.dFloatValue = r.dFloatValue;
  d.cFlag9 = r.cValue9;
  d.cFlag10 = r.cValue10;
  d.dPb = r.dPb;
  d.iValue12 = r.iValue12;
  // Only slots 0, 2, 4 and 5 are filled; slots 1 and 3 keep what StockBaseInfo gives them.
  d.dExtra[0] = r.dValue13;
  d.dExtra[2] = r.dValue14;
  d.dExtra[4] = r.dPrice16;
  d.dExtra[5] = r.dPrice17;
  return d;
}

QXItem ToQXItem(const netfw::QXItemData& r) {
  QXItem d;
  d.lDate = r.lDate;
  d.dCashPer10 = r.dCashPer10;
  d.dBonusPer10 = r.dBonusPer10;
  d.dTransferPer10 = r.dTransferPer10;
  d.dRightsPer10 = r.dRightsPer10;
  d.dRightsPrice = r.dRightsPrice;
  d.dPlacementPrice = r.dPlacementPrice;
  d.dIssueQuantity = r.dIssueQuantity;
  d.dValue9 = r.dValue9;
  d.dValue10 = r.dValue10;
  // Taken over without a range check, so an unknown kind reaches the store unchanged; the
  // ex-rights dump then prints a kind such as 9 as 未知.
  d.iKind = r.eChangeType;
  return d;
}

QXStockInfo ToQXStockInfo(const netfw::QXData& r) {
  QXStockInfo stock;
  stock.shtMarket = r.shtMarket;
  stock.sCode = r.sCode;
  stock.vItems.reserve(r.vItems.size());
  // Keeps the record's order and any duplicates, with no sorting by date. A record without events
  // gives a stock with an empty list.
  for (const netfw::QXItemData& item : r.vItems) stock.vItems.push_back(ToQXItem(item));
  return stock;
}

StockVerInfo ToVerInfo(const netfw::VerData& r) {
  // Initialised by position, so the order must follow the fields of StockVerInfo: market, code,
  // then the finance, ex-rights and circulating-share versions.
  return StockVerInfo{r.shtMarket, r.sCode, r.lCWVersion, r.lQXVersion, r.lLTGVersion};
}

}  // namespace data_center
