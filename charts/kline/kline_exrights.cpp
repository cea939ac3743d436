/*
 * Restates bar prices and volumes across ex-rights events, forward or backward, and lists the
 * events as text. Prices go through PlaceDate, which splits the records at a date, and then
 * through one step per record on the chosen side; volumes are scaled by share counts. AdjustBarMap
 * and MergeAdjusted apply this bar by bar and then link each previous close to the adjusted close
 * before it. The adjustment works in place and is not repeatable, so its input must be raw bars.
 * Records and share lists must be in ascending date order.
 */
#include "charts/kline/kline_exrights.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "charts/common/chart_draw.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "win32/format.h"

namespace kline {

namespace {

// Where a date falls in the record list; `index` is p (or q for kOnNext).
enum class QXPos { kBefore, kOn, kOnNext, kAfter };
struct QXPlace {
  QXPos pos = QXPos::kBefore;
  size_t index = 0;
};

// Unless the result is kBefore, the index is that of the last record on or before the date, and
// AdjustPrices relies on this. An empty list gives index 0, which names no record, so callers must
// rule that case out first.
QXPlace PlaceDate(const std::vector<QXRecord>& records, int64_t date) {
  for (size_t p = 0; p < records.size(); ++p) {
    if (date < records[p].lDate) return {QXPos::kBefore, p};
    if (date == records[p].lDate) return {QXPos::kOn, p};
    const bool hasNext = p + 1 < records.size();
    if (hasNext && date == records[p + 1].lDate) return {QXPos::kOnNext, p + 1};
    if (!hasNext || date < records[p + 1].lDate) return {QXPos::kAfter, p};
  }
  return {QXPos::kAfter, records.empty() ? 0 : records.size() - 1};
}

// A nonzero dValue9 replaces the formula for whole bars; zero falls through to it, which also
// avoids dividing by zero. By the formula, a price of 20 with 5 cash and 10 transferred per 10
// shares becomes (200 - 5) / 20 = 9.75.
double ForwardStep(const QXRecord& r, double x, bool wholeBar) {
  if (wholeBar && r.dValue9 != 0) return x / r.dValue9;
  return (10 * x - r.dCashPer10 + r.dRightsPer10 * r.dRightsPrice) /
         (10 + r.dBonusPer10 + r.dTransferPer10 + r.dRightsPer10);
}

// Undoes ForwardStep for the same record and the same wholeBar: 9.75 with 5 cash and 10
// transferred gives (20 * 9.75 + 5) / 10 = 20.
double BackwardStep(const QXRecord& r, double x, bool wholeBar) {
  if (wholeBar && r.dValue9 != 0) return x * r.dValue9;
  return ((10 + r.dBonusPer10 + r.dTransferPer10 + r.dRightsPer10) * x - r.dRightsPer10 * r.dRightsPrice +
          r.dCashPer10) /
         10;
}

// Applies the records that concern `date` to every price of `prices`, one record at a time in
// the order of the direction, so that all prices of one bar go through the same steps.
void AdjustPrices(const std::vector<QXRecord>& records, int type, int64_t date, bool wholeBar, double* const* prices,
                  size_t count) {
  if (records.empty() || (type != kQXForward && type != kQXBackward)) return;
  const QXPlace place = PlaceDate(records, date);
  if (type == kQXForward) {
    // Forward applies only records after the date, oldest first. A bar on the event date already
    // trades at the new level, so that day's own record is skipped. With records A, B, C and a
    // date between B and C, only C applies.
    const size_t start = place.pos == QXPos::kBefore ? place.index : place.index + 1;
    for (size_t i = start; i < records.size(); ++i) {
      for (size_t k = 0; k < count; ++k) *prices[k] = ForwardStep(records[i], *prices[k], wholeBar);
    }
    return;
  }
  if (place.pos == QXPos::kBefore) return;
  // Backward applies the record at the index and all earlier ones, newest first: B, then A, for a
  // date between B and C. The steps add as well as multiply, so another order would give other
  // prices. The test-then-decrement form lets the unsigned index reach 0 and stop.
  for (size_t i = place.index + 1; i-- > 0;) {
    for (size_t k = 0; k < count; ++k) *prices[k] = BackwardStep(records[i], *prices[k], wholeBar);
  }
}

bool SameDaySecurity(const QXInputs& in) { return in.days != nullptr; }

}  // namespace

const ShareChgRecord* FindShareRecord(const std::vector<ShareChgRecord>& list, int32_t date) {
  if (list.empty()) return nullptr;
  // INT_MAX and INT_MIN ask for the latest and the earliest record. Any other date gets the last
  // record on or before it, or null when it precedes them all.
  if (date == INT_MAX) return &list.back();
  if (date == INT_MIN) return &list.front();
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].date <= date) return &list[i];
  }
  return nullptr;
}

