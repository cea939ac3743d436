// The records the tool pages build from their own data files and hand to their grid models.
// Texts are GBK; a market and code come from the file's security identifier.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// One stock of the position-attribute page with the labels of the attributes that picked it,
// kept in byte order by the set.
struct KaWeiStockItem {
  short market = 0;
  std::string code;
  std::set<std::string> attributes;
};

// One stock of the executives' trade statistics files. Doubles stay 7654321.0 and ints 87654321
// until the file sets them (the quote records' missing-value markers).
struct TopManagerTradeStockStat {
  static constexpr double kNoValue = 7654321.0;
  static constexpr int32_t kNoInt = 87654321;

  int32_t id = kNoInt;
  short market = 0;
  std::string stockCode;
  std::string chngDate;
  double rateReturnMonth6 = kNoValue;  // percent
  double incrStrength = kNoValue;
  int32_t limitUpProfitDay = kNoInt;   // days
  double incrSuccessRatioMonth6 = kNoValue;
  std::string profitReturnRangeMonth6;
  double incrCostYear = kNoValue;
  double chngPctMonth1 = kNoValue, chngPctMonth2 = kNoValue, chngPctMonth3 = kNoValue, chngPctMonth6 = kNoValue,
         chngPctYear1 = kNoValue;  // per mille
  double chngVolMonth1 = kNoValue, chngVolMonth2 = kNoValue, chngVolMonth3 = kNoValue, chngVolMonth6 = kNoValue,
         chngVolYear1 = kNoValue;
  double chngMoneyMonth1 = kNoValue, chngMoneyMonth2 = kNoValue, chngMoneyMonth3 = kNoValue,
         chngMoneyMonth6 = kNoValue, chngMoneyYear1 = kNoValue;
  int32_t holdRetailNum = kNoInt;
};

// The disclosure statistics of one kind of operation: average price change and rise ratio 30,
// 60 and 90 days after a disclosure (percent), and one more value.
struct CirHolderDisclosureStat {
  double declareAvgThirtyPriceChg = 7654321.0;
  double declareAvgThirtyRatio = 7654321.0;
  double declareAvgSixtyPriceChg = 7654321.0;
  double declareAvgSixtyRatio = 7654321.0;
  double declareAvgNinetyPriceChg = 7654321.0;
  double declareAvgNinetyRatio = 7654321.0;
  double extra = 7654321.0;
};

// One circulating holder (a foreign-capital organisation) of the holder files; values the file
// gives as "---" keep their missing markers.
struct CirHolderHeroInfo {
  std::string holderName;  // GBK
  std::string orgCode;
  int32_t orgType = 1;
  int32_t stockNum = 87654321;
  double avgProfitRatio = 7654321.0;
  double maxProfitRatio = 7654321.0;
  double maxInvestment = 7654321.0;
  double yearPeriodProfitRatio = 7654321.0;
  bool hasNew = false;
  bool extraFlag1 = false;
  double extraValue = 7654321.0;
  bool extraFlag2 = false;
  CirHolderDisclosureStat buyStat;
  CirHolderDisclosureStat sellStat;
  CirHolderDisclosureStat allStat;
};

// One holder's figures in a pool record, by figure name.
using PoolHolderFigures = std::map<std::string, double>;

// One stock of the foreign-capital pool of a reporting season.
struct ForeignStockPoolItem {
  short market = -1;
  std::string code;
  std::string stockName;
  std::string declareDate;       // date first, maybe a time of day after it
  std::string endDate;
  std::string declareTradeDate;
  double declareClosePrice = 0;
  int32_t foreignAddHolderNum = 0;
  int32_t foreignNewHolderNum = 0;
  int32_t foreignReduceHolderNum = 0;
  int32_t foreignQuitHolderNum = 0;
  int32_t holderForeignNum = 0;
  double foreignAddHoldNum = 0;
  double foreignAddNum = 0;
  double foreignNewHoldNum = 0;
  double foreignNewNum = 0;
  double foreignReduceHoldNum = 0;
  double foreignReduceNum = 0;
  double foreignQuitHoldNum = 0;
  double foreignHoldPct = 0;           // percent
  double foreignHoldNum = 0;
  double totalForeignInputCapital = 0;  // yuan
  std::map<std::string, PoolHolderFigures> cirHolderTotal;
};

// One stock that private funds disclosed holding, now below the disclosure day's close.
struct SmHookStockItem {
  short market = 0;
  std::string code;
  std::string endDateStr;  // the report date
  double declareClosePrice = 0;
  int64_t totalHoldNum = 0;  // shares
  int32_t totalNum = 0;      // funds holding
};

// One stock of the private funds' pool of a report period.
struct SmPoolStockItem {
  int32_t id = 0;
  short market = 0;
  std::string code;
  std::string stockName;
  std::string declareDate;
  std::string endDate;
  std::string declareTradeDate;
  double declareClosePrice = 0;
  int32_t retailAddHolderNum = 0;
  int32_t retailNewHolderNum = 0;
  int32_t retailReduceHolderNum = 0;
  int32_t retailQuitHolderNum = 0;
  int32_t holderNum = 0;
  int32_t holderRetailOrgNum = 0;
  int32_t holderRetailPersonalNum = 0;
  int32_t totalRetailNum = 0;
  double retailAddHoldNum = 0;
  double retailAddNum = 0;
  double retailNewHoldNum = 0;
  double retailNewNum = 0;
  double retailReduceHoldNum = 0;
  double retailReduceNum = 0;
  double retailQuitHoldNum = 0;
  double retailHoldPct = 0;  // percent
  double retailHoldNum = 0;
  double holdNum = 0;
  double totalRetailInputCapital = 0;  // yuan
  std::map<std::string, PoolHolderFigures> cirHolderTotal;
};
