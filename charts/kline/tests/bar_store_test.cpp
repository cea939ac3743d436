// The K-line chart's bar store without a window: paged histories, period switches and
// ex-rights modes give the bars a whole history adjusted at once gives, the shown bars by
// position follow the map shown, and the newest bar follows the quote.
#include <algorithm>
#include <climits>
#include <ctime>
#include <iterator>
#include <map>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "charts/kline/bar_store.h"

namespace {

using kline::BarStore;
using kline::QXRecord;

QXRecord Record(int64_t date, double cash, double bonus) {
  QXRecord r;
  r.lDate = date;
  r.dCashPer10 = cash;
  r.dBonusPer10 = bonus;
  return r;
}

// A cash dividend and a bonus issue inside the history, and one before it.
const std::vector<QXRecord> kEvents = {Record(20230605, 1, 0), Record(20240301, 2, 0), Record(20240603, 0, 5)};

// `count` bars of `period` from 2024-01-02, one a weekday (day) or one a week (a Monday to
// Friday bar keyed by its Monday), prices drifting so that no two bars are alike.
KLineBarMap History(int period, int count) {
  KLineBarMap bars;
  int64_t t = kline::MakeUtcSeconds(20240102, 0);
  double close = 10;
  for (int i = 0; i < count; ++i) {
    std::time_t s = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    if (period == kline::kPeriodDay && (tm.tm_wday == 0 || tm.tm_wday == 6)) {
      t += 86400;
      --i;
      continue;
    }
    const int date = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
    KLineBar b;
    b.iDate = date;
    b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = date;
    if (period == kline::kPeriodWeek) {
      std::time_t friday = s + 4 * 86400;
      std::tm f{};
      gmtime_r(&friday, &f);
      b.lTime = (f.tm_year + 1900) * 10000 + (f.tm_mon + 1) * 100 + f.tm_mday;
    }
    b.dPreClose = close;
    b.dOpen = close + 0.1;
    close += (i % 7 == 3) ? -0.35 : 0.12;
    b.dClose = close;
    b.dHigh = std::max(b.dOpen, b.dClose) + 0.2;
    b.dLow = std::min(b.dOpen, b.dClose) - 0.2;
    b.lVolume = 1000 + i;
    b.dAmount = 1e6 + i;
    bars[kline::DayKey(date)] = b;
    t += period == kline::kPeriodWeek ? 7 * 86400 : 86400;
  }
  return bars;
}

// Bars i..j-1 of a map, in key order.
KLineBarMap Slice(const KLineBarMap& all, size_t from, size_t to) {
  auto a = all.begin(), b = all.begin();
  std::advance(a, from);
  std::advance(b, to);
  return KLineBarMap(a, b);
}

// What the chart shows of a whole history at once: the raw bars or one direction rebuilt.
KLineBarMap Reference(const BarStore& store, int type, const KLineBarMap& raw) {
  if (type == kline::kQXNone) return raw;
  KLineBarMap adjusted;
  kline::RebuildAdjusted(store.QXInputsFor(kEvents, true), type, raw, &adjusted);
  return adjusted;
}

void ExpectSameBars(const KLineBarMap& expected, const KLineBarMap& actual, const std::string& name) {
  ASSERT_EQ(expected.size(), actual.size()) << name;
  for (auto e = expected.begin(), a = actual.begin(); e != expected.end(); ++e, ++a) {
    ASSERT_EQ(e->first, a->first) << name;
    EXPECT_NEAR(e->second.dOpen, a->second.dOpen, 1e-9) << name << " " << e->first;
    EXPECT_NEAR(e->second.dHigh, a->second.dHigh, 1e-9) << name << " " << e->first;
    EXPECT_NEAR(e->second.dLow, a->second.dLow, 1e-9) << name << " " << e->first;
    EXPECT_NEAR(e->second.dClose, a->second.dClose, 1e-9) << name << " " << e->first;
    EXPECT_NEAR(e->second.dPreClose, a->second.dPreClose, 1e-9) << name << " " << e->first;
  }
}

class BarStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kline::SetTodayForTesting(20250102);
    store_.Bind(1, "600000");
    store_.CreatePeriods();
    store_.SetQXRecords(kEvents);
  }
  void TearDown() override { kline::SetTodayForTesting(0); }
  BarStore store_;
};

struct PagingCase {
  const char* name;
  int period;
  int qxType;
  int bars;
  // The pages in the order they arrive: the newest first, then older ones (as the chart pages
  // to the left), as [from, to) positions of the whole history.
  std::vector<std::pair<size_t, size_t>> pages;
  // A period shown between two pages: its switch must not disturb the paged one.
  int switchTo;
};

