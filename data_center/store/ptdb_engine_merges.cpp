// The pushed-quote merges of whole frames (the groups themselves are in quote_group_merges.h).
// A frame is merged under the guard held shared, each quote rewritten in place through its
// sequence lock, so the UI thread's copies and list builds run beside a 6,000-item frame
// instead of waiting for it.

#include <algorithm>
#include <exception>
#include <mutex>

#include "base/latency/tick_probe.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_group_merges.h"

namespace data_center {

using structs::HStockHq;
using structs::StockHqItem;

namespace {

constexpr uint32_t kPeriodStat = kQuotePeriodStatGroup;
// Items merged per hold of the shared guard: long enough that the guard's own cache line
// rarely moves between the merging core and the querying ones, short enough that a reload
// waiting for the guard alone waits for a few microseconds of merging.
constexpr size_t kItemsPerSharedHold = 64;
// How many items before its merge a row's lines are asked for: enough to cover a cold read
// under load, few enough that they stay in the cache until used.
constexpr size_t kRowsAhead = 2;

// Asks for the lines of a pushed item's blocks (its texts and order books live apart and are
// short or read in order).
void PrefetchItem(const StockHqItem& item) {
  const char* begin = reinterpret_cast<const char*>(&item);
  for (size_t offset = 0; offset < sizeof(StockHqItem); offset += 64) __builtin_prefetch(begin + offset);
}

// The frame being decoded brought these securities' quotes (the tick probe, when it is on).
void StampArrivals(const std::vector<StockHqItem>& items) {
  if (!base::latency::TickProbeEnabled()) return;
  for (const StockHqItem& item : items) base::latency::Arrived(item.shtMarket, item.sCode);
}

}  // namespace

void CPTDBEngine::MergeItems(const std::vector<StockHqItem>& items, uint32_t groups,
                             const QuoteMergeInfo& info, std::vector<HStockHq>* merged) {
  // The lines a merge reads and rewrites: the periods it fills. A caller that wants the merged
  // quotes has the rest of each row asked for just before its copy.
  FlowPeriods periods;
  if (groups & kPeriodStat) {
    const int period = CMarket::MergedFlowPeriod(info);
    if (period >= 0) periods = FlowPeriods{period, 1};
  }
  // Each merged quote is copied once, straight into the caller's list: room for the frame is
  // made up front, growing the list as a push_back would.
  if (merged && merged->capacity() - merged->size() < items.size())
    merged->reserve(std::max(merged->size() + items.size(), 2 * merged->capacity()));
  // One merge at a time, so that each is its rows' only writer: it reads them plainly and
  // rewrites them in place.
  std::lock_guard<std::mutex> merging(merge_mutex_);
  size_t next = 0;
  while (next < items.size()) {
    // The guard is let go between chunks so that a reload waiting for it alone gets in.
    const size_t chunk_end = std::min(items.size(), next + kItemsPerSharedHold);
    const StockHqItem* reshaping = nullptr;
    {
      ReadLock lock(guard_);
      // A frame's rows are cold, and waiting for them is most of a merge. The chunk's index
      // slots are asked for first, then its rows looked up in a loop of lookups alone that the
      // processor runs many at once, and each row's lines are asked for a few items before it
      // merges.
      const size_t first = next;
      CMarket* stores[kItemsPerSharedHold];
      int32_t keys[kItemsPerSharedHold];
      QuoteRow* rows[kItemsPerSharedHold];
      // A frame is mostly of one market: its store is looked up again only when that changes.
      CMarket* store = nullptr;
      for (size_t i = first; i < chunk_end; ++i) {
        if (i == first || items[i].shtMarket != items[i - 1].shtMarket) store = FindMarket(items[i].shtMarket);
        stores[i - first] = store;
        if (store) keys[i - first] = store->PrefetchQuoteRow(items[i].sCode);
      }
      for (size_t i = first; i < chunk_end; ++i)
        rows[i - first] = stores[i - first] ? stores[i - first]->FindQuoteRowByKey(keys[i - first]) : nullptr;
      // The rows merged since the last copy-out, copied out in one run after their merges: the
      // copies then stream out one after another, as in a plain copy of a list, instead of
      // waiting between merges. The merging thread is the rows' only writer: a plain copy of a
      // row is steady.
      const QuoteRow* pending[kItemsPerSharedHold];
      size_t pending_count = 0;
      auto copy_pending = [&] {
        for (size_t k = 0; k < pending_count; ++k) {
          if (k + kRowsAhead < pending_count) PrefetchQuote(*pending[k + kRowsAhead], FlowPeriods::All());
          merged->push_back(pending[k]->hq);
        }
        pending_count = 0;
      };
      for (size_t i = first; i < chunk_end && i < first + kRowsAhead; ++i)
        if (rows[i - first]) PrefetchQuote(*rows[i - first], periods);
      for (; next < chunk_end; ++next) {
        const StockHqItem& item = items[next];
        QuoteRow* const row = rows[next - first];
        if (next + kRowsAhead < chunk_end && rows[next + kRowsAhead - first])
          PrefetchQuote(*rows[next + kRowsAhead - first], periods);
        // The item's own lines are as cold, and the groups read them out of order.
        if (next + kRowsAhead < items.size()) PrefetchItem(items[next + kRowsAhead]);
        if (!stores[next - first]) continue;
        if (row && MergeKeepsQuoteShape(groups, item, row->hq)) {
          // A row merged twice in one run of merges is copied for the first merge before the
          // second: each copy is the quote as its own item left it.
          if (merged && std::find(pending, pending + pending_count, row) != pending + pending_count)
            copy_pending();
          // Readers that meet the row meanwhile copy it again; the words the item leaves as they
          // were are not written, so their lines stay clean in the readers' caches.
          row->seq.BeginSoleWrite();
          MergeQuoteGroups(groups, item, info, row->hq, RowFieldStore());
          row->seq.EndSoleWrite();
          if (merged) pending[pending_count++] = row;
          continue;
        }
        reshaping = &item;
        ++next;
        break;
      }
      copy_pending();
    }
    if (!reshaping) continue;
    WriteLock lock(guard_);
    CMarket* store = FindMarket(reshaping->shtMarket);
    if (!store) continue;
    HStockHq& hq = *store->GetStockHq(reshaping->sCode);
    MergeQuoteGroups(groups, *reshaping, info, hq, PlainFieldStore());
    if (merged) merged->push_back(hq);
  }
}

void CPTDBEngine::UpdateStockHq(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info,
                                std::vector<HStockHq>& merged) {
  StampArrivals(items);
  try {
    MergeItems(items, kSingleStockQuoteGroups, info, &merged);
  } catch (const std::exception&) {
    // Out of memory mid-pass: what was merged stays merged, the rest waits for the next push.
  }
}

void CPTDBEngine::UpdateType2StockSimple(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info) {
  const uint32_t groups = FullMarketQuoteGroups(info.iDataKind, info.iFlags);
  if (groups & kQuoteEndPass) return;
  StampArrivals(items);
  try {
    MergeItems(items, groups, info, nullptr);
  } catch (const std::exception&) {
    // As above: the items before the failure stay merged.
  }
}

}  // namespace data_center
