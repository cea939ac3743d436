#include "data_center/store/quote_row.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace data_center {

using structs::HStockHq;

namespace {

// Every number of the quote, one call of |fn|(to, from, count) per field, array or vector.
// A field added to HStockHq must join this list (or the shape check, for a text or a length):
// the size check below fails until it does.
static_assert(sizeof(HStockHq) == 2808, "a new HStockHq field must join ForEachNumber or SameQuoteShape");

template <typename T, typename Fn>
void Each(T& to, const T& from, Fn& fn) {
  fn(&to, &from, 1);
}
template <typename T, size_t N, typename Fn>
void Each(T (&to)[N], const T (&from)[N], Fn& fn) {
  fn(to, from, N);
}
// The lengths are equal (one shape): only the elements move.
template <typename T, typename Fn>
void Each(std::vector<T>& to, const std::vector<T>& from, Fn& fn) {
  fn(to.data(), from.data(), from.size());
}

template <typename Fn>
void ForEachNumber(HStockHq& to, const HStockHq& from, FlowPeriods periods, Fn fn) {
#define QRVL_EACH(field) Each(to.field, from.field, fn)
  QRVL_EACH(shtKind);
  QRVL_EACH(shtMarket);
  QRVL_EACH(dNowPrice);
  QRVL_EACH(dOpen);
  QRVL_EACH(dHigh);
  QRVL_EACH(dLow);
  QRVL_EACH(dPreClose);
  QRVL_EACH(lVolume);
  QRVL_EACH(dAmount);
  QRVL_EACH(dChange);
  QRVL_EACH(dChangePercent);
  QRVL_EACH(dRangePercent);
  QRVL_EACH(dTickChange);
  QRVL_EACH(dTotalMarketValue);
  QRVL_EACH(dCirculateValue);
  QRVL_EACH(dPriceRatio);
  QRVL_EACH(dPeRatio);
  QRVL_EACH(depth.lExtVolume);
  QRVL_EACH(depth.lInside);
  QRVL_EACH(depth.lOutside);
  QRVL_EACH(depth.vBuyp);
  QRVL_EACH(depth.vBuyv);
  QRVL_EACH(depth.vSellp);
  QRVL_EACH(depth.vSellv);
  QRVL_EACH(depth.dAvgPrice);
  QRVL_EACH(depth.dZTPrice);
  QRVL_EACH(depth.dDTPrice);
  QRVL_EACH(depth.dTurnoverRate);
  QRVL_EACH(depth.iMinute);
  QRVL_EACH(depth.iDate);
  QRVL_EACH(depth.iTime);
  QRVL_EACH(depth.cFlag);
  QRVL_EACH(depth.shtTradeStatus);
  QRVL_EACH(depth.dImbalancePercent);
  QRVL_EACH(depth.dImbalance);
  QRVL_EACH(dExtValue);
  QRVL_EACH(iExtValue);
  QRVL_EACH(dExtDiff);
  QRVL_EACH(mfFlow);
  QRVL_EACH(dExtAmount);
  QRVL_EACH(hqExt.shtMarket);
  QRVL_EACH(hqExt.dStatValue);
  QRVL_EACH(hqExt.iCount);
  QRVL_EACH(hqExt.dTotalMarketValue);
  QRVL_EACH(hqExt.dCirculateValue);
  QRVL_EACH(hqExt.iStat);
  QRVL_EACH(hqExt.dStatTail);
  QRVL_EACH(hqExt.iExtStat);
  QRVL_EACH(hqExt.vSignedStat);
  QRVL_EACH(dLiangBi);
  QRVL_EACH(dRatioExt);
  QRVL_EACH(lValue);
  QRVL_EACH(iLotSize);
#undef QRVL_EACH
  if (periods.count > 0)
    fn(to.mfPeriods + periods.first, from.mfPeriods + periods.first, static_cast<size_t>(periods.count));
}

}  // namespace

bool SameQuoteShape(const HStockHq& a, const HStockHq& b) {
  return a.sCode == b.sCode && a.sName == b.sName && a.hqExt.sCode == b.hqExt.sCode &&
         a.hqExt.sName == b.hqExt.sName && a.depth.vBuyp.size() == b.depth.vBuyp.size() &&
         a.depth.vBuyv.size() == b.depth.vBuyv.size() && a.depth.vSellp.size() == b.depth.vSellp.size() &&
         a.depth.vSellv.size() == b.depth.vSellv.size() &&
         a.hqExt.vSignedStat.size() == b.hqExt.vSignedStat.size();
}

