#include "data_center/store/quote_fields.h"

#include "data_center/store/prefetch_line.h"

namespace data_center {

using structs::HStockHq;

namespace {

template <typename T>
void Read(T& to, const T& from) {
  RacyRead(&to, &from, 1);
}
template <typename T, size_t N>
void Read(T (&to)[N], const T (&from)[N]) {
  RacyRead(to, from, N);
}
// The length is the stored one already (see CopyQuoteFields): only the elements move.
template <typename T>
void Read(std::vector<T>& to, const std::vector<T>& from) {
  if (!from.empty()) RacyRead(to.data(), from.data(), from.size());
}

// |fn|(to's field, from's field) of the one field named.
template <typename Fn>
void WithField(QuoteField field, HStockHq& to, const HStockHq& from, Fn&& fn) {
  switch (field) {
    case QuoteField::kNowPrice: return fn(to.dNowPrice, from.dNowPrice);
    case QuoteField::kOpen: return fn(to.dOpen, from.dOpen);
    case QuoteField::kHigh: return fn(to.dHigh, from.dHigh);
    case QuoteField::kLow: return fn(to.dLow, from.dLow);
    case QuoteField::kPreClose: return fn(to.dPreClose, from.dPreClose);
    case QuoteField::kVolume: return fn(to.lVolume, from.lVolume);
    case QuoteField::kAmount: return fn(to.dAmount, from.dAmount);
    case QuoteField::kChange: return fn(to.dChange, from.dChange);
    case QuoteField::kChangePercent: return fn(to.dChangePercent, from.dChangePercent);
    case QuoteField::kRangePercent: return fn(to.dRangePercent, from.dRangePercent);
    case QuoteField::kTickChange: return fn(to.dTickChange, from.dTickChange);
    case QuoteField::kTotalMarketValue: return fn(to.dTotalMarketValue, from.dTotalMarketValue);
    case QuoteField::kCirculateValue: return fn(to.dCirculateValue, from.dCirculateValue);
    case QuoteField::kPriceRatio: return fn(to.dPriceRatio, from.dPriceRatio);
    case QuoteField::kPeRatio: return fn(to.dPeRatio, from.dPeRatio);
    case QuoteField::kTurnoverRate: return fn(to.depth.dTurnoverRate, from.depth.dTurnoverRate);
    case QuoteField::kTradeStatus: return fn(to.depth.shtTradeStatus, from.depth.shtTradeStatus);
    case QuoteField::kBuyPrices: return fn(to.depth.vBuyp, from.depth.vBuyp);
    case QuoteField::kSellPrices: return fn(to.depth.vSellp, from.depth.vSellp);
    case QuoteField::kExtValue: return fn(to.dExtValue, from.dExtValue);
    case QuoteField::kExtDiff: return fn(to.dExtDiff, from.dExtDiff);
    case QuoteField::kMoneyFlow: return fn(to.mfFlow, from.mfFlow);
    case QuoteField::kStatCounts: return fn(to.hqExt.iCount, from.hqExt.iCount);
    case QuoteField::kLiangBi: return fn(to.dLiangBi, from.dLiangBi);
    case QuoteField::kRatioExt: return fn(to.dRatioExt, from.dRatioExt);
    case QuoteField::kFlow3Days: return fn(to.mfPeriods[1], from.mfPeriods[1]);
    case QuoteField::kFlow5Days: return fn(to.mfPeriods[2], from.mfPeriods[2]);
  }
}

// The named fields only: a reader of many rows names a few of the fields, and a test of every
// field per row cost more than the copies.
template <typename Fn>
void ForEachField(QuoteFieldSet fields, Fn&& fn) {
  for (uint32_t bits = fields.bits(); bits != 0; bits &= bits - 1)
    fn(static_cast<QuoteField>(__builtin_ctz(bits)));
}

// Every line a field spans: a money-flow window is three. An order book's elements are
// elsewhere; only its vector is asked for.
template <typename T>
void PrefetchLines(const T& field) {
  constexpr size_t kLine = 64;
  const char* begin = reinterpret_cast<const char*>(&field);
  for (size_t offset = 0; offset < sizeof(T); offset += kLine) PrefetchLine(begin + offset);
  if (sizeof(T) > kLine) PrefetchLine(begin + sizeof(T) - 1);
}

}  // namespace

uint32_t CopyQuoteFields(const QuoteRow& row, QuoteFieldSet fields, HStockHq& out) {
  // The order books' lengths are the quote's shape, steady while the caller holds the guard:
  // sized once, outside the retried copy.
  if (fields.Has(QuoteField::kBuyPrices)) out.depth.vBuyp.resize(row.hq.depth.vBuyp.size());
  if (fields.Has(QuoteField::kSellPrices)) out.depth.vSellp.resize(row.hq.depth.vSellp.size());
  for (;;) {
    const uint32_t seen = row.seq.ReadBegin();
    ForEachField(fields, [&](QuoteField field) {
      WithField(field, out, row.hq, [](auto& to, const auto& from) { Read(to, from); });
    });
    if (row.seq.ReadValid(seen)) return seen;
  }
}

void PrefetchQuoteFields(const QuoteRow& row, QuoteFieldSet fields) {
  PrefetchLine(&row.seq);
  // WithField hands a target too, which is never written here.
  HStockHq& unwritten = const_cast<HStockHq&>(row.hq);
  ForEachField(fields, [&](QuoteField field) {
    WithField(field, unwritten, row.hq, [](auto&, const auto& from) { PrefetchLines(from); });
  });
}

}  // namespace data_center