double AdjustPrice(const std::vector<QXRecord>& records, int type, int64_t date, double price, bool wholeBar) {
  double* prices[] = {&price};
  AdjustPrices(records, type, date, wholeBar, prices, 1);
  return price;
}

void AdjustBarPrices(const std::vector<QXRecord>& records, int type, KLineBar* bar) {
  double* prices[] = {&bar->dOpen, &bar->dHigh, &bar->dLow, &bar->dClose};
  AdjustPrices(records, type, bar->iDate, true, prices, 4);
}

// Returns false with the volume unchanged when there is no adjustment type or no usable share
// count. True does not prove a change, as unknown counts also return it.
bool AdjustBarVolume(const std::vector<ShareChgRecord>& totalShares, int type, KLineBar* bar) {
  if (type == kQXNone) return false;
  const ShareChgRecord* onDate = FindShareRecord(totalShares, bar->iDate);
  if (!onDate) {
    fw::log::LogWarning("CKLineChartPanelUI::TQVolData,GetTotalShareByDate failed!");
    return false;
  }
  const ShareChgRecord* reference = nullptr;
  // Forward measures volume in the latest share count, backward in the earliest, matching the
  // direction of the prices.
  if (!totalShares.empty() && type == kQXForward) reference = &totalShares.back();
  if (!totalShares.empty() && type == kQXBackward) reference = &totalShares.front();
  if (!reference) {
    fw::log::LogWarning("CKLineChartPanelUI::TQVolData,pTotalShareDataOther pTotalShareDataOther failed!");
    return false;
  }
  if (onDate->count == 0 || reference->count == 0) {
    fw::log::LogWarning("CKLineChartPanelUI::TQVolData,get lTotalShare failed!");
    return false;
  }
  // An unknown count on either side leaves the volume as it is: the marker is no share count
  // and scaling by it would turn the volume into garbage.
  if (onDate->count == kUnknownShares || reference->count == kUnknownShares) return true;
  // Dividing first, in double, keeps the product out of 64-bit integer overflow. A volume of 1000
  // with 100 shares then and 200 in the reference becomes 200 * (1000 / 100) = 2000; fractions are
  // cut off.
  const double scaled = static_cast<double>(reference->count) *
                        (static_cast<double>(bar->lVolume) / static_cast<double>(onDate->count));
  bar->lVolume = static_cast<int64_t>(scaled);
  return true;
}

int64_t BarFirstDay(const KLineBar& bar) { return bar.lPeriodDate > 0 ? bar.lPeriodDate : bar.iDate; }
// A value of nine or more digits cannot be a yyyymmdd date, so the bar's own date is used instead.
int64_t BarLastDay(const KLineBar& bar) { return bar.lTime > 0 && bar.lTime < 100000000 ? bar.lTime : bar.iDate; }

