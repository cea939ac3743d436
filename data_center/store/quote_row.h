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

// Rewrites the numbers of |to| (a row's quote) from |from| of the same shape, of the periods
// only those in |periods|. The caller holds the write side of the row's sequence lock.
void PublishQuoteNumbers(const structs::HStockHq& from, FlowPeriods periods, structs::HStockHq& to);

// Asks for the cache lines of the row's numbers but the periods outside |periods|, so that
// the next merge or copy of the row finds them on their way in.
void PrefetchQuote(const QuoteRow& row, FlowPeriods periods);

// The writer's own copy of the row's numbers but the periods outside |periods|, in plain
// copies: the caller must be the row's only writer (see MergeInPlace).
void CopyOwnQuoteNumbers(const QuoteRow& row, FlowPeriods periods, structs::HStockHq& out);

// Runs |merge| over a copy (|scratch|) of the row's quote and publishes the result in place.
// The caller keeps every other writer of the row out with a lock of its own (other writers
// hold the store guard alone), so the copy needs no sequence check and the write side is its
// for the asking: the row is odd only while the changed words are stored. The merge may touch
// no period outside |periods|. The scratch's other periods are left stale unless |whole|,
// which copies them too, so that the scratch is the whole merged quote. False, leaving the row
// as it was, when the merge changed the shape: that merge needs the store guard alone.
template <typename Merge>
bool MergeInPlace(QuoteRow& row, FlowPeriods periods, bool whole, structs::HStockHq& scratch,
                  Merge&& merge) {
  CopyOwnQuoteNumbers(row, whole ? FlowPeriods::All() : periods, scratch);
  merge(scratch);
  if (!SameQuoteShape(scratch, row.hq)) return false;
  row.seq.BeginSoleWrite();
  PublishQuoteNumbers(scratch, periods, row.hq);
  row.seq.EndSoleWrite();
  return true;
}

}  // namespace data_center
