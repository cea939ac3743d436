/*
 * Works out which bar of a period a date or a time of day belongs to, and maps period codes to
 * request sizes, names, label gaps and captions. BarBucketOf uses yyyymmdd digits for most
 * day-like periods, UTC day numbers from MakeUtcSeconds for weeks, and seconds within the day,
 * fitted to the trading session, for minute periods above one minute. InitKLineStaticTables must
 * run before the name and gap lookups, which find empty tables until then. The tables, the test
 * date and the caption string are process-wide and have no lock.
 */
#include "charts/kline/kline_defs.h"

#include <ctime>
#include <utility>
#include <vector>

#include "base/util/date_number_format.h"
#include "platform/respack/string_bundle.h"

namespace kline {
namespace {

int g_testToday = 0;

std::map<std::wstring, int>& PeriodNames() {
  static std::map<std::wstring, int> table;
  return table;
}
std::map<std::wstring, int>& QXNames() {
  static std::map<std::wstring, int> table;
  return table;
}
std::map<int, std::vector<std::pair<double, int>>>& LabelGaps() {
  static std::map<int, std::vector<std::pair<double, int>>> table;
  return table;
}

// Fills all three parts even when it returns false, so the result must be checked before they are
// used.
bool SplitDate(int date, int* y, int* m, int* d) {
  *y = date / 10000;
  *m = date / 100 % 100;
  *d = date % 100;
  if (date <= 0 || *m < 1 || *m > 12 || *d < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  return *d <= kDays[*m - 1] + (*m == 2 && leap ? 1 : 0);
}

}  // namespace

bool IsKLinePeriod(int period) { return (period >= 0 && period <= 5) || (period >= 7 && period <= 10); }
bool IsDayLikePeriod(int period) { return period == kPeriodDay || IsLongPeriod(period); }
bool IsLongPeriod(int period) { return period >= kPeriodWeek && period <= kPeriodYear; }
bool IsIntradayPeriod(int period) { return period == kPeriodIntraday || period == kPeriodMultiDay; }

int RequestCount(int period) {
  switch (period) {
    case kPeriodMin1: return 2;
    case kPeriodMin5: return 6;
    case kPeriodMin15: return 19;
    case kPeriodMin30: return 38;
    case kPeriodMin60: return 75;
    default: return kPageSize;
  }
}

int Today() {
  // The clock is read once, so a chart left open past midnight keeps its first date. A test date
  // hides this value without replacing it.
  static const int start = GetTodayInt();
  return g_testToday != 0 ? g_testToday : start;
}

void SetTodayForTesting(int date) { g_testToday = date; }

int64_t MakeUtcSeconds(int yyyymmdd, int hhmmss) {
  int y = 0, m = 0, d = 0;
  if (!SplitDate(yyyymmdd, &y, &m, &d)) return -1;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = hhmmss / 10000;
  tm.tm_min = hhmmss / 100 % 100;
  tm.tm_sec = hhmmss % 100;
  return static_cast<int64_t>(timegm(&tm));
}

int64_t BarBucketOf(int period, int64_t t) {
  switch (period) {
    case kPeriodDay: return t;
    case kPeriodWeek: {
      const int64_t secs = MakeUtcSeconds(static_cast<int>(t), 0);
      if (secs < 0) return 0;
      const int64_t days = secs / 86400;
      const int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday; 0 = Sunday
      // Weekday 3 goes back two days; Sunday, counted as 0, goes back six and so ends the week of
      // the Monday before it.
      const time_t monday = static_cast<time_t>((days - (weekday == 0 ? 6 : weekday - 1)) * 86400);
      std::tm tm{};
      gmtime_r(&monday, &tm);
      return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
    }
    case kPeriodMonth: return t / 100 * 100 + 1;
    case kPeriodSeason: {
      const int64_t month = t / 100 % 100;
      // Integer division groups months by three: month 8 gives 7 / 3 * 3 + 1 = 7.
      return t / 10000 * 10000 + ((month - 1) / 3 * 3 + 1) * 100 + 1;
    }
    case kPeriodYear: return t / 10000 * 10000 + 101;
    case kPeriodMin1: return t;
    case kPeriodMin5:
    case kPeriodMin15:
    case kPeriodMin30:
    case kPeriodMin60: break;
    default: return 0;
  }
  int64_t s = t % 86400;
  const int64_t day = t - s;
  // Times outside the session are pulled into it before buckets are cut: up to 09:25 becomes
  // 09:30, the noon break from 11:30 becomes 11:29, and 15:00 or later becomes 14:59. Otherwise a
  // 15:00 tick would open a bucket after the day's last one.
  if (s <= 33900) s = 34200;
  else if (s >= 41400 && s <= 46799) s = 41340;
  else if (s >= 54000) s = 53940;
  // A bucket is named by its last minute, but the last one of each half-day by the closing time.
  // With 5 minutes, 09:32 is s = 34320, so b = 34200 and the result is 34440, or 09:34; 11:27 has
  // b = 41100 and gives 41400, or 11:30.
  auto bucket = [&](int64_t width, int64_t morningEnd, int64_t dayEnd) {
    const int64_t b = s / width * width;
    return day + b + ((b == morningEnd || b == dayEnd) ? width : width - 60);
  };
  switch (period) {
    case kPeriodMin5: return bucket(300, 41100, 53700);
    case kPeriodMin15: return bucket(900, 40500, 53100);
    case kPeriodMin30: return bucket(1800, 39600, 52200);
    default:
      // Hour bars run from 09:30 rather than from the clock hour, so fixed limits replace the
      // division.
      if (s < 37800) return day + 37740;
      if (s <= 46799) return day + 41400;
      if (s < 50400) return day + 50340;
      return day + 54000;
  }
}

void InitKLineStaticTables() {
  if (PeriodNames().empty()) {
    PeriodNames() = {{L"timeline", 100}, {L"moretimeline", 101}, {L"klineday", 0},   {L"kline1", 1},
                     {L"kline5", 2},     {L"kline15", 3},        {L"kline30", 4},    {L"kline60", 5},
                     {L"klineweek", 7},  {L"klinemonth", 8},     {L"klineseason", 9}, {L"klineyear", 10}};
  }
  if (QXNames().empty()) QXNames() = {{L"noqx", 0}, {L"frontqx", 1}, {L"backqx", 2}};
  if (LabelGaps().empty()) {
    // Each pair is a bar-width limit and a gap. LabelGapOf stops at the first limit above the
    // width, so limits must stay ascending within a row.
    LabelGaps() = {
        {1, {{0.08, 16}, {0.15, 8}, {0.3, 4}, {0.5, 2}, {3.7, 1}}},
        {2, {{0.2, 32}, {0.4, 16}, {0.75, 8}, {1.5, 4}, {2.5, 2}, {18.5, 1}}},
        {3, {{0.3, 64}, {0.6, 32}, {1.2, 16}, {2.25, 8}, {4.5, 4}, {7.5, 2}, {55.5, 1}}},
        {4, {{0.3, 128}, {0.6, 64}, {1.2, 32}, {2.4, 16}, {4.5, 8}, {9.0, 4}, {15.0, 2}, {111.0, 1}}},
        {5, {{0.3, 256}, {0.6, 128}, {1.2, 64}, {2.4, 32}, {4.8, 16}, {9.0, 8}, {18.0, 4}, {30.0, 2}}},
        {0, {{0.1, 120}, {0.2, 60}, {0.5, 12}, {1.0, 6}, {3.0, 3}}},
        {7, {{0.5, 120}, {1.0, 60}, {2.5, 12}, {5.0, 6}, {15.0, 3}}},
        {8, {{2.0, 120}, {4.0, 60}, {10.0, 12}, {20.0, 6}, {60.0, 3}}},
        {9, {{6.0, 120}, {12.0, 60}, {40.0, 12}}},
        {10, {{24.0, 120}, {48.0, 60}}},
    };
  }
}

const std::map<std::wstring, int>& PeriodNameTable() { return PeriodNames(); }
const std::map<std::wstring, int>& QXNameTable() { return QXNames(); }

int LabelGapOf(int period, double barWidth) {
  const auto it = LabelGaps().find(period);
  if (it == LabelGaps().end()) return 0;
  for (const auto& entry : it->second) {
    // For period 1, a width of 0.2 passes 0.08 and 0.15 and stops at 0.3, giving 4. A width equal
    // to a limit moves on to the next entry.
    if (entry.first > barWidth) return entry.second;
  }
  return 0;
}

}  // namespace kline

const std::wstring& GetPeriodCaption(int period) {
  static std::wstring caption;
  const wchar_t* key = nullptr;
  switch (period) {
    case 0: key = L"IDR_TEXT_KLINE_CYCLE_DAY"; break;
    case 1: key = L"IDR_TEXT_KLINE_CYCLE_1MIN"; break;
    case 2: key = L"IDR_TEXT_KLINE_CYCLE_5MIN"; break;
    case 3: key = L"IDR_TEXT_KLINE_CYCLE_15MIN"; break;
    case 4: key = L"IDR_TEXT_KLINE_CYCLE_30MIN"; break;
    case 5: key = L"IDR_TEXT_KLINE_CYCLE_60MIN"; break;
    case 7: key = L"IDR_TEXT_KLINE_CYCLE_WEEK"; break;
    case 8: key = L"IDR_TEXT_KLINE_CYCLE_MONTH"; break;
    case 9: key = L"IDR_TEXT_KLINE_CYCLE_SEASON"; break;
    case 10: key = L"IDR_TEXT_KLINE_CYCLE_YEAR"; break;
    case 100: key = L"IDR_TEXT_KLINE_CYCLE_TLINE"; break;
    default: break;
  }
  caption = key ? StringBundle::GetText(key) : std::wstring();
  return caption;
}