// Needs a non-null record list, which the map functions check before calling. Periods other than
// 0-5 and 7-10 leave the bar untouched, volume included.
void AdjustPeriodBar(const QXInputs& in, int type, KLineBar* bar) {
  const std::vector<QXRecord>& records = *in.records;
  const int p = in.period;
  if (p >= 0 && p <= 5) {
    AdjustBarPrices(records, type, bar);
  } else if (p >= 7 && p <= 10) {
    const int64_t first = BarFirstDay(*bar), last = BarLastDay(*bar);
    const double rawHigh = bar->dHigh, rawLow = bar->dLow;
    // Open and close belong to different days of a long bar, so an event inside the period may
    // change one and not the other.
    bar->dClose = AdjustPrice(records, type, last, bar->dClose, false);
    bar->dOpen = AdjustPrice(records, type, first, bar->dOpen, false);
    bool rebuilt = false;
    if (SameDaySecurity(in)) {
      double high = -2147483648.0, low = 4294967295.0;
      int64_t highDay = 0, lowDay = 0;
      // The raw high may not be the adjusted high. If one day peaks at 20, an event then halves
      // the price and a later day peaks at 12, forward adjustment gives 10 and 12, so the high is
      // 12. Each day is therefore adjusted before comparing; on a tie the later day wins.
      for (auto it = in.days->lower_bound(static_cast<int32_t>(first)); it != in.days->end(); ++it) {
        if (it->first > last) break;
        const double h = AdjustPrice(records, type, it->first, it->second.dHigh, false);
        const double l = AdjustPrice(records, type, it->first, it->second.dLow, false);
        if (h >= high) high = h, highDay = it->first;
        if (l <= low) low = l, lowDay = it->first;
      }
      if (highDay != 0 && lowDay != 0) {
        bar->dHigh = high;
        bar->dLow = low;
        bar->lTime2 = highDay;
        bar->lTime3 = lowDay;
        rebuilt = true;
      }
    }
    if (!rebuilt) {
      // With no daily bars in the range, the bar's own high and low are adjusted as of its last
      // day, and lTime2 and lTime3 keep their values.
      bar->dHigh = AdjustPrice(records, type, last, rawHigh, false);
      bar->dLow = AdjustPrice(records, type, last, rawLow, false);
    }
    // Days the cache lacks, or prices adjusted at different days, must still give a candle
    // whose range holds its open and close.
    bar->dHigh = std::max({bar->dHigh, bar->dOpen, bar->dClose});
    bar->dLow = std::min({bar->dLow, bar->dOpen, bar->dClose});
  } else {
    return;
  }
  if (in.totalShares) AdjustBarVolume(*in.totalShares, type, bar);
}

// The previous close predates the bar, so an event on the bar's first day must count as later:
// forward applies it and backward does not.
double AdjustFirstPreviousClose(const QXInputs& in, int type, const KLineBar& bar) {
  const bool longPeriod = in.period >= 7 && in.period <= 10;
  const int64_t day = longPeriod ? BarFirstDay(bar) : bar.iDate;
  // One less than a yyyymmdd date orders before it and after every earlier date, even on the
  // first of a month.
  return AdjustPrice(*in.records, type, day - 1, bar.dPreClose, !longPeriod);
}

// The first bar keeps its own value, having no predecessor here. Run this after the closes are
// adjusted, or raw closes would be copied into adjusted bars.
void ChainPreviousCloses(KLineBarMap& bars) {
  const KLineBar* before = nullptr;
  for (auto& entry : bars) {
    if (before) entry.second.dPreClose = before->dClose;
    before = &entry.second;
  }
}

// False means only that there are no records; an empty map or an unsupported period returns true
// with nothing changed.
bool AdjustBarMap(const QXInputs& in, int type, KLineBarMap& bars) {
  if (!in.records || in.records->empty()) return false;
  if (bars.empty()) return true;
  const int p = in.period;
  if (!((p >= 0 && p <= 5) || (p >= 7 && p <= 10))) return true;
  const double firstPreClose = AdjustFirstPreviousClose(in, type, bars.begin()->second);
  for (auto& entry : bars) AdjustPeriodBar(in, type, &entry.second);
  bars.begin()->second.dPreClose = firstPreClose;
  ChainPreviousCloses(bars);
  return true;
}

