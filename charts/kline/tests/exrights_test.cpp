// The ex-rights rules on bars and maps: the forward and backward steps, factors, volumes, the
// week-to-year bars with and without their days, the event texts, and adjusted values that do
// not depend on the pages a history arrived in.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/kline/kline_exrights.h"
#include "charts/kline/tests/kline_test_util.h"

namespace {

using kline::QXRecord;

QXRecord Record(int64_t date, double cash, double bonus, double factor = 0) {
  QXRecord r;
  r.lDate = date;
  r.dCashPer10 = cash;
  r.dBonusPer10 = bonus;
  r.dValue9 = factor;
  return r;
}

// D1: cash 2 per 10 shares; D2: 5 bonus shares per 10.
const std::vector<QXRecord> kTwoEvents = {Record(20240301, 2, 0), Record(20240603, 0, 5)};

KLineBar DayBar(int date, double open, double high, double low, double close, double preClose, int64_t volume = 0) {
  KLineBar b;
  b.iDate = date;
  b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = date;
  b.dOpen = open;
  b.dHigh = high;
  b.dLow = low;
  b.dClose = close;
  b.dPreClose = preClose;
  b.lVolume = volume;
  return b;
}

struct PriceCase {
  const char* name;
  std::vector<QXRecord> records;
  int type;
  int64_t date;
  double price;
  bool wholeBar;
  double expected;
};

TEST(ExRightsTest, PricesFollowTheRecordsOfTheirDirection) {
  const std::vector<QXRecord> factor = {Record(20240301, 2, 0, 2.0)};
  const PriceCase cases[] = {
      {"forward before D1 takes both", kTwoEvents, kline::kQXForward, 20240201, 20, false, 13.2},
      {"forward on D1 takes only D2", kTwoEvents, kline::kQXForward, 20240301, 20, false, 200.0 / 15},
      {"forward between takes D2", kTwoEvents, kline::kQXForward, 20240415, 20, false, 200.0 / 15},
      {"forward on D2 is raw", kTwoEvents, kline::kQXForward, 20240603, 10, false, 10},
      {"backward on D2 takes both", kTwoEvents, kline::kQXBackward, 20240603, 10, false, 15.2},
      {"backward after D2 takes both", kTwoEvents, kline::kQXBackward, 20240701, 10, false, 15.2},
      {"backward on D1 takes D1", kTwoEvents, kline::kQXBackward, 20240301, 10, false, 10.2},
      {"backward before D1 is raw", kTwoEvents, kline::kQXBackward, 20240201, 10, false, 10},
      {"type 0 is raw", kTwoEvents, kline::kQXNone, 20240201, 20, false, 20},
      {"no records is raw", {}, kline::kQXForward, 20240201, 20, false, 20},
      {"forward factor divides a bar", factor, kline::kQXForward, 20240201, 20, true, 10},
      {"forward factor: a single price takes the formula", factor, kline::kQXForward, 20240201, 20, false, 19.8},
      {"backward factor multiplies a bar", factor, kline::kQXBackward, 20240301, 10, true, 20},
      {"backward factor: a single price takes the formula", factor, kline::kQXBackward, 20240301, 10, false, 10.2},
  };
  for (const PriceCase& c : cases) {
    EXPECT_NEAR(c.expected, kline::AdjustPrice(c.records, c.type, c.date, c.price, c.wholeBar), 1e-9) << c.name;
  }
}

TEST(ExRightsTest, VolumesFollowTheTotalShares) {
  const std::vector<kline::ShareChgRecord> shares = {{20200101, 1000000}, {20240603, 1500000}};
  KLineBar bar = DayBar(20240102, 1, 1, 1, 1, 1, 333);
  EXPECT_TRUE(kline::AdjustBarVolume(shares, kline::kQXForward, &bar));
  EXPECT_EQ(499, bar.lVolume);

  KLineBar later = DayBar(20240701, 1, 1, 1, 1, 1, 300);
  EXPECT_TRUE(kline::AdjustBarVolume(shares, kline::kQXBackward, &later));
  EXPECT_EQ(200, later.lVolume);

  KLineBar early = DayBar(20190101, 1, 1, 1, 1, 1, 333);
  EXPECT_FALSE(kline::AdjustBarVolume(shares, kline::kQXForward, &early));
  EXPECT_EQ(333, early.lVolume);
  EXPECT_FALSE(kline::AdjustBarVolume(shares, kline::kQXNone, &bar));

  // An unknown count on either side is no count: the volume stays.
  const std::vector<kline::ShareChgRecord> unknown = {{20200101, 1000000}, {20240603, kline::kUnknownShares}};
  KLineBar kept = DayBar(20240102, 1, 1, 1, 1, 1, 333);
  EXPECT_TRUE(kline::AdjustBarVolume(unknown, kline::kQXForward, &kept));
  EXPECT_EQ(333, kept.lVolume);

  EXPECT_EQ(nullptr, kline::FindShareRecord({}, 20240101));
  EXPECT_EQ(1500000, kline::FindShareRecord(shares, INT_MAX)->count);
  EXPECT_EQ(1000000, kline::FindShareRecord(shares, INT_MIN)->count);
  EXPECT_EQ(nullptr, kline::FindShareRecord(shares, 20191231));
}

// The week of 2024-02-26 to 2024-03-01 with the cash dividend on its Friday.
KLineBar WeekBar() {
  KLineBar b = DayBar(20240301, 20, 22, 18, 21, 19);
  b.lPeriodDate = 20240226;
  b.lTime = 20240301;
  return b;
}

kline::DayRangeMap WeekDays() {
  kline::DayRangeMap days;
  days[20240226] = {20240226, 22, 19};
  days[20240227] = {20240227, 20.5, 19.5};
  days[20240301] = {20240301, 21.5, 18};
  return days;
}

TEST(ExRightsTest, WeekBarsTakeTheirDaysOrStayConsistent) {
  const kline::DayRangeMap days = WeekDays();
  const kline::DayRangeMap otherDays;  // the cache holds none of this week's days
  struct Case {
    const char* name;
    const kline::DayRangeMap* days;
    double open, high, low, close;
    int64_t highDay, lowDay;
  } const cases[] = {
      // Days cached: high of the Monday (adjusted by both records), low of the Friday (by D2).
      {"days cached", &days, 13.2, 21.8 / 1.5, 12.0, 14.0, 20240226, 20240301},
      {"another security's cache", nullptr, 13.2, 22.0 / 1.5, 12.0, 14.0, 20240301, 20240301},
      {"cache without these days", &otherDays, 13.2, 22.0 / 1.5, 12.0, 14.0, 20240301, 20240301},
  };
  for (const Case& c : cases) {
    kline::QXInputs in;
    in.records = &kTwoEvents;
    in.days = c.days;
    in.period = kline::kPeriodWeek;
    KLineBar bar = WeekBar();
    kline::AdjustPeriodBar(in, kline::kQXForward, &bar);
    EXPECT_NEAR(c.open, bar.dOpen, 1e-9) << c.name;
    EXPECT_NEAR(c.high, bar.dHigh, 1e-9) << c.name;
    EXPECT_NEAR(c.low, bar.dLow, 1e-9) << c.name;
    EXPECT_NEAR(c.close, bar.dClose, 1e-9) << c.name;
    EXPECT_EQ(c.highDay, bar.lTime2) << c.name;
    EXPECT_EQ(c.lowDay, bar.lTime3) << c.name;
    EXPECT_GE(bar.dHigh, std::max(bar.dOpen, bar.dClose)) << c.name;
    EXPECT_LE(bar.dLow, std::min(bar.dOpen, bar.dClose)) << c.name;
    EXPECT_LT(bar.dHigh, 1e6) << c.name;
    EXPECT_GT(bar.dLow, -1e6) << c.name;
  }
}

// The texts come from the text bundle, which the application fixture loads.
class ExRightsTextTest : public kline_tests::KLineTest {
 protected:
  void SetUp() override {
    KLineTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
};

TEST_F(ExRightsTextTest, EventTextsOfAWindow) {
  const std::vector<QXRecord> records = {Record(20241218, 1.5, 0), Record(20241231, 0, 3), Record(20250106, 0, 2)};
  // The last weekly bar: the events of its year before 31 December.
  EXPECT_EQ((std::vector<std::wstring>{L"2024-12-18 : 每10股 派息1.50元 "}),
            kline::BuildQXEventTexts(records, kline::kPeriodWeek, 20241220, INT64_MAX, 20241220));
  // A minute chart: an event of D + 1 stands under D + 1 only; the last day's window is open.
  const std::vector<QXRecord> nextDay = {Record(20240103, 0, 10)};
  EXPECT_TRUE(kline::BuildQXEventTexts(nextDay, kline::kPeriodMin5, 20240102, 20240103, 20240102).empty());
  EXPECT_EQ((std::vector<std::wstring>{L"2024-01-03 : 每10股 送股10.00股 "}),
            kline::BuildQXEventTexts(nextDay, kline::kPeriodMin5, 20240103, INT64_MAX, 20240103));
  // A record without any component adds no text; rights issues name their price.
  QXRecord rights = Record(20240510, 0, 0);
  rights.dRightsPer10 = 3;
  rights.dRightsPrice = 4.5;
  const std::vector<QXRecord> mixed = {Record(20240509, 0, 0), rights};
  EXPECT_EQ((std::vector<std::wstring>{L"2024-05-10 : 每10股 配股3.00股，配股价4.50元 "}),
            kline::BuildQXEventTexts(mixed, kline::kPeriodDay, 20240509, 20240513, 20240509));
}

// ---- pages ---------------------------------------------------------------------------------

// `count` day bars from 2024-01-02 on weekdays, each opening at the close before, with a
// previous close that is the close of the bar before.
KLineBarMap History(int count) {
  KLineBarMap bars;
  double close = 20;
  int y = 2024, m = 1, d = 2;
  for (int i = 0; i < count; ++i) {
    const int date = y * 10000 + m * 100 + d;
    const double next = close * (1 + 0.01 * ((i * 7) % 5 - 2));
    bars[kline::DayKey(date)] = DayBar(date, close, std::max(close, next) + 0.3, std::min(close, next) - 0.2, next,
                                       close, 1000 + i);
    close = next;
    d += (i % 5 == 4) ? 3 : 1;
    if (d > 28) d -= 27, ++m;
  }
  return bars;
}

KLineBarMap Slice(const KLineBarMap& all, size_t from, size_t to) {
  KLineBarMap out;
  size_t i = 0;
  for (const auto& e : all) {
    if (i >= from && i < to) out.insert(e);
    ++i;
  }
  return out;
}

void ExpectSameBars(const KLineBarMap& expected, const KLineBarMap& actual, const std::string& what) {
  for (const auto& e : actual) {
    const auto it = expected.find(e.first);
    ASSERT_NE(expected.end(), it) << what << " " << e.first;
    const KLineBar &a = it->second, &b = e.second;
    EXPECT_DOUBLE_EQ(a.dOpen, b.dOpen) << what << " " << e.first;
    EXPECT_DOUBLE_EQ(a.dHigh, b.dHigh) << what << " " << e.first;
    EXPECT_DOUBLE_EQ(a.dLow, b.dLow) << what << " " << e.first;
    EXPECT_DOUBLE_EQ(a.dClose, b.dClose) << what << " " << e.first;
    EXPECT_DOUBLE_EQ(a.dPreClose, b.dPreClose) << what << " " << e.first;
    EXPECT_EQ(a.lVolume, b.lVolume) << what << " " << e.first;
  }
}

TEST(ExRightsTest, PagesDoNotMoveAdjustedValues) {
  const KLineBarMap all = History(60);
  // Events on a trading day, on a weekend (the 1st of a month) and with a factor.
  const std::vector<QXRecord> records = {Record(20240110, 3, 0), Record(20240201, 0, 4),
                                         Record(20240305, 1, 0, 1.07)};
  const std::vector<kline::ShareChgRecord> shares = {{20230101, 1000000}, {20240201, 1400000}};
  for (int type : {kline::kQXForward, kline::kQXBackward}) {
    kline::QXInputs in;
    in.records = &records;
    in.totalShares = &shares;
    in.period = kline::kPeriodDay;
    KLineBarMap whole;
    kline::RebuildAdjusted(in, type, all, &whole);

    // Paged from today back: the newest page first, then each older one merged in.
    KLineBarMap raw = Slice(all, 40, 60), paged;
    kline::MergeAdjusted(in, type, raw, raw, &paged);
    const KLineBarMap newest = paged;
    for (size_t from : {20u, 0u}) {
      const KLineBarMap page = Slice(all, from, from + 20);
      raw.insert(page.begin(), page.end());
      kline::MergeAdjusted(in, type, raw, page, &paged);
      ExpectSameBars(paged, newest, "newest page after older pages, type " + std::to_string(type));
    }
    ExpectSameBars(whole, paged, "paged, type " + std::to_string(type));

    // Bound at a date in the middle: its first bar's previous close is adjusted on its own.
    KLineBarMap middle;
    kline::RebuildAdjusted(in, type, Slice(all, 23, 50), &middle);
    ExpectSameBars(whole, middle, "middle, type " + std::to_string(type));
  }
}

TEST(ExRightsTest, WeekPagesWithTheirDaysAgree) {
  kline::DayRangeMap days = WeekDays();
  days[20240304] = {20240304, 15, 13.5};
  days[20240305] = {20240305, 15.5, 14};
  KLineBarMap all;
  all[kline::DayKey(20240301)] = WeekBar();
  KLineBar second = DayBar(20240305, 14.2, 15.5, 13.5, 15, 21);
  second.lPeriodDate = 20240304;
  second.lTime = 20240305;
  all[kline::DayKey(20240305)] = second;
  kline::QXInputs in;
  in.records = &kTwoEvents;
  in.days = &days;
  in.period = kline::kPeriodWeek;
  for (int type : {kline::kQXForward, kline::kQXBackward}) {
    KLineBarMap whole;
    kline::RebuildAdjusted(in, type, all, &whole);
    KLineBarMap raw = Slice(all, 1, 2), paged;
    kline::MergeAdjusted(in, type, raw, raw, &paged);
    const KLineBarMap newest = paged;
    const KLineBarMap older = Slice(all, 0, 1);
    raw.insert(older.begin(), older.end());
    kline::MergeAdjusted(in, type, raw, older, &paged);
    ExpectSameBars(whole, paged, "week pages");
    ExpectSameBars(paged, newest, "newest week");
  }
}

}  // namespace
