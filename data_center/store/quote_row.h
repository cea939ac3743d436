#pragma once
// QuoteRow: a market's stored quote of one code, with the sequence lock that lets the data
// worker rewrite its numbers in place while the UI thread copies it. Only the numbers move
// that way: the texts and the lengths of the order book and signed statistics (the quote's
// shape) change only under the store guard held alone, so a copier holding the guard shared
// reads them plainly.
//
// Thread safety: CopyQuote and MergeInPlace need the store guard held (shared is enough), and
// MergeInPlace a lock that keeps other merges out too; anything else that writes a row needs
// the guard alone.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data_center/store/seq_lock.h"
#include "data_center/structs/records.h"

namespace data_center {

struct QuoteRow {
  SeqLock seq;
  structs::HStockHq hq;
};

// Whether the two quotes have one shape: the same four texts and order-book and
// signed-statistic lengths.
bool SameQuoteShape(const structs::HStockHq& a, const structs::HStockHq& b);

// Whether the two quotes hold the same shape and every number bit for bit (so a NaN equals
// itself): what a stored quote must read back as after it was written.
bool SameQuote(const structs::HStockHq& a, const structs::HStockHq& b);

// A whole copy of the row's quote, taken again while the data worker rewrites it. Returns the
// row's sequence the copy belongs to.
uint32_t CopyQuote(const QuoteRow& row, structs::HStockHq& out);

// The money-flow periods (mfPeriods) a merge reads and rewrites. They are two thirds of a
// quote, and most merges touch none of them: leaving them out keeps a full-market frame from
// dragging every quote's cold lines through the cache.
struct FlowPeriods {
  int first = 0;
  int count = 0;
  static FlowPeriods All() { return {0, structs::HStockHq::kFlowPeriods}; }
};

// The quote's numbers but the periods outside |periods|, as CopyQuote copies them.
uint32_t CopyQuoteNumbers(const QuoteRow& row, FlowPeriods periods, structs::HStockHq& out);
// CopyQuoteNumbers but for the four texts, which keep what |out| held: for a reader of a few
// numbers of many quotes, to whom the texts' copies are a good part of the cost.
uint32_t CopyQuoteNumbersWithoutTexts(const QuoteRow& row, FlowPeriods periods, structs::HStockHq& out);

// Rewrites the numbers of |to| (a row's quote) from |from| of the same shape, of the periods
// only those in |periods|. The caller holds the write side of the row's sequence lock.
void PublishQuoteNumbers(const structs::HStockHq& from, FlowPeriods periods, structs::HStockHq& to);

// Asks for the cache lines of the row's numbers but the periods outside |periods|, so that
// the next merge or copy of the row finds them on their way in.
void PrefetchQuote(const QuoteRow& row, FlowPeriods periods);

// The writer's own copy of the row's numbers but the periods outside |periods|, in plain
// copies: the caller must be the row's only writer (see MergeInPlace).
void CopyOwnQuoteNumbers(const QuoteRow& row, FlowPeriods periods, structs::HStockHq& out);

// Runs |merge| over |copy|, a copy of the row's quote that the caller took as the row's only
// writer (see MergeInPlace; a plain copy construction will do) and that holds at least the
// periods in |periods|, and publishes those periods and every other number in place. False,
// leaving the row as it was, when the merge changed the shape. A caller that hands the merged
// quote on builds it where it will be kept: one copy of the row is all its merge pays.
template <typename Merge>
bool MergeCopyInPlace(QuoteRow& row, FlowPeriods periods, structs::HStockHq& copy, Merge&& merge) {
  merge(copy);
  if (!SameQuoteShape(copy, row.hq)) return false;
  row.seq.BeginSoleWrite();
  PublishQuoteNumbers(copy, periods, row.hq);
  row.seq.EndSoleWrite();
  return true;
}

// Runs |merge| over a copy (|scratch|) of the row's quote and publishes the result in place.
// The caller keeps every other writer of the row out with a lock of its own (other writers
// hold the store guard alone), so the copy needs no sequence check and the write side is its
// for the asking: the row is odd only while the changed words are stored. The merge may touch
// no period outside |periods|; the scratch's other periods are left stale. False, leaving the
// row as it was, when the merge changed the shape: that merge needs the store guard alone.
template <typename Merge>
bool MergeInPlace(QuoteRow& row, FlowPeriods periods, structs::HStockHq& scratch, Merge&& merge) {
  CopyOwnQuoteNumbers(row, periods, scratch);
  return MergeCopyInPlace(row, periods, scratch, std::forward<Merge>(merge));
}

}  // namespace data_center