void RebuildAdjusted(const QXInputs& in, int type, const KLineBarMap& raw, KLineBarMap* adjusted) {
  *adjusted = raw;
  AdjustBarMap(in, type, *adjusted);
}

// Adjusts only the fresh bars, which must be raw, and replaces any adjusted bar with the same key.
// Without records the adjusted map is left alone.
void MergeAdjusted(const QXInputs& in, int type, const KLineBarMap& raw, const KLineBarMap& fresh,
                   KLineBarMap* adjusted) {
  if (!in.records || in.records->empty()) return;
  const int p = in.period;
  const bool adjustable = (p >= 0 && p <= 5) || (p >= 7 && p <= 10);
  for (const auto& entry : fresh) {
    KLineBar bar = entry.second;
    if (adjustable) AdjustPeriodBar(in, type, &bar);
    (*adjusted)[entry.first] = bar;
  }
  if (adjusted->empty() || !adjustable) return;
  // The first bar's previous close comes from its raw bar, whichever page brought it.
  const auto first = adjusted->begin();
  // An older page can put a new bar in front. The former first bar then takes its previous close
  // from the chain, and the new first one needs its own adjusted.
  const auto rawFirst = raw.find(first->first);
  const KLineBar& source = rawFirst != raw.end() ? rawFirst->second : first->second;
  first->second.dPreClose = AdjustFirstPreviousClose(in, type, source);
  ChainPreviousCloses(*adjusted);
}

std::vector<std::wstring> BuildQXEventTexts(const std::vector<QXRecord>& records, int period, int64_t start,
                                            int64_t end, int32_t barDate) {
  std::vector<std::wstring> out;
  const bool dayLike = IsDayLikePeriod(period);
  bool open = false;
  if (dayLike) {
    start = GetPeriodBoundDate(period, true, start);
    end = end == INT64_MAX ? static_cast<int64_t>(barDate / 10000) * 10000 + 1231
                           : GetPeriodBoundDate(period, true, end);
  } else {
    open = end == INT64_MAX;
  }
  const std::wstring per10 = StringBundle::GetText(L"IDR_TEXT_KLINE_MEI10GU");
  const std::wstring yuan = StringBundle::GetText(L"IDR_TEXT_BIZ_YUAN");
  const std::wstring gu = StringBundle::GetText(L"IDR_TEXT_BIZ_GU");
  for (const QXRecord& r : records) {
    // The range is half-open, so an event on the end date is left to the bar that starts there.
    if (r.lDate < start || (!open && r.lDate >= end)) continue;
    std::wstring parts;
    const struct {
      double value;
      const wchar_t* name;
      const std::wstring* unit;
    } components[] = {{r.dCashPer10, L"IDR_TEXT_KLINE_PAIXI", &yuan},
                      {r.dBonusPer10, L"IDR_TEXT_KLINE_SONGGU", &gu},
                      {r.dTransferPer10, L"IDR_TEXT_KLINE_ZHUANZENG", &gu}};
    for (const auto& c : components) {
      if (std::fabs(c.value) > 1e-6) {
        parts += platform::FormatW(L"%s%.2lf%s ", StringBundle::GetText(c.name), c.value, *c.unit);
      }
    }
    if (std::fabs(r.dRightsPer10) > 1e-6) {
      parts += platform::FormatW(L"%s%.2lf%s，%s%.2lf%s ", StringBundle::GetText(L"IDR_TEXT_KLINE_PEIGU"),
                                 r.dRightsPer10, gu, StringBundle::GetText(L"IDR_TEXT_KLINE_PEIGUPRICE"),
                                 r.dRightsPrice, yuan);
    }
    // A record whose amounts are all about zero gets no line, even if it carries a dValue9 factor.
    if (parts.empty()) continue;
    const int d = static_cast<int>(r.lDate);
    out.push_back(platform::FormatW(L"%.4d-%.2d-%.2d : %s ", d / 10000, d / 100 % 100, d % 100, per10) + parts);
  }
  return out;
}

}  // namespace kline