TEST_F(BarStoreTest, PagedHistoriesShowTheBarsOfAWholeOne) {
  const PagingCase cases[] = {
      {"day forward, one page", kline::kPeriodDay, kline::kQXForward, 180, {{0, 180}}, -1},
      {"day forward, three pages", kline::kPeriodDay, kline::kQXForward, 180, {{120, 180}, {60, 120}, {0, 60}}, -1},
      {"day backward, three pages", kline::kPeriodDay, kline::kQXBackward, 180, {{120, 180}, {60, 120}, {0, 60}},
       -1},
      {"day raw, two pages", kline::kPeriodDay, kline::kQXNone, 180, {{90, 180}, {0, 90}}, -1},
      {"day forward, a week shown between pages", kline::kPeriodDay, kline::kQXForward, 180,
       {{90, 180}, {0, 90}}, kline::kPeriodWeek},
      {"week forward, two pages", kline::kPeriodWeek, kline::kQXForward, 60, {{30, 60}, {0, 30}}, -1},
      {"week backward, two pages, a day shown between", kline::kPeriodWeek, kline::kQXBackward, 60,
       {{30, 60}, {0, 30}}, kline::kPeriodDay},
      {"five minutes backward, two pages", kline::kPeriodMin5, kline::kQXBackward, 40, {{20, 40}, {0, 20}}, -1},
  };
  for (const PagingCase& c : cases) {
    BarStore store;
    store.Bind(1, "600000");
    store.CreatePeriods();
    store.SetQXRecords(kEvents);
    store.SetQXType(c.qxType);
    store.SetPeriod(c.period);
    const KLineBarMap all = History(c.period, c.bars);
    for (size_t i = 0; i < c.pages.size(); ++i) {
      const KLineBarMap page = Slice(all, c.pages[i].first, c.pages[i].second);
      ASSERT_TRUE(store.MergeBars(c.period, page)) << c.name;
      store.AddAdjusted(page);
      store.SelectShown();
      if (i == 0 && c.switchTo >= 0) {
        store.SetPeriod(c.switchTo);
        store.SelectShown();
        store.SetPeriod(c.period);
        store.ResetAdjusted();
        store.SelectShown();
      }
    }
    ASSERT_NE(nullptr, store.Shown()) << c.name;
    const bool adjusts = c.qxType != kline::kQXNone;
    EXPECT_EQ(adjusts ? &store.Adjusted(c.qxType) : &store.Current()->bars, store.Shown()) << c.name;
    ExpectSameBars(Reference(store, adjusts ? c.qxType : kline::kQXNone, all), *store.Shown(), c.name);
    // The raw bars are kept as received.
    ExpectSameBars(all, store.PeriodData(c.period)->bars, std::string(c.name) + ", raw");
  }
}

TEST_F(BarStoreTest, SwitchingTheExRightsModeSwitchesTheShownMap) {
  const KLineBarMap all = History(kline::kPeriodDay, 120);
  store_.SetPeriod(kline::kPeriodDay);
  store_.ReplaceBars(kline::kPeriodDay, all);
  struct Mode {
    int type;
    bool changes;
  };
  // Starts forward; setting the type it has changes nothing.
  const Mode modes[] = {{kline::kQXForward, false}, {kline::kQXBackward, true}, {kline::kQXNone, true},
                        {kline::kQXForward, true}};
  for (const Mode& m : modes) {
    EXPECT_EQ(m.changes, store_.SetQXType(m.type)) << m.type;
    ExpectSameBars(Reference(store_, m.type, all), *store_.Shown(), std::to_string(m.type));
    // The bars by position are the shown map's, in key order.
    const int n = store_.ShownSize();
    ASSERT_EQ(static_cast<int>(all.size()), n);
    auto it = store_.Shown()->begin();
    for (int i = 0; i < n; ++i, ++it) {
      ASSERT_EQ(&it->second, store_.ShownBar(i)) << i;
      ASSERT_EQ(it->first, store_.ShownKey(i)) << i;
      ASSERT_EQ(i, store_.ShownPosition(it->first)) << i;
    }
    EXPECT_EQ(nullptr, store_.ShownBar(n));
    EXPECT_EQ(nullptr, store_.ShownBar(-1));
    EXPECT_EQ(-1, store_.ShownPosition(kline::DayKey(20240106)));  // a Saturday
  }
}

