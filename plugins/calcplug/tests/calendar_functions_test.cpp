// The calendar, wall-clock, period and security-kind functions through the test host.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/tests/linked_plugin.h"
#include "plugins/calcplug/wall_clock.h"

namespace {

// Each test puts handmade bars or a period, market and code into the kernel, calls a function by
// its name through the test host and compares the whole output, one value per bar. The fixture
// swaps the plugin's wall clock for one that reads g_now, so a test of clock functions sets g_now
// before it calls. Call also expects that the function ran and returned its output block, and
// hands the values back even when that check fails.
fc::BarRecord Bar(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  fc::BarRecord b{};
  b.year = static_cast<uint16_t>(year);
  b.month = static_cast<uint8_t>(month);
  b.day = static_cast<uint8_t>(day);
  b.hour = static_cast<uint8_t>(hour);
  b.minute = static_cast<uint8_t>(minute);
  b.second = static_cast<uint8_t>(second);
  return b;
}

// Global because the clock is installed as a plain function, which has no fixture to read from.
calcplug::WallClockTime g_now;
calcplug::WallClockTime FixedClock() { return g_now; }

class CalendarFunctions : public ::testing::Test {
 protected:
  void SetUp() override { calcplug::SetWallClockForTesting(&FixedClock); }
  // The clock hook is shared by the whole process, so it is cleared here or later tests would go
  // on reading g_now.
  void TearDown() override { calcplug::SetWallClockForTesting(nullptr); }

  std::vector<float> Call(const std::string& name) {
    calc_host::CallResult r = host_.Call(*kernel_, name, {});
    EXPECT_TRUE(r.called) << name;
    EXPECT_TRUE(r.returned_output) << name;
    return r.out;
  }
  void SetCode(uint16_t market, const char* code) {
    calcplug_test::SetKernelCode(*kernel_, market, code);
  }

  // Must stay above kernel_: members are initialized in this order, and kernel_ is made by host_.
  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
};

TEST_F(CalendarFunctions, BarFieldsPerBar) {
  // DATE packs (year - 1900) * 10000 + month * 100 + day, so 2024-03-05 gives 1240305. The 1899
  // bar shows that a year before 1900 counts as 0 and not as -1: DATE is 1231 and YEAR is 0.
  // CURRENTTIME reads the bar's time, not the wall clock.
  kernel_->SetBars({Bar(2024, 3, 5, 10, 30, 15), Bar(1980, 1, 1), Bar(2024, 2, 29, 14, 5, 0),
                    Bar(1899, 12, 31, 23, 59, 59)});
  struct Row { const char* name; std::vector<float> expected; };
  const Row rows[] = {
      {"DATE", {1240305, 800101, 1240229, 1231}},
      {"YEAR", {124, 80, 124, 0}},
      {"MONTH", {3, 1, 2, 12}},
      {"DAY", {5, 1, 29, 31}},
      {"WEEKDAY", {2, 2, 4, 0}},
      {"TIME", {103015, 0, 140500, 235959}},
      {"CURRENTTIME", {103015, 0, 140500, 235959}},
      {"HOUR", {10, 0, 14, 23}},
      {"MINUTE", {30, 0, 5, 59}},
  };
  for (const Row& row : rows) EXPECT_EQ(Call(row.name), row.expected) << row.name;
}

TEST_F(CalendarFunctions, WeekdayAgreesWithTheCLibraryFrom1980To2100) {
  std::vector<fc::BarRecord> bars;
  std::vector<float> expected;
  for (int year = 1980; year <= 2100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        // timegm carries a day past the month's end into the next month, so 31 April comes back as
        // 1 May and the changed tm_mday gives it away.
        if (timegm(&tm) == -1 || tm.tm_mday != day) continue;  // no such day
        bars.push_back(Bar(year, month, day));
        expected.push_back(static_cast<float>(tm.tm_wday));
      }
    }
  }
  // The 121 years hold 44195 days: 121 * 365 plus 30 leap days, as 2100 is no leap year. The bound
  // shows that the loop did not skip real days.
  ASSERT_GT(bars.size(), 44000u);
  kernel_->SetBars(bars);
  EXPECT_EQ(Call("WEEKDAY"), expected);
}

