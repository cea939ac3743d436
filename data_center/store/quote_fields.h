#pragma once
// QuoteField / QuoteFieldSet / CopyQuoteFields: a stored quote's reader of a few named numbers,
// for a reader that keys thousands of quotes by one figure (a grid sorting a whole market) and
// to whom a whole copy of each 2.8 KB quote is almost all its cost. The named fields come out
// as the whole copy gives them, from one rewrite of the row; the other fields of |out| keep
// what they held.
//
// Thread safety: as CopyQuote (the store guard held, shared is enough).

#include <cstdint>
#include <initializer_list>

#include "data_center/store/quote_row.h"

namespace data_center {

// The numbers a reader can name. The order books are whole vectors, at their stored length.
enum class QuoteField : uint8_t {
  kNowPrice,
  kOpen,
  kHigh,
  kLow,
  kPreClose,
  kVolume,
  kAmount,
  kChange,
  kChangePercent,
  kRangePercent,
  kTickChange,
  kTotalMarketValue,
  kCirculateValue,
  kPriceRatio,
  kPeRatio,
  kTurnoverRate,
  kTradeStatus,
  kBuyPrices,
  kSellPrices,
  kExtValue,
  kExtDiff,
  kMoneyFlow,
  kStatCounts,
  kLiangBi,
  kRatioExt,
  // The 3- and 5-day money-flow windows (mfPeriods[1], mfPeriods[2]).
  kFlow3Days,
  kFlow5Days,
};
constexpr int kQuoteFieldCount = static_cast<int>(QuoteField::kFlow5Days) + 1;

class QuoteFieldSet {
 public:
  QuoteFieldSet() = default;
  QuoteFieldSet(std::initializer_list<QuoteField> fields) {
    for (QuoteField field : fields) Add(field);
  }
  QuoteFieldSet& Add(QuoteField field) {
    bits_ |= Bit(field);
    return *this;
  }
  QuoteFieldSet& Add(QuoteFieldSet other) {
    bits_ |= other.bits_;
    return *this;
  }
  bool Has(QuoteField field) const { return (bits_ & Bit(field)) != 0; }
  bool empty() const { return bits_ == 0; }
  // Bit i stands for the field of value i.
  uint32_t bits() const { return bits_; }
  bool operator==(const QuoteFieldSet& other) const { return bits_ == other.bits_; }
  bool operator!=(const QuoteFieldSet& other) const { return bits_ != other.bits_; }

 private:
  static uint32_t Bit(QuoteField field) { return uint32_t{1} << static_cast<unsigned>(field); }
  static_assert(kQuoteFieldCount <= 32, "the set is one word");
  uint32_t bits_ = 0;
};

// Copies the fields of |fields| from the row's quote into |out|, taken again while the data
// worker rewrites it. Returns the row's sequence the fields belong to.
uint32_t CopyQuoteFields(const QuoteRow& row, QuoteFieldSet fields, structs::HStockHq& out);

// Asks for the cache lines CopyQuoteFields of |fields| will read, so that a reader of many rows
// finds a row's lines on their way in: each row is a cold line or three apart from the last.
void PrefetchQuoteFields(const QuoteRow& row, QuoteFieldSet fields);

}  // namespace data_center