TEST_F(BarStoreTest, PeriodSwitchesKeepEachPeriodsBarsAndTrimTheOneShown) {
  const KLineBarMap days = History(kline::kPeriodDay, 400), weeks = History(kline::kPeriodWeek, 50);
  store_.SetPeriod(kline::kPeriodDay);
  ASSERT_TRUE(store_.MergeBars(kline::kPeriodDay, days));
  store_.PeriodData(kline::kPeriodDay)->nHisReqID = 7;
  store_.SetPeriod(kline::kPeriodWeek);
  ASSERT_TRUE(store_.MergeBars(kline::kPeriodWeek, weeks));
  EXPECT_EQ(store_.PeriodData(kline::kPeriodWeek), store_.Current());
  store_.SetPeriod(kline::kPeriodIntraday);
  EXPECT_TRUE(store_.IsCurrentIntraday());
  store_.SetPeriod(50);  // a code without a store
  EXPECT_EQ(nullptr, store_.Current());
  store_.SelectShown();
  EXPECT_EQ(nullptr, store_.Shown());
  EXPECT_EQ(0, store_.ShownSize());

  store_.SetPeriod(kline::kPeriodDay);
  EXPECT_EQ(400u, store_.Current()->bars.size());
  EXPECT_EQ(7, store_.Current()->nHisReqID);  // a pending page stays pending over a switch
  store_.TrimCurrent();
  ASSERT_EQ(static_cast<size_t>(kline::kTrimKeep), store_.Current()->bars.size());
  EXPECT_EQ(days.rbegin()->first, store_.Current()->bars.rbegin()->first);  // the newest are kept
  store_.ResetAdjusted();
  store_.SelectShown();
  ExpectSameBars(Reference(store_, kline::kQXForward, Slice(days, 400 - kline::kTrimKeep, 400)),
                 *store_.Shown(), "trimmed");
  EXPECT_EQ(50u, store_.PeriodData(kline::kPeriodWeek)->bars.size());

  store_.ForgetPendingRequests();
  EXPECT_EQ(INT_MAX, store_.PeriodData(kline::kPeriodDay)->nHisReqID);
  store_.Reset();
  EXPECT_EQ(nullptr, store_.Current());
  EXPECT_EQ(nullptr, store_.PeriodData(kline::kPeriodDay));
  EXPECT_TRUE(store_.QXRecords().empty());
}

TEST_F(BarStoreTest, TheNewestBarFollowsTheQuote) {
  kline::SetTodayForTesting(20240105);
  const KLineBarMap days = Slice(History(kline::kPeriodDay, 10), 0, 3);  // Jan 2-4
  store_.SetPeriod(kline::kPeriodDay);
  store_.ReplaceBars(kline::kPeriodDay, days);
  kline::BarQuote q;
  q.valid = true;
  q.date = 20240105;
  q.preClose = days.rbegin()->second.dClose;
  q.open = 10.5;
  q.high = 11;
  q.low = 10.2;
  q.last = 10.8;
  q.volume = 500;
  q.amount = 5e5;
  store_.SetQuote(q);
  size_t before = 0, after = 0;
  ASSERT_TRUE(store_.UpdateLastBar(&before, &after));
  EXPECT_EQ(3u, before);
  EXPECT_EQ(4u, after);
  store_.MergeNewestAdjusted();
  store_.SelectShown();
  ExpectSameBars(Reference(store_, kline::kQXForward, store_.Current()->bars), *store_.Shown(),
                 "with today");
  const KLineBar& today = store_.Current()->bars.rbegin()->second;
  EXPECT_EQ(20240105, today.iDate);
  EXPECT_DOUBLE_EQ(10.8, today.dClose);
  EXPECT_EQ(1u, store_.DayRanges().days.count(20240105));
  // A quote without volume keeps a bar that has some.
  q.volume = 0;
  q.last = 9;
  store_.SetQuote(q);
  EXPECT_TRUE(store_.KeepTodayBar());
  ASSERT_TRUE(store_.UpdateLastBar(&before, &after));
  EXPECT_DOUBLE_EQ(10.8, store_.Current()->bars.rbegin()->second.dClose);

  // A longer period waits for its first answer before it takes the quote.
  store_.SetPeriod(kline::kPeriodWeek);
  EXPECT_FALSE(store_.UpdateLastBar(&before, &after));
  store_.NoteLongPeriodAnswer(kline::kPeriodWeek, History(kline::kPeriodWeek, 1));
  EXPECT_EQ(2, store_.ComposeMode());  // the answer's newest week is today's
  EXPECT_TRUE(store_.UpdateLastBar(&before, &after));
}

TEST_F(BarStoreTest, DayRangesAreTakenOnlyForTheBoundSecurity) {
  std::map<int32_t, data_center::structs::KLineDayRange> days{{20240102, {20240102, 11, 9}}};
  store_.TakeDayRanges(0, "000001", days);
  EXPECT_TRUE(store_.DayRanges().days.empty());
  store_.TakeDayRanges(1, "600000", days);
  EXPECT_EQ(1u, store_.DayRanges().days.size());
  store_.SetPeriod(kline::kPeriodWeek);
  EXPECT_NE(nullptr, store_.QXInputsFor(kEvents, false).days);
  store_.Bind(0, "000001");
  EXPECT_EQ(nullptr, store_.QXInputsFor(kEvents, false).days);
}

}  // namespace