// FROMOPEN counts the current minute too: 9:30 gives 1 and 14:00 gives 120 + 60 + 1 = 181. Outside
// the sessions the extra one falls away, so 11:30 gives 121 but 11:31 through 12:59 give 120, and
// 15:01 gives 240 after 241. The bars' own dates play no part.
TEST_F(CalendarFunctions, WallClockValuesFillEveryBar) {
  kernel_->SetBars({Bar(2020, 1, 2), Bar(2020, 1, 3), Bar(2020, 1, 6)});
  struct Row { int hour, minute; float from_open; };
  const Row rows[] = {{9, 29, 0},   {9, 30, 1},    {11, 30, 121}, {11, 31, 120}, {11, 45, 120},
                      {12, 59, 120}, {13, 0, 121}, {14, 0, 181},  {15, 0, 241},  {15, 1, 240}};
  for (const Row& row : rows) {
    g_now = {2026, 12, 17, row.hour, row.minute, 7};
    EXPECT_EQ(Call("FROMOPEN"), std::vector<float>(3, row.from_open))
        << row.hour << ":" << row.minute;
  }
  // The date packs as (2026 - 1900) * 10000 + 1217 = 1261217, and TradeTime is minutes since
  // midnight, 9 * 60 + 30 = 570.
  g_now = {2026, 12, 17, 9, 30, 0};
  EXPECT_EQ(Call("CURRENTDATE"), std::vector<float>(3, 1261217));
  EXPECT_EQ(Call("CURTDDATE"), std::vector<float>(3, 1261217));
  EXPECT_EQ(Call("TradeTime"), std::vector<float>(3, 570));
}

TEST_F(CalendarFunctions, PeriodAndDataTypeForEveryPeriodType) {
  kernel_->SetBars({Bar(2020, 1, 2), Bar(2020, 1, 3)});
  // Paired by index with types below, so both lists must keep the same length. DATATYPE gives 1
  // for several periods, among them 12 and -1, while PERIOD returns the number unchanged.
  const int periods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21, 100, 12, -1};
  const float types[] = {2, 3, 4, 5, 6, 7, 8, 1, 11, 10, 1, 9, -1, 0, 1, 1};
  for (size_t i = 0; i < sizeof periods / sizeof periods[0]; ++i) {
    kernel_->ctx().period = static_cast<int16_t>(periods[i]);
    EXPECT_EQ(Call("DATATYPE"), std::vector<float>(2, types[i])) << periods[i];
    EXPECT_EQ(Call("PERIOD"), std::vector<float>(2, static_cast<float>(periods[i])));
  }
}

TEST_F(CalendarFunctions, SecurityKind) {
  kernel_->SetBars({Bar(2020, 1, 2), Bar(2020, 1, 3)});
  struct Row { uint16_t market; const char* code; float kind; };
  // The market decides along with the code: 000001 is kind 0 in market 1 but kind 1 in market 0.
  const Row rows[] = {
      {1, "600000", 1},  // Shanghai A share
      {1, "000001", 0},  // Shanghai index
      {0, "399001", 0},  // Shenzhen index
      {0, "300750", 7},  // Shenzhen growth board
      {0, "002001", 6},  // Shenzhen small and medium board
      {0, "000001", 1},  // Shenzhen main board
  };
  for (const Row& row : rows) {
    SetCode(row.market, row.code);
    EXPECT_EQ(Call("STKTYPE"), std::vector<float>(2, row.kind)) << row.market << row.code;
  }
  // A type the formula has no kind for (market 7) leaves the output as it was.
  SetCode(7, "ABC");
  // Calls the host directly because Call takes no prefill. The two values differ, so one value
  // written to both bars would show.
  const std::vector<float> prefill = {42, 43};
  calc_host::CallResult r = host_.Call(*kernel_, "STKTYPE", {}, &prefill);
  EXPECT_EQ(r.out, prefill);
}

// Call still expects a returned output block here, so having no bars is not a refusal; the block
// just has no elements.
TEST_F(CalendarFunctions, NoBarsWritesNothing) {
  kernel_->SetBarCount(0);
  for (const char* name : {"DATE", "WEEKDAY", "TIME", "FROMOPEN", "DATATYPE", "STKTYPE"}) {
    EXPECT_TRUE(Call(name).empty()) << name;
  }
}

}  // namespace
