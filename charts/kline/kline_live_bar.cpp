/*
 * Turns pushed quotes and minute lists into bars and keeps the newest end of a bar map current. A
 * full quote is first reduced to plain numbers, then made into a day bar, which can be folded into
 * a longer period's bar. Minute lists take a separate path: they are regrouped into buckets whose
 * bars overwrite those under the same keys. Nothing is remembered between calls, so the caller
 * must carry the bar map and `lastMerged` from one push to the next.
 */
#include "charts/kline/kline_live_bar.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "data_center/structs/records.h"

namespace kline {
namespace {

constexpr double kMissing = 7654321.0;
// The zero given for a missing price fails the 0.01 tests in BarFromQuote, which is how the
// fallbacks there are reached.
double Usable(double v) { return v == kMissing ? 0 : v; }

}  // namespace

BarQuote BarQuoteFrom(const data_center::structs::HStockHq& hq) {
  BarQuote q;
  q.valid = !hq.sCode.empty();
  q.date = hq.depth.iDate;
  const int32_t time = hq.depth.iTime;  // hhmmss
  // 93105 gives 9 * 60 + 931 % 100 = 571; the seconds are dropped.
  q.minute = time / 10000 * 60 + time / 100 % 100;
  q.preClose = Usable(hq.dPreClose);
  q.open = Usable(hq.dOpen);
  q.high = Usable(hq.dHigh);
  q.low = Usable(hq.dLow);
  q.last = Usable(hq.dNowPrice);
  q.amount = Usable(hq.dAmount);
  q.volume = hq.lVolume;
  return q;
}

bool BarFromQuote(const BarQuote& quote, KLineBar* bar) {
  if (!quote.valid || quote.preClose < 0.01) return false;
  KLineBar b;
  b.iDate = quote.date;
  b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = quote.date;
  b.dPreClose = quote.preClose;
  if (quote.open >= 0.01) {
    b.dOpen = quote.open;
    b.dHigh = quote.high >= 0.01 ? quote.high : quote.open;
    b.dLow = quote.low >= 0.01 ? quote.low : quote.open;
    b.dClose = quote.last >= 0.01 ? quote.last : quote.open;
  } else {
    // Without an opening price the bar is flat, at the last price or else at the previous close,
    // so high and low never stay at zero.
    const double p = quote.last >= 0.01 ? quote.last : quote.preClose;
    b.dOpen = b.dHigh = b.dLow = b.dClose = p;
  }
  b.dHigh2 = b.dHigh;
  b.dLow2 = b.dLow;
  b.dAmount = quote.amount;
  b.lVolume = quote.volume;
  b.shtMinute = static_cast<int16_t>(quote.minute);
  *bar = b;
  return true;
}

bool MergeIntoPeriodBar(int period, KLineBarMap& bars, const KLineBar& day, KLineBar* lastMerged) {
  // A bar without volume, such as the one AddPlaceholderBar makes, is not merged, and `lastMerged`
  // keeps its value.
  if (day.lVolume == 0) return false;
  const int64_t start = BarBucketOf(period, day.iDate);
  if (start == 0) return false;
  // The newest bar carries the date of the last day merged into it, so a date at or after the
  // period's start means the day belongs to that bar.
  if (!bars.empty() && bars.rbegin()->second.iDate >= start) {
    KLineBar& n = bars.rbegin()->second;
    n.dHigh = std::max(n.dHigh, day.dHigh);
    n.dLow = std::min(n.dLow, day.dLow);
    n.dClose = day.dClose;
    if (n.iDate == day.iDate) {
      // Quote volumes are totals of the day. If 500 was merged before and the push now says 800,
      // only 300 is added; `lastMerged` must therefore still hold this day's earlier bar.
      n.lVolume += day.lVolume - lastMerged->lVolume;
      n.dAmount += day.dAmount - lastMerged->dAmount;
    } else {
      n.lVolume += day.lVolume;
      n.dAmount += day.dAmount;
    }
    // Moving the date on makes the next push of the same day take the difference branch above.
    n.iDate = day.iDate;
    n.shtReserved = day.shtReserved;
    n.shtMinute = day.shtMinute;
  } else {
    // Keyed by the day alone: the quote's time would give a second bar of the same period
    // beside the one the next answer brings.
    bars[DayKey(day.iDate)] = day;
  }
  *lastMerged = day;
  return true;
}

bool BuildMinuteBars(int period, KLineBarMap& bars, const KLineBarMap& minutes) {
  if (minutes.empty()) return false;
  int64_t volume = 0;
  for (const auto& m : minutes) volume += m.second.lVolume;
  // Tested before the first write, so a false result leaves the bars untouched.
  if (volume == 0) return false;
  auto keyOf = [](int date, int minute) {
    // Minute 571 of 20240105 becomes 202401050000 + 900 + 31 = 202401050931.
    return DayKey(date) + (minute / 60) * 100 + minute % 60;
  };
  if (period == kPeriodMin1) {
    const int64_t newest = bars.empty() ? 0 : bars.rbegin()->first;
    for (const auto& m : minutes) {
      const int64_t key = keyOf(m.second.iDate, m.second.shtMinute);
      // Older bars stay as they are; the newest one is overwritten because its minute may still
      // have been growing.
      if (key >= newest) bars[key] = m.second;
    }
    return true;
  }
  auto store = [&](KLineBar bar, int64_t bucket) {
    int minute = static_cast<int>(bucket % 86400 / 60);
    // The bar of 11:29 is stored under 11:30, in its key as well as in its minute.
    if (minute == 689) minute = 690;
    bar.shtMinute = static_cast<int16_t>(minute);
    bars[keyOf(bar.iDate, minute)] = bar;
  };
  bool building = false;
  int64_t current = 0;
  KLineBar bar;
  for (const auto& m : minutes) {
    const KLineBar& item = m.second;
    const int hhmmss = item.shtMinute / 60 * 10000 + item.shtMinute % 60 * 100;
    const int64_t bucket = BarBucketOf(period, MakeUtcSeconds(item.iDate, hhmmss));
    // This relies on the minutes coming in key order, so that those of one bucket are neighbours.
    // Open and previous close stay those of the first minute.
    if (building && bucket == current) {
      bar.dHigh = std::max(bar.dHigh, item.dHigh);
      bar.dLow = std::min(bar.dLow, item.dLow);
      bar.dClose = item.dClose;
      bar.iDate = item.iDate;
      bar.shtMinute = item.shtMinute;
      bar.lVolume += item.lVolume;
      bar.dAmount += item.dAmount;
      continue;
    }
    if (building) store(bar, current);
    bar = item;
    current = bucket;
    building = true;
  }
  // No later bucket closes the last group, so it is stored here.
  if (building) store(bar, current);
  return true;
}

bool AddPlaceholderBar(KLineBarMap& bars, int tradeDate, KLineBar* lastMerged) {
  if (bars.empty()) return false;
  const int64_t secs = MakeUtcSeconds(tradeDate, 0);
  if (secs < 0) return false;
  const int64_t days = secs / 86400;
  // Day 0 was a Thursday, so adding 4 makes Sunday 0: day 4, the first Monday, gives 8 % 7 = 1.
  const bool monday = (days + 4) % 7 == 1;
  const time_t before = static_cast<time_t>((days - (monday ? 3 : 1)) * 86400);
  std::tm tm{};
  gmtime_r(&before, &tm);
  const int previous = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  const KLineBar& newest = bars.rbegin()->second;
  // Only a weekend is stepped over; when the newest bar has another date nothing is added.
  if (newest.iDate != previous) return false;
  KLineBar b;
  b.iDate = tradeDate;
  b.lPeriodDate = b.lTime = b.lTime2 = b.lTime3 = tradeDate;
  b.dPreClose = newest.dClose;
  b.dOpen = b.dHigh = b.dLow = b.dClose = b.dHigh2 = b.dLow2 = newest.dClose;
  bars[DayKey(tradeDate)] = b;
  *lastMerged = b;
  return true;
}

void FollowGrowth(size_t before, size_t after, int shown, int* first, int* last) {
  if (after <= before) return;
  const int count = static_cast<int>(after);
  const int grown = static_cast<int>(after - before);
  // A window starting at bar 0 counts as unset. Growing from 100 to 103 moves 40..99 to 43..102,
  // while an unset window with `shown` 50 becomes 53..102.
  if (*first != 0 && *last != 0) {
    *first += grown;
    *last += grown;
  } else {
    *first = std::max(0, count - shown);
    *last = count - 1;
  }
  *first = std::min(*first, count - 1);
  *last = std::min(*last, count - 1);
}

float IntervalChange(const KLineBar* first, const KLineBar* last) {
  // Written as a negated test so that a NaN previous close also gives 0.
  if (!first || !last || !(first->dPreClose > 0)) return 0;
  return static_cast<float>((last->dClose - first->dPreClose) / std::fabs(first->dPreClose));
}

}  // namespace kline
