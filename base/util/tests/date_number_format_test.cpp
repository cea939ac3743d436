/*
 * Checks the date, time and number helpers against fixed tables and against the C library's
 * calendar. Tests that depend on local time run in a fixture that switches the process to Shanghai
 * time and restores the old zone afterwards. The number tests need no zone and stand outside the
 * fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"

namespace {

// TZ belongs to the whole process, so the old value is saved and put back for later tests. tzset
// follows each change to make the C library read the variable again.
class ShanghaiTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    saved_ = tz ? tz : "";
    // Kept apart from saved_, because an unset TZ and an empty one are different settings and both
    // leave saved_ empty.
    had_ = tz != nullptr;
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
  }
  void TearDown() override {
    if (had_) setenv("TZ", saved_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(ShanghaiTime, DateTexts) {
  // 2024-03-15 01:30:00 UTC is 09:30 in Shanghai; 2024-03-14 23:59:59 UTC is already the 15th.
  const int64_t morning = 1710466200;
  // Shanghai is eight hours ahead of UTC, so 1710431999, which is 15:59:59 UTC, is the last second
  // of the 14th there. Time integers lose their leading zeros, hence 5959 for 00:59:59.
  // FormatMinSec does not carry into hours: 3600 seconds stay "60:00".
  struct Case {
    std::wstring got;
    std::wstring want;
  } cases[] = {
      {FormatDate(morning), L"2024-03-15"},
      {FormatDate(1710460799), L"2024-03-15"},
      {FormatDate(1710431999), L"2024-03-14"},
      {FormatHourMinute(morning), L"09：30"},
      {FormatTimeInt(150000), L"15:00:00"},
      {FormatTimeInt(93000), L"09:30:00"},
      {FormatTimeInt(5959), L"00:59:59"},
      {FormatTimeInt(0), L"00:00:00"},
      {FormatDateInt(20240315), L"2024-03-15"},
      {FormatDateInt(0), L"0--0"},  // short input is cut, never read past its end
      {FormatMinSec(75), L"01:15  "},
      {FormatMinSec(3600), L"60:00  "},
      {GetWeekdayText(2024, 3, 15), L"五"},
      {GetWeekdayText(2024, 3, 17), L"日"},
      {WeekdayChar(1), L"一"},
      {WeekdayChar(7), L""},
      {WeekdayChar(-1), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST_F(ShanghaiTime, DateArithmetic) {
  // From 1 March back to 28 February is two days in leap year 2024 and one in 2023. 1 January to
  // 31 December 2024 is 365 because the first day itself is not counted.
  struct Case {
    int from;
    int to;
    int64_t days;
  } cases[] = {
      {20240301, 20240228, -2}, {20230301, 20230228, -1}, {20240101, 20241231, 365},
      {20240230, 20240301, 0},  // the 30th of February counts as the 1st of March
  };
  for (const Case& c : cases) EXPECT_EQ(c.days, DaysBetweenDateInts(c.from, c.to)) << c.from << "->" << c.to;

  // Across centuries, leap rules and the months and days out of range a damaged record holds,
  // the count is the calendar's: timegm's days between the two midnights.
  auto timegm_days = [](int d) {
    // timegm normalises fields out of range: month 0 becomes December of the year before, and day
    // 0 the last day of the month before. It works in UTC, so each midnight is an exact multiple
    // of 86400 and the division loses nothing, even before 1970.
    struct tm tm = {};
    tm.tm_year = d / 10000 - 1900;
    tm.tm_mon = d / 100 % 100 - 1;
    tm.tm_mday = d % 100;
    return static_cast<int64_t>(timegm(&tm)) / 86400;
  };
  // A fixed date, so the outcome does not depend on the day the test runs.
  const int kToday = 20261217;
  // 1900 and 2100 are not leap years while 2000 and 2400 are. With 14 months and 8 days per year
  // this covers 1008 dates, and ASSERT stops at the first mismatch.
  for (int year : {1899, 1900, 1970, 1999, 2000, 2023, 2024, 2100, 2400})
    for (int month = 0; month <= 13; ++month)
      for (int day : {0, 1, 28, 29, 30, 31, 32, 99}) {
        const int date = year * 10000 + month * 100 + day;
        ASSERT_EQ(timegm_days(kToday) - timegm_days(date), DaysBetweenDateInts(date, kToday)) << date;
      }
  // Dates with a zero or tiny year: 1231 is 31 December of year 0, and 10000 is year 1 with month
  // and day 0.
  for (int date : {0, 1, 99, 1231, 10000})
    EXPECT_EQ(timegm_days(kToday) - timegm_days(date), DaysBetweenDateInts(date, kToday)) << date;

  SYSTEMTIME st = SplitDateInt(20240315);
  EXPECT_EQ(2024, st.wYear);
  EXPECT_EQ(3, st.wMonth);
  EXPECT_EQ(15, st.wDay);
  // 15 March 2024 was a Friday, which would be 5; the split leaves the weekday at 0.
  EXPECT_EQ(0, st.wDayOfWeek);
  EXPECT_EQ(0, st.wHour + st.wMinute + st.wSecond + st.wMilliseconds);

  SYSTEMTIME in = {};
  in.wYear = 2024;
  in.wMonth = 5;
  in.wDay = 30;
  in.wHour = 10;
  // 30 May less 30 days is 30 April, less 60 is 31 March, less 90 is 1 March. The hour is kept,
  // and the weekday is worked out anew, as the input's was 0.
  SYSTEMTIME back = SystemTimeMinus90Days(in);
  EXPECT_EQ(2024, back.wYear);
  EXPECT_EQ(3, back.wMonth);
  EXPECT_EQ(1, back.wDay);
  EXPECT_EQ(10, back.wHour);
  EXPECT_EQ(5, back.wDayOfWeek);  // a Friday

  // The expected texts go through WideToAnsi because the function returns ANSI bytes, not UTF-8.
  // The dates include the first and last day of a year.
  EXPECT_EQ(WideToAnsi(L"2024年第2季度"), DateToQuarterText("2024-05-06"));
  EXPECT_EQ(WideToAnsi(L"2024年第4季度"), DateToQuarterText("2024-12-31"));
  EXPECT_EQ(WideToAnsi(L"2024年第1季度"), DateToQuarterText("2024-01-01"));
  EXPECT_EQ(WideToAnsi(L"日期解析失败"), DateToQuarterText(""));
  EXPECT_EQ(WideToAnsi(L"日期解析失败"), DateToQuarterText("May 6"));
}

TEST_F(ShanghaiTime, TodayAndTicksAgreeWithTheClock) {
  auto local_today = [] {
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  };
  // The clock is read on both sides of the call, so a midnight passing in between cannot fail the
  // test.
  int before = local_today();
  int today = GetTodayInt();
  int after = local_today();
  EXPECT_TRUE(today == before || today == after) << today;
  time_t now = time(nullptr);
  // time() drops the fraction of a second and the two reads are not simultaneous, hence a
  // tolerance of 5000 ms.
  EXPECT_NEAR(static_cast<double>(now) * 1000, static_cast<double>(GetTickMs()), 5000.0);
}

// A width below the text's length does not cut it, and a small negative keeps its sign as "-0.00".
// With no decimals the value is cut, not rounded, and 1e300 is held at the largest 64-bit integer.
TEST(NumberFormatTest, Texts) {
  struct Case {
    std::wstring got;
    std::wstring want;
  } cases[] = {
      {IntToZeroPadWString(7, 3), L"007"},
      {IntToZeroPadWString(-5, 4), L"00-5"},
      {IntToZeroPadWString(12345, 3), L"12345"},
      {IntToZeroPadWString(5, 0), L"5"},
      {DoubleToWString2(12.5), L"12.50"},
      {DoubleToWString2(-0.004), L"-0.00"},
      {FormatDecimal(2, -0.001), L"-0.00"},
      {FormatDecimal(3, 1.23456), L"1.235"},
      {FormatDecimal(0, 2.99), L"2"},
      {FormatDecimal(-1, -3.9), L"-3"},
      {FormatDecimal(0, 1e300), L"9223372036854775807"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got);
  EXPECT_EQ("0042", IntToZeroPadString(42, 4));
  EXPECT_EQ("-9223372036854775808", Int64ToString(INT64_MIN));
}

TEST(NumberFormatTest, Values) {
  // The double nearest to 1.005 lies slightly below it, so it rounds down to 1.0. 0.125 is exact
  // in binary, a true half, and moves away from zero.
  EXPECT_DOUBLE_EQ(1.0, Round2(1.005));
  EXPECT_DOUBLE_EQ(0.13, Round2(0.125));
  EXPECT_DOUBLE_EQ(-0.13, Round2(-0.125));
  EXPECT_TRUE(IsZeroDouble(0.000001));
  EXPECT_TRUE(IsZeroDouble(-0.000001));
  EXPECT_FALSE(IsZeroDouble(0.0000011));
  EXPECT_TRUE(IsInvalidInt64(87654321));
  EXPECT_FALSE(IsInvalidInt64(87654320));

  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {"12abc", true, 12}, {"  -1.5", true, -1.5}, {"abc", false, 7}, {"", false, 7}, {"1e999", false, 7},
  };
  for (const Case& c : cases) {
    // The starting 7 shows whether a failed parse left the output alone; "1e999" fails because it
    // exceeds the range of a double.
    double v = 7;
    EXPECT_EQ(c.ok, StringToDouble(c.text, v)) << c.text;
    EXPECT_DOUBLE_EQ(c.value, v) << c.text;
  }
}

}  // namespace
