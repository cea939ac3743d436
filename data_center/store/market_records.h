#pragma once
// The store's in-memory records of one market: finance, base information, ex-rights, data
// versions, share-capital changes, money-flow history, the CPT clock, and the information
// that travels with a batch of pushed quotes. The cache-file loaders fill them field by field
// from the decoded tagged records.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {

// Finance figures of one security.
struct CWDataItem {
  int16_t shtMarket = 0;
  std::string sCode;
  int32_t iUpdateDate = 0;
  int32_t iListDate = 0;
  double dTotalShares = 0;
  double dFloatShares = 0;
  double dBShares = 0;
  double dHShares = 0;
  double dSharesPerHolder = 0;
  double dEps = 0;
  double dNavPerShare = 0;
  double dValue12 = 0;  // carried as delivered
  double dReservePerShare = 0;
  double dUndistPerShare = 0;
  double dRevenueYoY = 0;
  double dNetProfitYoY = 0;
  double dRoe = 0;
  double dNetMargin = 0;
  double dOperMargin = 0;
  double dGrossMargin = 0;
  double dCurrentRatio = 0;
  double dDebtRatio = 0;
  double dEquityRatio = 0;
  double dRevenue = 0;
  double dOperCost = 0;
  double dInvestIncome = 0;
  double dOperProfit = 0;
  double dNonOperBalance = 0;
  double dTotalProfit = 0;
  double dNetProfit = 0;
  double dTotalAssets = 0;
  double dCurrentAssets = 0;
  double dFixedAssets = 0;
  double dIntangibleAssets = 0;
  double dLongTermInvest = 0;
  double dTotalLiabilities = 0;
  double dCurrentLiabilities = 0;
  double dLongTermLiabilities = 0;
  double dNetAssets = 0;
  double dCapitalReserve = 0;
  double dUndistProfit = 0;
  int64_t lReportPeriod = 0;  // month of the report: 3, 6, 9 or 12
  std::string sIndustry;
  double dIssuePrice = 0;
  int64_t lVersion = 0;
  double dDynamicEps = 0;
  std::string sEarningsText;  // earnings per share with the report-period mark (GBK)
};

// Base information of one security.
struct StockBaseInfo {
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sText;
  double dPe = 0;  // price-earnings ratio
  int8_t cValue5 = 0;
  double dValue6 = 0;
  double dTotalValue = 0;  // total market value
  double dFloatValue = 0;  // circulating market value
  int8_t cFlag9 = 0;
  int8_t cFlag10 = 0;
  double dPb = 0;  // price-to-book ratio
  int32_t iValue12 = 0;
  double dExtra[6] = {0, 0, 0, 0, 0, 0};  // 0, 2, 4, 5 from the file; 1 and 3 stay 0
};

// One ex-rights event.
struct QXItem {
  int64_t lDate = 0;  // yyyymmdd
  double dCashPer10 = 0;
  double dBonusPer10 = 0;
  double dTransferPer10 = 0;
  double dRightsPer10 = 0;
  double dRightsPrice = 0;
  double dPlacementPrice = 0;
  double dIssueQuantity = 0;
  double dValue9 = 0;
  double dValue10 = 0;
  int32_t iKind = 0;  // 1 cash dividend ... 6 private placement
};

struct QXStockInfo {
  int16_t shtMarket = 0;
  std::string sCode;
  std::vector<QXItem> vItems;
};

// Data versions of one security.
struct StockVerInfo {
  int16_t shtMarket = 0;
  std::string sCode;
  int64_t lCWVersion = 0;   // finance
  int64_t lQXVersion = 0;   // ex-rights
  int64_t lLTGVersion = 0;  // circulating shares
};

struct ShareChgItem {
  int32_t iDate = 0;
  int64_t lValue = 0;
};

// Share-capital history of one security: two series of (date, figure).
struct ShareChgInfo {
  int16_t shtMarket = 0;
  std::string sCode;
  std::vector<ShareChgItem> vFirst;
  std::vector<ShareChgItem> vSecond;
};

// Money-flow value marking "not delivered".
constexpr double kNoHisMFlowValue = 7654321.0;

// Columns of the money-flow history.
constexpr int32_t kHisMFlowColumn1 = 8192;
constexpr int32_t kHisMFlowColumn2 = 12288;
constexpr int32_t kHisMFlowColumn3 = 20480;

// The money-flow history of one security on one date.
struct HisMFlowInfo {
  int32_t iDate = 0;
  int32_t iMarket = 0;
  std::string sCode;
  double dValue[3] = {kNoHisMFlowValue, kNoHisMFlowValue, kNoHisMFlowValue};  // by column
};

// The CPT minute clock of a market.
struct CPTMinInfo {
  uint32_t dwTradeSequence = 0;
  uint32_t dwTradeDate = 0;
  uint32_t dwTradeTime = 0;
};

// Travels with every batch of pushed quote items and picks the merged groups.
struct QuoteMergeInfo {
  static constexpr int32_t kSnapshotQuoteType = 100;  // zero volume and amount carry no value

  std::string sName;  // "stockHq" or "type2StockSimple"
  int32_t iQuoteType = 0;
  int32_t iFlags = 0;     // field-group flags
  int32_t iDataKind = 0;
};

}  // namespace data_center
