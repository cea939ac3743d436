// The trading calendar and the simulated clock.

#include <gtest/gtest.h>

#include "testing/market/calendar.h"
#include "testing/market/market_model.h"
#include "testing/market/sim_clock.h"

namespace qrvl_testing::market {
namespace {

TEST(MarketCalendarTest, WeekendsAndHolidaysDoNotTrade) {
  const struct {
    int32_t date;
    bool trades;
  } kCases[] = {
      {20240105, true},   // Friday
      {20240106, false},  // Saturday
      {20240107, false},  // Sunday
      {20240101, false},  // New Year
      {20230102, false},  // New Year on a Sunday moves to Monday
      {20240209, false},  // Spring Festival eve
      {20240216, false},  // sixth day of the Spring Festival
      {20240219, true},   // the Monday after
      {20240404, false},  // Qingming
      {20240502, false},  // Labour Day week
      {20241007, false},  // National Day week
      {20241008, true},
      {20240610, false},  // Dragon Boat, on a Monday
      {20240607, true},
      {20230622, false},  // Dragon Boat, on a Thursday
      {20250602, false},  // Dragon Boat 2025 was a Saturday: the Monday after is off
      {20250530, true},
      {20260619, false},  // Dragon Boat, on a Friday
      {20240917, false},  // Mid-Autumn, on a Tuesday
      {20220912, false},  // Mid-Autumn 2022 was a Saturday: the Monday after is off
      {20251008, false},  // Mid-Autumn inside the National Day week: one day longer
      {20251009, true},
      {20070619, true},   // before 2008 the festivals were no days off
      {20261217, true},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsTradingDay(c.date), c.trades) << c.date;
  EXPECT_EQ(TradingDayOnOrBefore(20240107), 20240105);
  EXPECT_EQ(TradingDayOnOrBefore(20241007), 20240930);
  EXPECT_EQ(PreviousTradingDay(20240219), 20240208);
  EXPECT_EQ(NextTradingDay(20240208), 20240219);
  const std::vector<int32_t> days = TradingDaysEndingAt(20240219, 3);
  EXPECT_EQ(days, (std::vector<int32_t>{20240207, 20240208, 20240219}));
}

// The functions answer from a table of trading days built from the rules: every day of every
// year the table covers, its edges and values that are no real date answer as the rules do.
TEST(MarketCalendarTest, TheTableAnswersAsTheRulesDoOnEveryDay) {
  std::vector<int32_t> dates;
  for (int64_t d = DaysFromCivil(19791101), last = DaysFromCivil(20610301); d <= last; ++d) dates.push_back(CivilFromDays(d));
  for (int32_t odd : {20240230, 20230229, 20241301, 20240100, 20240431, 20240000, 19800100, 20601232}) dates.push_back(odd);
  int differences = 0;
  for (int32_t date : dates) {
    const bool same = IsTradingDay(date) == rules::IsTradingDay(date) &&
                      TradingDayOnOrBefore(date) == rules::TradingDayOnOrBefore(date) &&
                      PreviousTradingDay(date) == rules::PreviousTradingDay(date) &&
                      NextTradingDay(date) == rules::NextTradingDay(date);
    if (!same && ++differences <= 5) ADD_FAILURE() << "the table and the rules differ on " << date;
  }
  EXPECT_EQ(differences, 0);
}

TEST(SimClockTest, TimesOfDayParseAndClamp) {
  const struct {
    const char* text;
    int32_t seconds;
  } kTexts[] = {{"10:30", 37800}, {"10:30:15", 37815}, {"103015", 37815}, {"25:00", -1}, {"ten", -1}, {"", -1}};
  for (const auto& c : kTexts) EXPECT_EQ(ParseTimeOfDay(c.text), c.seconds) << c.text;
  EXPECT_EQ(ClampIntoSession(8 * 3600), kMorningOpen);
  EXPECT_EQ(ClampIntoSession(12 * 3600), 12 * 3600);
  EXPECT_EQ(ClampIntoSession(20 * 3600), kAfternoonClose);
  EXPECT_EQ(FormatTimeOfDay(37815), "10:30:15");
  // A trade date already over starts at the close.
  EXPECT_EQ(DefaultStartSeconds(20240105), kAfternoonClose);
}

TEST(SimClockTest, RunsAtItsSpeedUpToTheClose) {
  SimClock clock(20240105, ClockOptions{14 * 3600 + 59 * 60, 10.0});
  EXPECT_FALSE(clock.Advance(50));  // half a simulated second
  EXPECT_TRUE(clock.Advance(50));
  EXPECT_EQ(clock.seconds(), 14 * 3600 + 59 * 60 + 1);
  EXPECT_TRUE(clock.Advance(10000));
  EXPECT_TRUE(clock.Closed());
  EXPECT_EQ(clock.seconds(), kAfternoonClose);
  EXPECT_FALSE(clock.Advance(1000));
}

}  // namespace
}  // namespace qrvl_testing::market
