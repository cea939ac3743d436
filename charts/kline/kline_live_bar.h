// The newest bar from the pushes: today's day bar built from the full quote, merged into the
// week-to-year bar, the minute-period bars rebuilt from today's minute list, the placeholder
// bar of a day without a quote yet, and the shown window that follows a growing store. Plain
// functions over bar maps, so the chart and its tests share them.
//
// Thread safety: pure functions; the chart calls them on the UI thread.
#pragma once

#include <cstdint>

#include "charts/kline/kline_defs.h"

namespace data_center::structs {
struct HStockHq;
}

namespace kline {

// The part of a full quote the newest bar is built from.
struct BarQuote {
  bool valid = false;
  int32_t date = 0;    // trading date yyyymmdd
  int32_t minute = 0;  // minute of the day (hours * 60 + minutes)
  double preClose = 0, open = 0, high = 0, low = 0, last = 0, amount = 0;
  int64_t volume = 0;
};

// A quote as the service delivers it; missing values (7654321.0) read as 0.
BarQuote BarQuoteFrom(const data_center::structs::HStockHq& hq);

// Today's bar from the quote; false when the quote is not valid or its previous close is
// below 0.01.
bool BarFromQuote(const BarQuote& quote, KLineBar* bar);

// Merges a day bar into the newest bar of a week-to-year period. `lastMerged` is the day bar
// merged before, so a second push of the same day adds only what it did not yet count; it
// becomes `day`. A day that opens a new period bar is keyed date * 10000 like every day-like
// bar. False when nothing was merged.
bool MergeIntoPeriodBar(int period, KLineBarMap& bars, const KLineBar& day, KLineBar* lastMerged);

// Rebuilds the minute-period bars from today's minute list (keys yyyymmddHHMM). False for an
// empty list or one without volume.
bool BuildMinuteBars(int period, KLineBarMap& bars, const KLineBarMap& minutes);

// The day period without a valid quote: when the newest bar is of the trading day before
// `tradeDate` (the Friday before a Monday), a flat bar for `tradeDate` at its close is added
// and becomes `lastMerged`. True when added.
bool AddPlaceholderBar(KLineBarMap& bars, int tradeDate, KLineBar* lastMerged);

// The shown window after the store grew from `before` to `after` bars: an anchored window
// (both ends non-zero) moves by the growth, an unset one shows the newest `shown` bars; both
// ends are clamped to the last bar.
void FollowGrowth(size_t before, size_t after, int shown, int* first, int* last);

// The change over an interval of bars: (close of `last` - previous close of `first`) over the
// magnitude of that previous close. 0 when a bar is missing or the previous close is not
// positive, where a ratio means nothing.
float IntervalChange(const KLineBar* first, const KLineBar* last);

}  // namespace kline
