/*
 * Date arithmetic on decimal-packed numbers: division and modulo cut out the year, month and day,
 * and mktime does the carrying over month and year ends.
 */
#include "panels/market/tools/pick/gene_dates.h"

#include <cwchar>
#include <ctime>

namespace gene_analysis {

int64_t AddTenDaysToKLineTime(int64_t kline_time) {
  if (kline_time <= 99999999999LL) return 0;
  std::tm day{};
  day.tm_year = static_cast<int>(kline_time / 100000000LL) - 1900;
  day.tm_mon = static_cast<int>(kline_time / 1000000LL % 100) - 1;
  // The day may overshoot its month on purpose: 202101250000 gives day 35 of January, which mktime
  // rewrites in place as 4 February, so the result is 202102040000.
  day.tm_mday = static_cast<int>(kline_time / 10000LL % 100) + 10;
  // Noon keeps a daylight-saving change from moving the normalised day.
  day.tm_hour = 12;
  day.tm_isdst = -1;
  if (std::mktime(&day) == static_cast<std::time_t>(-1)) return 0;
  const int64_t date = static_cast<int64_t>(day.tm_year + 1900) * 10000 + (day.tm_mon + 1) * 100 + day.tm_mday;
  return date * 10000;
}

std::wstring FormatYmdDate(int32_t date) {
  if (date <= 9999999) return std::wstring();
  wchar_t text[32] = {};
  std::swprintf(text, sizeof(text) / sizeof(text[0]), L"%d-%d-%d", date / 10000, date % 10000 / 100, date % 100);
  return text;
}

}  // namespace gene_analysis
