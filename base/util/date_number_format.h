// Conversions between date integers (yyyymmdd), time integers (hhmmss), time_t values,
// SYSTEMTIME records and display texts, plus the small numeric helpers the grids share.
// Local time is the process's TZ. Free functions without state; callable from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "win32/winbase.h"

constexpr int64_t kInvalidQuoteValue = 87654321;

std::string IntToZeroPadString(int value, int width);  // -5 at width 4 gives "00-5"
std::wstring IntToZeroPadWString(int value, int width);
std::string Int64ToString(int64_t value);
std::wstring DoubleToWString2(double value);  // fixed, two decimals
// n > 0: n decimals; n <= 0: the value cut towards zero ("-3.9" -> "-3").
std::wstring FormatDecimal(int decimals, double value);
// True when the text starts with a number in range ("12abc" gives 12); out unchanged otherwise.
bool StringToDouble(const std::string& text, double& out);
double Round2(double value);  // halves away from zero
bool IsZeroDouble(double value);  // |value| <= 0.000001
bool IsInvalidInt64(int64_t value);  // == 87654321

int GetTodayInt();
int64_t GetTickMs();  // milliseconds since 1970-01-01 UTC
std::wstring FormatDate(int64_t time);        // local "%Y-%m-%d", "" when not convertible
std::wstring FormatHourMinute(int64_t time);  // local hour and minute joined by "："
std::wstring FormatMinSec(int seconds);       // "%02d:%02d  " (two trailing blanks)
std::wstring FormatTimeInt(int time);         // 93000 -> "09:30:00"
std::wstring FormatDateInt(int date);         // 20240315 -> "2024-03-15"
SYSTEMTIME SplitDateInt(int date);            // year, month and day; the rest 0
int64_t DaysBetweenDateInts(int from, int to);
SYSTEMTIME SystemTimeMinus90Days(const SYSTEMTIME& time);
// "2024-05-06" -> "2024年第2季度" in GBK; "日期解析失败" (GBK) when the text is no date.
std::string DateToQuarterText(const std::string& date);
std::wstring GetWeekdayText(int year, int month, int day);
std::wstring WeekdayChar(int weekday);  // 0 = Sunday -> "日"; outside 0-6 -> ""
