/*
 * Defines two plain value records that are filled from a tagged stream, written back to it and
 * compared. The tags are set where readFrom and writeTo are defined, so a new member needs a tag
 * there, a reset and a place in Fields(). Precision has no tag: it goes to the scope that brackets
 * the record. Equality runs over Fields() and so counts precision too.
 */
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// Finance figures of one listed security: an element of the `caiwu` cache file. Market and code
// are required on reading and always written.
struct CWData {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtMarket = 0;
  std::string sCode;
  int32_t iUpdateDate = 0;
  int32_t iListDate = 0;
  // First of 37 doubles that take tags 5 to 41 in declaration order, ending with dUndistProfit.
  double dTotalShares = 0.0;
  double dFloatShares = 0.0;
  double dBShares = 0.0;
  double dHShares = 0.0;
  double dSharesPerHolder = 0.0;
  double dEps = 0.0;
  double dNavPerShare = 0.0;
  double dValue12 = 0.0;
  double dReservePerShare = 0.0;
  double dUndistPerShare = 0.0;
  double dRevenueYoY = 0.0;
  double dNetProfitYoY = 0.0;
  double dRoe = 0.0;
  double dNetMargin = 0.0;
  double dOperMargin = 0.0;
  double dGrossMargin = 0.0;
  double dCurrentRatio = 0.0;
  double dDebtRatio = 0.0;
  double dEquityRatio = 0.0;
  double dRevenue = 0.0;
  double dOperCost = 0.0;
  double dInvestIncome = 0.0;
  double dOperProfit = 0.0;
  double dNonOperBalance = 0.0;
  double dTotalProfit = 0.0;
  double dNetProfit = 0.0;
  double dTotalAssets = 0.0;
  double dCurrentAssets = 0.0;
  double dFixedAssets = 0.0;
  double dIntangibleAssets = 0.0;
  double dLongTermInvest = 0.0;
  double dTotalLiabilities = 0.0;
  double dCurrentLiabilities = 0.0;
  double dLongTermLiabilities = 0.0;
  double dNetAssets = 0.0;
  double dCapitalReserve = 0.0;
  double dUndistProfit = 0.0;
  // From here the tags run on from 42 to 46. The doubles at 44 and 46 stand between fields of
  // other types, so they cannot join the run above.
  int64_t lReportPeriod = 0;
  std::string sIndustry;
  double dIssuePrice = 0.0;
  int64_t lVersion = 0;
  double dDynamicEps = 0.0;

  // Sets every member except precision back to its default.
  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  // Ties references rather than copies, so the tuple must not outlive the record. A member missing
  // here would be ignored by operator==.
  auto Fields() const {
    return std::tie(precision, shtMarket, sCode, iUpdateDate, iListDate, dTotalShares, dFloatShares, dBShares,
                    dHShares, dSharesPerHolder, dEps, dNavPerShare, dValue12, dReservePerShare, dUndistPerShare,
                    dRevenueYoY, dNetProfitYoY, dRoe, dNetMargin, dOperMargin, dGrossMargin, dCurrentRatio,
                    dDebtRatio, dEquityRatio, dRevenue, dOperCost, dInvestIncome, dOperProfit, dNonOperBalance,
                    dTotalProfit, dNetProfit, dTotalAssets, dCurrentAssets, dFixedAssets, dIntangibleAssets,
                    dLongTermInvest, dTotalLiabilities, dCurrentLiabilities, dLongTermLiabilities, dNetAssets,
                    dCapitalReserve, dUndistProfit, lReportPeriod, sIndustry, dIssuePrice, lVersion,
                    dDynamicEps);
  }
};

// Base information of one security: an element of the `baseinfo` cache file. Every field is
// optional.
struct BaseInfoData {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sName;
  double dPe = 0.0;
  // A number in a member's name is its tag, here 5.
  int8_t cValue5 = 0;
  double dValue6 = 0.0;
  double dTotalValue = 0.0;
  double dFloatValue = 0.0;
  int8_t cValue9 = 0;
  int8_t cValue10 = 0;
  double dPb = 0.0;
  int32_t iValue12 = 0;
  double dValue13 = 0.0;
  double dValue14 = 0.0;
  double dValue15 = 0.0;
  double dPrice16 = 0.0;
  double dPrice17 = 0.0;

  // Keeps precision as well, by saving it across the assignment of a fresh record.
  void resetDefault();
  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(precision, shtMarket, sCode, sName, dPe, cValue5, dValue6, dTotalValue, dFloatValue, cValue9,
                    cValue10, dPb, iValue12, dValue13, dValue14, dValue15, dPrice16, dPrice17);
  }
};

// Doubles are compared exactly, without tolerance; a record holding a NaN does not equal even
// itself.
inline bool operator==(const CWData& a, const CWData& b) { return a.Fields() == b.Fields(); }
inline bool operator==(const BaseInfoData& a, const BaseInfoData& b) { return a.Fields() == b.Fields(); }

}  // namespace netfw
