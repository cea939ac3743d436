#pragma once
// K-line bars and minute lines as the chart panels receive them. One bar record serves every
// period: day-kind bars carry dates in their time fields, minute-kind bars seconds since 1970.
//
// Thread safety: plain values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

struct KLineBar {
  int32_t iDate = 0;  // yyyymmdd
  int16_t shtReserved = 0;
  int16_t shtMinute = 0;  // HH * 60 + MM; 0 for the day kinds
  double dPreClose = 0;
  double dOpen = 0;
  double dHigh = 0;
  double dLow = 0;
  double dClose = 0;
  double dAmount = 0;
  int64_t lVolume = 0;
  int64_t lPeriodDate = 0;  // first day of a week/month/season/year bar; else the time field
  int64_t lTime = 0;
  int64_t lTime2 = 0;
  int64_t lTime3 = 0;
  double dHigh2 = 0;
  double dLow2 = 0;
};

struct KLineDayRange {
  int32_t iDate = 0;
  double dHigh = 0;
  double dLow = 0;
};

struct KLineDayExtra {
  int16_t shtMarket = 0;
  std::string sCode;
  std::map<int32_t, KLineDayRange> mapDays;
};

struct RegKLine_ans {
  std::map<int64_t, KLineBar> mapBars;  // yyyymmddHHMM
  KLineDayExtra dayExtra;               // filled only with the last page of a daily history
};

// yyyymmddHHMM of a bar.
inline int64_t KLineBarKey(int32_t date, int16_t minute) {
  return static_cast<int64_t>(date) * 10000 + (minute / 60) * 100 + minute % 60;
}

}  // namespace structs
}  // namespace data_center
