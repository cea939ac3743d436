/*
 * Converts numbers, dates and times to and from the texts and structures used for display. Dates
 * travel in several forms: yyyymmdd integers, which are cut up as decimal text or by division,
 * seconds since 1970, which are shown in local time, and SYSTEMTIME. The functions keep no state,
 * and many answer unusable input with an empty text or a zeroed structure instead of an exception.
 */
#include "base/util/date_number_format.h"

#include <errno.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <sstream>

#include "base/text/encoding.h"
#include "base/util/base_functions.h"

namespace {

// Piece [pos, pos+len) of s, cut to what exists (never throws).
std::string Piece(const std::string& s, size_t pos, size_t len) {
  if (pos >= s.size()) return std::string();
  return s.substr(pos, len);
}

std::string LastTwo(const std::string& s) { return s.size() >= 2 ? s.substr(s.size() - 2) : s; }

int ToInt(const std::string& s) { return std::atoi(s.c_str()); }

// Fails when the year of t does not fit in struct tm; the callers then return an empty text.
bool LocalTm(int64_t t, struct tm* out) {
  time_t tt = static_cast<time_t>(t);
  return localtime_r(&tt, out) != nullptr;
}

std::wstring Strftime(const char* fmt, const struct tm& tm) {
  char buf[64];
  // The length is 0 when the result does not fit, so the buffer's contents are not used in that
  // case.
  size_t n = strftime(buf, sizeof(buf), fmt, &tm);
  return Utf8ToWide(std::string(buf, n));
}

}  // namespace

// The width is a minimum: 7 at width 3 gives "007", and 1234 at width 3 stays "1234". A width of
// zero or less pads nothing.
std::string IntToZeroPadString(int value, int width) {
  std::ostringstream out;
  out << std::setw(width > 0 ? width : 0) << std::setfill('0') << value;
  return out.str();
}

std::wstring IntToZeroPadWString(int value, int width) {
  std::wostringstream out;
  out << std::setw(width > 0 ? width : 0) << std::setfill(L'0') << value;
  return out.str();
}

std::string Int64ToString(int64_t value) { return FormatInt64(value); }

std::wstring DoubleToWString2(double value) {
  std::wostringstream out;
  // Keeps "." as the decimal point and leaves out digit grouping, whatever the global locale is.
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(2) << value;
  return out.str();
}

std::wstring FormatDecimal(int decimals, double value) {
  char buf[512];
  // With decimals the value is rounded, without them it is cut toward zero: 2.96 gives "3.0" for
  // one decimal but "2" for none.
  if (decimals > 0) {
    // The cap of 100 keeps the longest result, a 309-digit whole part with sign, point and
    // decimals, inside the buffer.
    std::snprintf(buf, sizeof(buf), "%.*f", decimals > 100 ? 100 : decimals, value);
  } else {
    // Out-of-range values would make the cast undefined; clamp them as the hardware does.
    long long v = std::isnan(value) ? 0
                  : value >= 9.2233720368547758e18 ? INT64_MAX
                  : value <= -9.2233720368547758e18 ? INT64_MIN
                  : static_cast<long long>(value);
    std::snprintf(buf, sizeof(buf), "%lld", v);
  }
  return Utf8ToWide(buf);
}

bool StringToDouble(const std::string& text, double& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  // Nothing was parsed, and out stays untouched. Text after a number is accepted, so "12abc" gives
  // 12.
  if (end == s) return false;
  // ERANGE is also set on underflow, where the tiny or zero result is kept; only overflow to
  // infinity is refused.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

// Halves round away from zero; 2.346 becomes 234.6, then 235, then 2.35.
double Round2(double value) { return std::round(value * 100) / 100; }
bool IsZeroDouble(double value) { return std::fabs(value) <= 0.000001; }
bool IsInvalidInt64(int64_t value) { return value == kInvalidQuoteValue; }

int GetTodayInt() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

int64_t GetTickMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // FILETIME counts 100-nanosecond steps from 1601. Subtracting the distance to 1970 and dividing
  // by 10000 gives Unix milliseconds in UTC. This is wall-clock time, so it can jump when the
  // system clock is set.
  uint64_t ticks = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<int64_t>((ticks - 116444736000000000ULL) / 10000);
}

std::wstring FormatDate(int64_t time) {
  struct tm tm;
  if (!LocalTm(time, &tm)) return std::wstring();
  return Strftime("%Y-%m-%d", tm);
}

std::wstring FormatHourMinute(int64_t time) {
  struct tm tm;
  if (!LocalTm(time, &tm)) return std::wstring();
  // The separator is the full-width colon, U+FF1A.
  return Strftime("%H", tm) + L"\xFF1A" + Strftime("%M", tm);
}

std::wstring FormatMinSec(int seconds) {
  char buf[64];
  // Minutes are not carried into hours: 3725 gives "62:05" followed by the two blanks.
  std::snprintf(buf, sizeof(buf), "%02d:%02d  ", seconds / 60, seconds % 60);
  return Utf8ToWide(buf);
}

