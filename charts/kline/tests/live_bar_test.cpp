// The live bar: today's bar from a quote, the buckets of the periods, the merge into the week
// bar, the Monday placeholder, the minute buckets and the window that follows a growing store.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/kline/kline_live_bar.h"

namespace {

using kline::BarQuote;

// Checks the functions that turn quotes and minute bars into K-line bars, mostly through tables of
// named cases whose expected values are worked out by hand. The bar maps are local to each test,
// so cases do not affect one another, while the merge test deliberately carries its map from one
// push to the next. DayBar supplies the input: a flat bar with all four prices equal and the
// amount set to volume times price, so a test changes only the field it is about.
KLineBar DayBar(int date, double close, int64_t volume) {
  KLineBar b;
  b.iDate = date;
  b.dOpen = b.dHigh = b.dLow = b.dClose = close;
  b.lVolume = volume;
  b.dAmount = static_cast<double>(volume) * close;
  return b;
}

TEST(KLineLiveBarTest, BarFromQuoteFillsMissingPrices) {
  // Missing prices are given as 0. The last price fills them first, then the previous close: with
  // 9.5 as previous close and nothing else, all four prices become 9.5. An open of 9.7 alone also
  // spreads to the other three. A previous close of 0.005 counts as none, and the quote is refused
  // even though its other prices are complete.
  struct Case {
    const char* name;
    BarQuote quote;
    bool ok;
    double open, high, low, close;
  } cases[] = {
      {"full quote", {true, 20240105, 600, 9.5, 9.6, 10.2, 9.4, 10.0, 1000, 100}, true, 9.6, 10.2, 9.4, 10.0},
      {"before the first trade, last price only", {true, 20240105, 565, 9.5, 0, 0, 0, 10.0, 0, 0}, true, 10, 10, 10, 10},
      {"no price at all", {true, 20240105, 565, 9.5, 0, 0, 0, 0, 0, 0}, true, 9.5, 9.5, 9.5, 9.5},
      {"open without high, low and last", {true, 20240105, 600, 9.5, 9.7, 0, 0, 0, 0, 0}, true, 9.7, 9.7, 9.7, 9.7},
      {"no previous close", {true, 20240105, 600, 0.005, 9.7, 9.8, 9.6, 9.7, 0, 0}, false, 0, 0, 0, 0},
      {"not valid", {false, 20240105, 600, 9.5, 9.7, 9.8, 9.6, 9.7, 0, 0}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLineBar bar;
    ASSERT_EQ(c.ok, kline::BarFromQuote(c.quote, &bar));
    // A refused quote promises nothing about the bar's contents, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(c.open, bar.dOpen);
    EXPECT_EQ(c.high, bar.dHigh);
    EXPECT_EQ(c.low, bar.dLow);
    EXPECT_EQ(c.close, bar.dClose);
    // The second high and low must start out equal to the first pair.
    EXPECT_EQ(bar.dHigh, bar.dHigh2);
    EXPECT_EQ(bar.dLow, bar.dLow2);
    EXPECT_EQ(20240105, bar.iDate);
    EXPECT_EQ(20240105, bar.lTime3);
    EXPECT_EQ(c.quote.minute, bar.shtMinute);
  }
}

TEST(KLineLiveBarTest, BucketsOfThePeriods) {
  // Exchange wall-clock time is encoded as if it were UTC, so midnight of the day gives a round
  // multiple of 86400 whatever the machine's time zone.
  const int64_t day = kline::MakeUtcSeconds(20240105, 0);
  ASSERT_EQ(1704412800, day);
  // The time argument is hhmmss, hence the factor: 1007 becomes 100700, or 10:07:00.
  auto at = [&](int hhmm) { return kline::MakeUtcSeconds(20240105, hhmm * 100); };
  // For the day and longer periods t and bucket are yyyymmdd dates; for the minute periods they
  // are seconds. A minute bucket is named after its last minute, so 13:01 falls into 13:00-13:04
  // and gives 13:04. The buckets that close a session take the closing minute as well, which is
  // why 14:55 gives 15:00 and not 14:59. An impossible date or a period without buckets gives 0.
  struct Case {
    int period;
    int64_t t;
    int64_t bucket;
  } cases[] = {
      {kline::kPeriodDay, 20240105, 20240105},
      {kline::kPeriodWeek, 20240105, 20240101},  // Friday -> Monday
      {kline::kPeriodWeek, 20240107, 20240101},  // Sunday -> the Monday before
      {kline::kPeriodWeek, 20240230, 0},         // no date
      {kline::kPeriodWeek, 20240229, 20240226},  // a leap day
      {kline::kPeriodMonth, 20240517, 20240501},
      {kline::kPeriodSeason, 20240517, 20240401},
      {kline::kPeriodSeason, 20241231, 20241001},
      {kline::kPeriodYear, 20240517, 20240101},
      {kline::kPeriodMin1, at(1007), at(1007)},
      {kline::kPeriodMin5, at(920), at(934)},    // before the open: the first bucket
      {kline::kPeriodMin5, at(1125), at(1130)},  // the last morning bucket ends at 11:30
      {kline::kPeriodMin5, at(1130), at(1130)},  // 11:30 falls into 11:29
      {kline::kPeriodMin5, at(1200), at(1130)},
      {kline::kPeriodMin5, at(1455), at(1500)},
      {kline::kPeriodMin5, at(1500), at(1500)},
      {kline::kPeriodMin5, at(1301), at(1304)},
      {kline::kPeriodMin15, at(1115), at(1130)},
      {kline::kPeriodMin30, at(1445), at(1500)},
      {kline::kPeriodMin60, at(1000), at(1029)},
      {kline::kPeriodMin60, at(1130), at(1130)},
      {kline::kPeriodMin60, at(1330), at(1359)},
      {kline::kPeriodMin60, at(1430), at(1500)},
      {kline::kPeriodIntraday, at(1000), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + " " + std::to_string(c.t));
    EXPECT_EQ(c.bucket, kline::BarBucketOf(c.period, c.t));
  }
}

TEST(KLineLiveBarTest, WeekMergeCountsADayOnceAndOpensANewWeekUnderTheDayKey) {
  KLineBarMap bars;
  bars[kline::DayKey(20240102)] = DayBar(20240102, 10.0, 500);  // the week of Monday 01-01
  // The same object goes into each merge below, so the second Friday push meets whatever the first
  // one left in it.
  KLineBar last;
  KLineBar friday = DayBar(20240105, 10.5, 300);
  friday.shtMinute = 14 * 60 + 5;
  ASSERT_TRUE(kline::MergeIntoPeriodBar(kline::kPeriodWeek, bars, friday, &last));
  // A push carries the day's running total, not an increment: 400 replaces the 300 merged before.
  friday.lVolume = 400;  // the second push of the same day
  friday.dHigh = 11.0;
  ASSERT_TRUE(kline::MergeIntoPeriodBar(kline::kPeriodWeek, bars, friday, &last));
  ASSERT_EQ(1u, bars.size());
  const KLineBar& week = bars.begin()->second;
  EXPECT_EQ(900, week.lVolume);  // 500 + 400, not 500 + 300 + 400
  EXPECT_EQ(11.0, week.dHigh);
  // The week bar takes the date of the latest day merged into it, although it was stored under
  // January 2.
  EXPECT_EQ(20240105, week.iDate);
  // Monday of the next week opens a bar keyed by its date alone, whatever the quote's time.
  KLineBar monday = DayBar(20240108, 10.8, 100);
  monday.shtMinute = 9 * 60 + 35;
  ASSERT_TRUE(kline::MergeIntoPeriodBar(kline::kPeriodWeek, bars, monday, &last));
  ASSERT_EQ(2u, bars.size());
  EXPECT_EQ(kline::DayKey(20240108), bars.rbegin()->first);
  // A day without volume changes nothing.
  EXPECT_FALSE(kline::MergeIntoPeriodBar(kline::kPeriodWeek, bars, DayBar(20240109, 1, 0), &last));
}

TEST(KLineLiveBarTest, PlaceholderOnlyForTheTradingDayAfterTheNewestBar) {
  // The new day must directly follow the newest bar, with only a weekend allowed between. Thursday
  // to Monday is refused because Friday's bar would be missing.
  struct Case {
    const char* name;
    int newest;
    int trade_date;
    bool added;
  } cases[] = {
      {"Monday after Friday", 20240105, 20240108, true},
      {"Tuesday after Monday", 20240108, 20240109, true},
      {"Monday after Thursday", 20240104, 20240108, false},
      {"same day", 20240105, 20240105, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLineBarMap bars;
    bars[kline::DayKey(c.newest)] = DayBar(c.newest, 12.5, 100);
    KLineBar last;
    EXPECT_EQ(c.added, kline::AddPlaceholderBar(bars, c.trade_date, &last));
    if (!c.added) continue;
    const KLineBar& p = bars.at(kline::DayKey(c.trade_date));
    // The placeholder is flat at the close of the newest bar, 12.5, and has no volume.
    EXPECT_EQ(12.5, p.dOpen);
    EXPECT_EQ(12.5, p.dLow2);
    EXPECT_EQ(0, p.lVolume);
    EXPECT_EQ(c.trade_date, p.lTime2);
    EXPECT_EQ(c.trade_date, last.iDate);
  }
}

TEST(KLineLiveBarTest, MinuteBucketsOfFiveMinutes) {
  KLineBarMap minutes;
  auto minute = [&](int hhmm, double price, int64_t volume) {
    KLineBar b = DayBar(20240105, price, volume);
    // shtMinute counts minutes since midnight: 1125 becomes 11 * 60 + 25 = 685. The map key below
    // uses hhmm itself, which keeps the minutes of a day in time order.
    b.shtMinute = static_cast<int16_t>(hhmm / 100 * 60 + hhmm % 100);
    minutes[kline::DayKey(20240105) + hhmm] = b;
  };
  minute(1125, 10.0, 10);
  minute(1129, 10.4, 20);
  minute(1130, 10.2, 30);  // the closing minute of the morning joins 11:25-11:29
  minute(1301, 10.1, 5);
  KLineBarMap bars;
  ASSERT_TRUE(kline::BuildMinuteBars(kline::kPeriodMin5, bars, minutes));
  ASSERT_EQ(2u, bars.size());
  const KLineBar& morning = bars.at(kline::DayKey(20240105) + 1130);
  // 10 + 20 + 30 from the three morning minutes. The high comes from 11:29, the close from 11:30,
  // the last minute in the bucket.
  EXPECT_EQ(60, morning.lVolume);
  EXPECT_EQ(10.4, morning.dHigh);
  EXPECT_EQ(10.2, morning.dClose);
  EXPECT_EQ(1u, bars.count(kline::DayKey(20240105) + 1304));
  // A list without volume builds nothing.
  for (auto& m : minutes) m.second.lVolume = 0;
  KLineBarMap none;
  EXPECT_FALSE(kline::BuildMinuteBars(kline::kPeriodMin5, none, minutes));
  EXPECT_TRUE(none.empty());
}

TEST(KLineLiveBarTest, WindowFollowsTheGrowth) {
  // Both window ends are inclusive indexes. A window that ends on the newest bar, 219 of 220,
  // shifts by the number of bars added. An unset window, 0 to 0, takes the newest 120: with 200
  // bars it starts at 199 - 120 + 1 = 80, and with 50 bars it starts at 0.
  struct Case {
    const char* name;
    size_t before, after;
    int first, last;
    int first_after, last_after;
  } cases[] = {
      {"anchored window moves with the new bar", 220, 221, 100, 219, 101, 220},
      {"unset window shows the newest", 10, 200, 0, 0, 80, 199},
      {"few bars", 0, 50, 0, 0, 0, 49},
      {"no growth", 220, 220, 100, 219, 100, 219},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // FollowGrowth updates the window in place, so it gets copies and the table stays constant.
    int first = c.first, last = c.last;
    kline::FollowGrowth(c.before, c.after, 120, &first, &last);
    EXPECT_EQ(c.first_after, first);
    EXPECT_EQ(c.last_after, last);
  }
}

TEST(KLineLiveBarTest, PeriodTables) {
  // Fills the lookup tables and has to come before the checks that read them.
  kline::InitKLineStaticTables();
  EXPECT_EQ(16, kline::LabelGapOf(kline::kPeriodMin5, 0.25));
  EXPECT_EQ(2, kline::LabelGapOf(kline::kPeriodMin5, 2.0));
  EXPECT_EQ(0, kline::LabelGapOf(kline::kPeriodYear, 100.0));
  EXPECT_EQ(7, kline::PeriodNameTable().at(L"klineweek"));
  EXPECT_EQ(2, kline::QXNameTable().at(L"backqx"));
  // Pairs of period and the number of bars to request for it.
  const int counts[][2] = {{1, 2}, {2, 6}, {3, 19}, {4, 38}, {5, 75}, {0, 300}, {7, 300}, {10, 300}};
  for (const auto& c : counts) EXPECT_EQ(c[1], kline::RequestCount(c[0])) << c[0];
  EXPECT_TRUE(GetPeriodCaption(6).empty());
}

TEST(KLineLiveBarTest, IntervalChangeNeedsAPositivePreviousClose) {
  // The change is measured from the close before the first bar, not from the first bar's own
  // close: (12.5 - 10.0) / 10.0 = 0.25. A previous close of zero or below cannot serve as divisor
  // and gives 0, as does a null bar.
  struct Case {
    const char* name;
    double preClose;
    bool both;
    float change;
  } cases[] = {
      {"a rise", 10.0, true, 0.25f},
      {"previous close 0", 0.0, true, 0.f},
      {"negative previous close", -4.0, true, 0.f},
      {"a bar missing", 10.0, false, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLineBar first = DayBar(20240102, 11.0, 100), last = DayBar(20240105, 12.5, 100);
    first.dPreClose = c.preClose;
    EXPECT_FLOAT_EQ(c.change, kline::IntervalChange(&first, c.both ? &last : nullptr));
  }
}

}  // namespace
