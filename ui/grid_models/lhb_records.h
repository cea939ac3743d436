// The top-trader list records the grid models show, and the row user data of the listing grids.
#pragma once

#include <memory>
#include <string>

#include "webapi/web_records.h"

// One listing of a stock on the top-trader list (a seat's or a stock's listing summary).
using SeatStockListingItem = data_web_signal::LhbSeatStock;
// One stock of the latest listing.
using OnListStockItem = data_web_signal::LhbOnListStock;

namespace HuShenLHB {

// What a listing row hands to its page: the security and the listing reason.
struct GridLHBStockRowIndex {
  short market = 0;
  std::string code;  // narrow
  std::string name;  // ANSI code page
  int waveType = 0;
};

inline std::shared_ptr<void> MakeStockRowIndex(int market, const std::string& code, const std::string& name,
                                               int wave_type) {
  auto index = std::make_shared<GridLHBStockRowIndex>();
  index->market = static_cast<short>(market);
  index->code = code;
  index->name = name;
  index->waveType = wave_type;
  return index;
}

}  // namespace HuShenLHB

// One seat of the top-trader statistics: a web page's item or an element of a period's
// statistics file. Rates and changes are fractions (0.05 is 5%).
struct HeroBranchStatItem {
  int id = 0;
  std::string branchCode;
  std::string branchName;  // ANSI code page
  int onlistCountWeek = 0;
  int onlistCountMonth = 0;
  int onlistCountMonth3 = 0;
  int onlistCountYear = 0;
  int onlistCount = 0;  // of the requested period (web pages)
  double pricechgAvgNext = 0;
  double pricechgAvgDay3 = 0;
  double pricechgAvgDay5 = 0;
  double pricechgAvgDay10 = 0;
  double pricechgAvgDay20 = 0;
  std::string seatType;      // ANSI code page
  std::string strengthType;  // ANSI code page
  double successRateNext = 0;
  double successRateDay3 = 0;
  double successRateDay5 = 0;
  double successRateDay10 = 0;
  double successRateDay20 = 0;
};

// The seat of a web page's item.
HeroBranchStatItem HeroBranchStatFromWeb(const data_web_signal::LhbHeroBranch& web);

// One stock of the top-trader statistics, from a period's statistics file.
struct HeroStockStatItem {
  int id = 0;       // the service's row id, which its web page takes
  int stockId = 0;  // the service's security id
  int market = 0;
  std::string stockCode;
  std::string stockName;  // ANSI code page
  double bsRatio = 0;
  double tradingLimitUp2 = 0;
  double tradingLimitUp3 = 0;
  double successRateNext = 0;
  double successRateDay3 = 0;
  double successRateDay5 = 0;
  double successRateDay10 = 0;
  double successRateDay20 = 0;
  double pricechgAvgNext = 0;
  double pricechgAvgDay3 = 0;
  double pricechgAvgDay5 = 0;
  double pricechgAvgDay10 = 0;
  double pricechgAvgDay20 = 0;
  int onlistCountWeek = 0;
  int onlistCountMonth = 0;
  int onlistCountMonth3 = 0;
  int onlistCountYear = 0;
};

namespace HuShenLHB {

// What a seat-statistics row hands to its page.
struct GridLHBBranchSeatRowIndex {
  int id = 0;
  std::string branchCode;
};

}  // namespace HuShenLHB
