/*
 * Checks the tick counts, the system time and the FILETIME conversions. The clock settings are
 * shared by the tests, so those that change them put them back: manual mode through a scope
 * object, the wall-time offset by setting it to 0.
 */
#include <gtest/gtest.h>

#include "win32/winbase.h"

namespace {

// Manual mode lasts as long as the object, so a test that leaves early still returns to the real
// clock.
struct ManualClock {
  explicit ManualClock(uint64_t start) { platform::clock::UseManual(start); }
  ~ManualClock() { platform::clock::UseReal(); }
};

TEST(ClockTest, ManualClockMovesOnlyByAdvanceAndTickCountWraps) {
  ManualClock clock(0xFFFFFFF0ull);
  EXPECT_EQ(GetTickCount64(), 0xFFFFFFF0ull);
  Sleep(5);
  EXPECT_EQ(GetTickCount64(), 0xFFFFFFF0ull);
  // 0xFFFFFFF0 + 0x20 = 0x100000010; the 32-bit counters keep only the low part, 0x10.
  platform::clock::Advance(0x20);
  EXPECT_EQ(GetTickCount64(), 0x100000010ull);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(timeGetTime(), 0x10u);
}

TEST(ClockTest, LeavingManualModeNeverGoesBack) {
  uint64_t far_ahead = GetTickCount64() + 10ull * 24 * 3600 * 1000;
  {
    // Destroyed at once, after putting the clock ten days ahead; real mode must carry on from
    // there.
    ManualClock clock(far_ahead);
  }
  EXPECT_GE(GetTickCount64(), far_ahead);
}

TEST(ClockTest, WallTimeOffsetShiftsSystemTime) {
  auto ticks = [] {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  };
  uint64_t before = ticks();
  platform::clock::SetWallTimeOffsetMs(24 * 3600 * 1000);
  uint64_t after = ticks();
  platform::clock::SetWallTimeOffsetMs(0);
  // One day in FILETIME units of 100 ns: 86,400 s x 10,000,000.
  const uint64_t day = 864000000000ull;
  EXPECT_GE(after - before, day);
  EXPECT_LT(after - before, day + 10000000ull);  // within a second
}

TEST(ClockTest, FileTimeAndSystemTimeConvert) {
  // The third field is the day of the week, with Sunday as 0. Tick 0 is the start of 1601, and the
  // second row is the Unix epoch.
  const struct {
    SYSTEMTIME st;
    uint64_t ticks;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0ull},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2024, 2, 4, 29, 12, 34, 56, 789}, 133536836967890000ull},
  };
  for (const auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, c.ticks);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wDayOfWeek, c.st.wDayOfWeek);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
  }
  // 29 February outside a leap year, month 13 and hour 24.
  const SYSTEMTIME invalid[] = {{2023, 2, 0, 29, 0, 0, 0, 0}, {2024, 13, 0, 1, 0, 0, 0, 0},
                                {2024, 1, 0, 1, 24, 0, 0, 0}};
  for (const SYSTEMTIME& st : invalid) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
  }
}

}  // namespace