bool SameQuote(const HStockHq& a, const HStockHq& b) {
  if (!SameQuoteShape(a, b)) return false;
  bool same = true;
  // ForEachNumber walks a target and a source; neither is written here.
  ForEachNumber(const_cast<HStockHq&>(a), b, FlowPeriods::All(), [&same](const auto* x, const auto* y, size_t count) {
    // An empty vector's data() may be null, which memcmp must not see even for no bytes.
    same = same && (count == 0 || std::memcmp(x, y, count * sizeof(*x)) == 0);
  });
  return same;
}

uint32_t CopyQuote(const QuoteRow& row, HStockHq& out) {
  return CopyQuoteNumbers(row, FlowPeriods::All(), out);
}

void PrefetchQuote(const QuoteRow& row, FlowPeriods periods) {
  // A copy wants a few dozen mostly cold cache lines: ask for them all at once rather than one
  // by one as the word-by-word copy reaches them. The periods lie at the end.
  const HStockHq& hq = row.hq;
  const char* begin = reinterpret_cast<const char*>(&row);
  const char* base_end = reinterpret_cast<const char*>(hq.mfPeriods);
  for (const char* line = begin; line < base_end; line += 64) __builtin_prefetch(line);
  const char* periods_end = reinterpret_cast<const char*>(hq.mfPeriods + periods.first + periods.count);
  const char* periods_begin = reinterpret_cast<const char*>(hq.mfPeriods + periods.first);
  for (const char* line = periods_begin; line < periods_end; line += 64) __builtin_prefetch(line);
}

namespace {

// The lengths of the quote's vectors, which its numbers fill.
void CopyLengths(const HStockHq& hq, HStockHq& out) {
  out.depth.vBuyp.resize(hq.depth.vBuyp.size());
  out.depth.vBuyv.resize(hq.depth.vBuyv.size());
  out.depth.vSellp.resize(hq.depth.vSellp.size());
  out.depth.vSellv.resize(hq.depth.vSellv.size());
  out.hqExt.vSignedStat.resize(hq.hqExt.vSignedStat.size());
}

// The shape is steady while the caller holds the store guard: plain copies.
void CopyShape(const HStockHq& hq, HStockHq& out) {
  out.sCode = hq.sCode;
  out.sName = hq.sName;
  out.hqExt.sCode = hq.hqExt.sCode;
  out.hqExt.sName = hq.hqExt.sName;
  CopyLengths(hq, out);
}

uint32_t CopyNumbersRacily(const QuoteRow& row, FlowPeriods periods, HStockHq& out) {
  for (;;) {
    const uint32_t seen = row.seq.ReadBegin();
    ForEachNumber(out, row.hq, periods,
                  [](auto* to, const auto* from, size_t count) { RacyRead(to, from, count); });
    if (row.seq.ReadValid(seen)) return seen;
  }
}

}  // namespace

uint32_t CopyQuoteNumbers(const QuoteRow& row, FlowPeriods periods, HStockHq& out) {
  PrefetchQuote(row, periods);
  CopyShape(row.hq, out);
  return CopyNumbersRacily(row, periods, out);
}

uint32_t CopyQuoteNumbersWithoutTexts(const QuoteRow& row, FlowPeriods periods, HStockHq& out) {
  PrefetchQuote(row, periods);
  CopyLengths(row.hq, out);
  return CopyNumbersRacily(row, periods, out);
}

void CopyOwnQuoteNumbers(const QuoteRow& row, FlowPeriods periods, HStockHq& out) {
  PrefetchQuote(row, periods);
  CopyShape(row.hq, out);
  // Readers only read the row, and no other writer is in: nothing changes it under the copy.
  ForEachNumber(out, row.hq, periods,
                [](auto* to, const auto* from, size_t count) {
                  // Most fields are single numbers: a move, not a call of memmove.
                  if (count == 1)
                    *to = *from;
                  else
                    std::copy(from, from + count, to);
                });
}

void PublishQuoteNumbers(const HStockHq& from, FlowPeriods periods, HStockHq& to) {
  ForEachNumber(to, from, periods, [](auto* to_field, const auto* from_field, size_t count) {
    RacyWrite(to_field, from_field, count);
  });
}

}  // namespace data_center
