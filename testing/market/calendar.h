#pragma once
// The exchanges' trading calendar on yyyymmdd dates (proleptic Gregorian): weekends and the
// holidays the Shanghai and Shenzhen exchanges close for (New Year, the Spring Festival week,
// Qingming, Labour Day and National Day weeks, the Dragon Boat and Mid-Autumn Festivals) of the
// years the simulated history covers.
//
// Thread safety: plain functions; the table is built once, on first use.

#include <cstdint>
#include <vector>

namespace qrvl_testing::market {

int64_t DaysFromCivil(int32_t yyyymmdd);
int32_t CivilFromDays(int64_t days);
int Weekday(int32_t yyyymmdd);  // 0 = Sunday
bool IsHoliday(int32_t yyyymmdd);
bool IsTradingDay(int32_t yyyymmdd);
int32_t TradingDayOnOrBefore(int32_t yyyymmdd);
int32_t PreviousTradingDay(int32_t yyyymmdd);
int32_t NextTradingDay(int32_t yyyymmdd);
// `count` trading days ending at `date` (inclusive when it trades), oldest first.
std::vector<int32_t> TradingDaysEndingAt(int32_t date, int count);

// The same answers worked out from the rules day by day, without the table the functions above
// answer from between 1980 and 2060 (and for other years and values that are no real date).
namespace rules {
bool IsTradingDay(int32_t yyyymmdd);
int32_t TradingDayOnOrBefore(int32_t yyyymmdd);
int32_t PreviousTradingDay(int32_t yyyymmdd);
int32_t NextTradingDay(int32_t yyyymmdd);
}  // namespace rules

}  // namespace qrvl_testing::market
