// The Stock Connect charts' own rules: where the northbound chart puts its date ticks, and how a
// southbound point's time text splits into its day and its time.
#include "panels/market/picking/trend/stock_connect_flows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// |count| dates from 2026-11-02 on, one a day.
std::vector<int32_t> Dates(int count) {
  std::vector<int32_t> dates;
  for (int i = 0; i < count; ++i) dates.push_back(i < 29 ? 20261102 + i : 20261201 + (i - 29));
  return dates;
}

TEST(NorthTickAxisTest, TicksEveryNinthDayAndAlwaysTheLast) {
  const struct {
    int days;
    std::map<int, std::wstring> ticks;
  } kCases[] = {
      {0, {}},
      {1, {{0, L"11-02"}}},
      {2, {{1, L"11-03"}}},                      // the last day replaces the first one's tick
      {9, {{8, L"11-10"}}},
      {10, {{0, L"11-02"}, {9, L"11-11"}}},      // the last day is a regular tick itself
      {11, {{0, L"11-02"}, {10, L"11-12"}}},
      {19, {{0, L"11-02"}, {9, L"11-11"}, {18, L"11-20"}}},
      {20, {{0, L"11-02"}, {9, L"11-11"}, {19, L"11-21"}}},
      {31, {{0, L"11-02"}, {9, L"11-11"}, {18, L"11-20"}, {30, L"12-02"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.days);
    const charts::LineChartTickAxis axis = trend::NorthTickAxis(Dates(c.days));
    EXPECT_EQ(c.ticks, axis.ticks);
    EXPECT_EQ(L"时间", axis.title);
  }
}

TEST(SplitSouthTimeTest, TheDayBeforeTheFirstBlankAndTheTimeAfterIt) {
  const struct {
    const char* text;
    const wchar_t* day;
    const wchar_t* time;
  } kCases[] = {
      {"2026-12-17 09:31", L"2026-12-17", L"09:31"},
      {"20261217 0931", L"20261217", L"0931"},
      {"20261217", L"20261217", L""},  // no blank: all of it is the day
      {"2026-12-17 ", L"2026-12-17", L""},
      {"", L"", L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const trend::SouthTime split = trend::SplitSouthTime(c.text);
    EXPECT_EQ(c.day, split.day);
    EXPECT_EQ(c.time, split.time);
  }
}

}  // namespace
