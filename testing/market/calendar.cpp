#include "testing/market/calendar.h"

#include <algorithm>
#include <cstddef>

namespace qrvl_testing::market {

namespace {

// The date of `year` in a table of one date a year; 0 when the table has none.
template <size_t N>
int32_t DateOfYear(const int32_t (&days)[N], int year) {
  for (int32_t d : days) {
    if (d / 10000 == year) return d;
  }
  return 0;
}

// The first day of the lunar year; the exchanges close from its eve for a week.
int32_t SpringFestival(int year) {
  static const int32_t kDays[] = {
      20050209, 20060129, 20070218, 20080207, 20090126, 20100214, 20110203, 20120123,
      20130210, 20140131, 20150219, 20160208, 20170128, 20180216, 20190205, 20200125,
      20210212, 20220201, 20230122, 20240210, 20250129, 20260217, 20270206, 20280126,
      20290213, 20300203};
  const int32_t day = DateOfYear(kDays, year);
  return day != 0 ? day : year * 10000 + 201;  // outside the table: a plausible early February
}

// The Dragon Boat Festival (fifth day of the fifth lunar month) and the Mid-Autumn Festival
// (fifteenth of the eighth), days off since 2008; 0 outside the table.
int32_t DragonBoat(int year) {
  static const int32_t kDays[] = {
      20080608, 20090528, 20100616, 20110606, 20120623, 20130612, 20140602, 20150620, 20160609, 20170530,
      20180618, 20190607, 20200625, 20210614, 20220603, 20230622, 20240610, 20250531, 20260619, 20270609,
      20280528, 20290616, 20300605};
  return DateOfYear(kDays, year);
}

int32_t MidAutumn(int year) {
  static const int32_t kDays[] = {
      20080914, 20091003, 20100922, 20110912, 20120930, 20130919, 20140908, 20150927, 20160915, 20171004,
      20180924, 20190913, 20201001, 20210921, 20220910, 20230929, 20240917, 20251006, 20260925, 20270915,
      20281003, 20290922, 20300912};
  return DateOfYear(kDays, year);
}

// A festival on a weekend gives the Monday after it off.
bool IsFestivalDayOff(int32_t festival, int64_t day) {
  if (festival == 0) return false;
  const int64_t f = DaysFromCivil(festival);
  const int w = Weekday(festival);
  return day == f || (w == 6 && day == f + 2) || (w == 0 && day == f + 1);
}

}  // namespace

int64_t DaysFromCivil(int32_t yyyymmdd) {
  int64_t y = yyyymmdd / 10000;
  const int64_t m = yyyymmdd / 100 % 100;
  const int64_t d = yyyymmdd % 100;
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int32_t CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return static_cast<int32_t>(y * 10000 + m * 100 + d);
}

int Weekday(int32_t yyyymmdd) { return static_cast<int>(((DaysFromCivil(yyyymmdd) % 7) + 11) % 7); }

bool IsHoliday(int32_t date) {
  const int year = date / 10000;
  const int md = date % 10000;
  const int64_t day = DaysFromCivil(date);
  // New Year's Day, moved to the Monday when it falls on a weekend.
  if (md == 101) return true;
  if ((md == 102 || md == 103) && Weekday(date) == 1) return true;
  // The Spring Festival: from its eve to the sixth day after.
  const int64_t festival = DaysFromCivil(SpringFestival(year));
  if (day >= festival - 1 && day <= festival + 6) return true;
  // Qingming (4 or 5 April; the exchanges keep the 4th here), Labour Day and National Day.
  if (md == 404 || (md >= 501 && md <= 503) || (md >= 1001 && md <= 1007)) return true;
  if (IsFestivalDayOff(DragonBoat(year), day)) return true;
  // A Mid-Autumn Festival inside the National Day week makes the week one day longer.
  const int32_t mid_autumn = MidAutumn(year);
  if (mid_autumn % 10000 >= 1001 && mid_autumn % 10000 <= 1007) return md == 1008;
  return IsFestivalDayOff(mid_autumn, day);
}

namespace rules {

bool IsTradingDay(int32_t date) {
  const int w = Weekday(date);
  return w != 0 && w != 6 && !IsHoliday(date);
}

int32_t TradingDayOnOrBefore(int32_t date) {
  int64_t days = DaysFromCivil(date);
  while (!IsTradingDay(CivilFromDays(days))) --days;
  return CivilFromDays(days);
}

int32_t PreviousTradingDay(int32_t date) { return TradingDayOnOrBefore(CivilFromDays(DaysFromCivil(date) - 1)); }

int32_t NextTradingDay(int32_t date) {
  int64_t days = DaysFromCivil(date) + 1;
  while (!IsTradingDay(CivilFromDays(days))) ++days;
  return CivilFromDays(days);
}

}  // namespace rules

namespace {

// Every trading day of the years a simulated market can reach, from the rules once a process:
// a 20-year history steps back one trading day per bar for every security and every member of an
// index or block, and the rules cost about a third of a page test's CPU asked day by day.
constexpr int32_t kTableFirst = 19800101;
constexpr int32_t kTableLast = 20601231;

const std::vector<int32_t>& TradingDayTable() {
  static const std::vector<int32_t> table = [] {
    std::vector<int32_t> days;
    days.reserve(21000);
    for (int64_t d = DaysFromCivil(kTableFirst), last = DaysFromCivil(kTableLast); d <= last; ++d) {
      const int32_t date = CivilFromDays(d);
      if (rules::IsTradingDay(date)) days.push_back(date);
    }
    return days;
  }();
  return table;
}

bool IsLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A real date whose neighbours are inside the table: ordered as plain integers, so the table
// answers by a binary search. Any other value goes to the rules, which normalise it as before.
bool TableAnswers(int32_t date) {
  if (date <= kTableFirst + 100 || date >= kTableLast - 100) return false;
  const int32_t m = date / 100 % 100;
  const int32_t d = date % 100;
  static const int32_t kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  return d <= kDaysInMonth[m - 1] + (m == 2 && IsLeapYear(date / 10000) ? 1 : 0);
}

}  // namespace

bool IsTradingDay(int32_t date) {
  if (!TableAnswers(date)) return rules::IsTradingDay(date);
  const std::vector<int32_t>& t = TradingDayTable();
  return std::binary_search(t.begin(), t.end(), date);
}

int32_t TradingDayOnOrBefore(int32_t date) {
  if (!TableAnswers(date)) return rules::TradingDayOnOrBefore(date);
  const std::vector<int32_t>& t = TradingDayTable();
  return *(std::upper_bound(t.begin(), t.end(), date) - 1);
}

int32_t PreviousTradingDay(int32_t date) {
  if (!TableAnswers(date)) return rules::PreviousTradingDay(date);
  const std::vector<int32_t>& t = TradingDayTable();
  return *(std::lower_bound(t.begin(), t.end(), date) - 1);
}

int32_t NextTradingDay(int32_t date) {
  if (!TableAnswers(date)) return rules::NextTradingDay(date);
  const std::vector<int32_t>& t = TradingDayTable();
  return *std::upper_bound(t.begin(), t.end(), date);
}

std::vector<int32_t> TradingDaysEndingAt(int32_t date, int count) {
  std::vector<int32_t> days;
  if (count <= 0) return days;
  days.reserve(static_cast<size_t>(count));
  int32_t day = TradingDayOnOrBefore(date);
  for (int i = 0; i < count; ++i) {
    days.push_back(day);
    day = PreviousTradingDay(day);
  }
  std::reverse(days.begin(), days.end());
  return days;
}

}  // namespace qrvl_testing::market