std::wstring FormatTimeInt(int time) {
  std::string s = std::to_string(time);
  // Restores the leading zero an integer loses: 93005 becomes "093005" and then "09:30:05".
  if (s.size() < 6) s.insert(0, 6 - s.size(), '0');
  return Utf8ToWide(Piece(s, 0, 2) + ":" + Piece(s, 2, 2) + ":" + LastTwo(s));
}

std::wstring FormatDateInt(int date) {
  std::string s = std::to_string(date);
  return Utf8ToWide(Piece(s, 0, 4) + "-" + Piece(s, 4, 2) + "-" + LastTwo(s));
}

// 20240305 gives year 2024, month 3 and day 5. A piece that is missing reads as 0, and the weekday
// and time fields stay 0.
SYSTEMTIME SplitDateInt(int date) {
  std::string s = std::to_string(date);
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(ToInt(Piece(s, 0, 4)));
  st.wMonth = static_cast<WORD>(ToInt(Piece(s, 4, 2)));
  st.wDay = static_cast<WORD>(ToInt(LastTwo(s)));
  return st;
}

namespace {

// Days since 1970-01-01 of a yyyymmdd, with a month or day out of range carried over as
// timegm does (month 13 is January of the next year, day 0 the last of the month before),
// in plain arithmetic: a list filter asks this of thousands of dates, and timegm is most of it.
int64_t DayNumber(int d) {
  int64_t year = d / 10000;
  int64_t month = d / 100 % 100 - 1;  // from 0, maybe out of range
  const int64_t day = d % 100;
  // Rounds down for negative months too: month -1 takes one year off and becomes 11 on the next
  // line. The year must be adjusted first, because both lines need the original month.
  year += month >= 0 ? month / 12 : -((11 - month) / 12);
  month -= (month >= 0 ? month / 12 : -((11 - month) / 12)) * 12;
  // From a year that starts in March, so that a leap day is the year's last.
  const int64_t m = month + 1;
  const int64_t y = m <= 2 ? year - 1 : year;
  // The Gregorian calendar repeats every 400 years, or 146097 days. Subtracting 399 makes the
  // division round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  // Gives the days before the month, counted from March: 0 for March, 31 for April, 61 for May and
  // 306 for January.
  const int64_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the day count from 0000-03-01 to 1970-01-01, so 19700101 gives 0. The day is simply
  // added, which is how day 0 falls on the last day of the month before.
  return era * 146097 + day_of_era - 719468 + (day - 1);
}

}  // namespace

// Negative when to is the earlier date; 20240228 to 20240301 gives 2 because of the leap day.
int64_t DaysBetweenDateInts(int from, int to) { return DayNumber(to) - DayNumber(from); }

SYSTEMTIME SystemTimeMinus90Days(const SYSTEMTIME& time) {
  struct tm tm = {};
  tm.tm_year = time.wYear - 1900;
  tm.tm_mon = time.wMonth - 1;
  tm.tm_mday = time.wDay;
  tm.tm_hour = time.wHour;
  tm.tm_min = time.wMinute;
  tm.tm_sec = time.wSecond;
  tm.tm_isdst = 0;
  // Takes off 90 times 86400 seconds of elapsed time, so the clock hour can differ across a
  // daylight-saving change. Milliseconds are not carried over.
  time_t t = mktime(&tm) - 7776000;
  struct tm back = {};
  SYSTEMTIME out = {};
  if (!localtime_r(&t, &back)) return out;
  out.wYear = static_cast<WORD>(back.tm_year + 1900);
  out.wMonth = static_cast<WORD>(back.tm_mon + 1);
  out.wDayOfWeek = static_cast<WORD>(back.tm_wday);
  out.wDay = static_cast<WORD>(back.tm_mday);
  out.wHour = static_cast<WORD>(back.tm_hour);
  out.wMinute = static_cast<WORD>(back.tm_min);
  out.wSecond = static_cast<WORD>(back.tm_sec);
  return out;
}

std::string DateToQuarterText(const std::string& date) {
  struct tm tm = {};
  if (!strptime(date.c_str(), "%Y-%m-%d", &tm)) return WideToAnsi(L"日期解析失败");
  // tm_mon counts from 0, so May is 4 and 4 / 3 + 1 gives quarter 2.
  return WideToAnsi(std::to_wstring(tm.tm_year + 1900) + L"年第" + std::to_wstring(tm.tm_mon / 3 + 1) + L"季度");
}

std::wstring GetWeekdayText(int year, int month, int day) {
  struct tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_isdst = -1;
  // mktime is called for its side effect of filling in tm_wday; it also carries days and months
  // that are out of range.
  if (mktime(&tm) == static_cast<time_t>(-1)) return std::wstring();
  return WeekdayChar(tm.tm_wday);
}

std::wstring WeekdayChar(int weekday) {
  // Indexed like tm_wday, with Sunday at 0.
  static const wchar_t* const kNames[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
  if (weekday < 0 || weekday > 6) return std::wstring();
  return kNames[weekday];
}
