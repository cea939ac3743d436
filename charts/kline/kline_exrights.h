// Ex-rights adjustment of K-line bars: forward (earlier prices restated on today's share basis)
// and backward (later prices restated on the basis of the first listing), the volume restated
// by the total share capital, whole bar maps with the week-to-year bars rebuilt from their
// days, and the one-line texts of the ex-rights events under the bars. Plain functions over
// the records, so the chart, its tests and the benchmark share them.
//
// Adjusted values never depend on which pages of a history were loaded: the previous close of
// a map's first bar is adjusted as a price of the day before that bar, and every later bar's
// previous close is the adjusted close of the bar before it (`ChainPreviousCloses`, run again
// after every merge).
//
// Thread safety: pure functions; the chart calls them on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "data_center/store/market_records.h"

namespace kline {

// One ex-rights event as the store delivers it; the factor is `dValue9` (0: none).
using QXRecord = data_center::QXItem;

enum QXType : int { kQXNone = 0, kQXForward = 1, kQXBackward = 2 };

// One share-count record; kUnknownShares marks a count the source does not know.
struct ShareChgRecord {
  int32_t date = 0;
  int64_t count = 0;
};
constexpr int64_t kUnknownShares = INT64_MAX;

// The record in force on `date`: the last one not later than it. INT_MAX gives the last record,
// INT_MIN the first; null for an empty list or when every record is later.
const ShareChgRecord* FindShareRecord(const std::vector<ShareChgRecord>& list, int32_t date);

// `price` as a price of `date` adjusted by `type`. `wholeBar`: the adjustment factor of a
// record divides (forward) or multiplies (backward) the price instead of the formula; a single
// price always takes the formula. Type 0 or no records: the price unchanged.
double AdjustPrice(const std::vector<QXRecord>& records, int type, int64_t date, double price, bool wholeBar);
// The four prices of a bar, as a whole bar of its own date.
void AdjustBarPrices(const std::vector<QXRecord>& records, int type, KLineBar* bar);
// The volume restated by the total shares (see the chart's volume rules). False, with a log
// line, when it cannot be; the volume then stays.
bool AdjustBarVolume(const std::vector<ShareChgRecord>& totalShares, int type, KLineBar* bar);

// The days of the chart's security that week-to-year bars are rebuilt from; null when the cache
// belongs to another security.
using DayRangeMap = std::map<int32_t, data_center::structs::KLineDayRange>;

struct QXInputs {
  const std::vector<QXRecord>* records = nullptr;
  const std::vector<ShareChgRecord>* totalShares = nullptr;  // null: volumes stay
  const DayRangeMap* days = nullptr;
  int period = 0;
};

// The first and last trading day of a bar (week-to-year bars carry both; other bars: its date).
int64_t BarFirstDay(const KLineBar& bar);
int64_t BarLastDay(const KLineBar& bar);

// Adjusts one bar's prices (and volume) for the period: 0-5 as a whole bar; 7-10 the close at
// the last day, the open at the first day, high and low rebuilt from the cached days (or, for
// days the cache lacks, as prices of the last day), the candle kept consistent. The previous
// close is not touched. Other periods: nothing.
void AdjustPeriodBar(const QXInputs& in, int type, KLineBar* bar);
// The previous close of `bar` as the first bar of a map: adjusted as a price of the day before
// the bar, by the rule its predecessor's close would take.
double AdjustFirstPreviousClose(const QXInputs& in, int type, const KLineBar& bar);
// Every bar after the first takes the close of the bar before it as its previous close.
void ChainPreviousCloses(KLineBarMap& bars);
// Adjusts every bar of a raw map. False for empty records (the map stays), true otherwise.
bool AdjustBarMap(const QXInputs& in, int type, KLineBarMap& bars);

// Rebuilds `adjusted` from `raw` (both directions are built by calling this twice).
void RebuildAdjusted(const QXInputs& in, int type, const KLineBarMap& raw, KLineBarMap* adjusted);
// Merges newly received raw bars into an adjusted map: each is adjusted, stored under its key
// (overwriting), and the previous closes are chained again from the map's first bar, whose own
// previous close is taken from `raw` (the merged raw map) so that it never depends on a page.
void MergeAdjusted(const QXInputs& in, int type, const KLineBarMap& raw, const KLineBarMap& fresh,
                   KLineBarMap* adjusted);

// The store's ex-rights records of a security in ascending date order; empty when it has none.
std::vector<QXRecord> LoadQXRecords(int16_t market, const std::string& code);

// The texts of the ex-rights events of one painted bar: `start` and `end` as the painter passes
// them (the next bar's date, or INT64_MAX for the last bar); `barDate` the bar's own date.
std::vector<std::wstring> BuildQXEventTexts(const std::vector<QXRecord>& records, int period, int64_t start,
                                            int64_t end, int32_t barDate);

}  // namespace kline
