// The pushed-quote merges: which field groups each pushed item brings, and the volume and
// trade blocks, which belong to no market-store group. A frame is merged under the guard held
// shared, each quote rewritten in place through its sequence lock, so the UI thread's copies
// and list builds run beside a 6,000-item frame instead of waiting for it.

#include <algorithm>
#include <exception>
#include <mutex>

#include "base/latency/tick_probe.h"
#include "data_center/store/ptdb_engine.h"

namespace data_center {

using structs::HStockHq;
using structs::StockHqItem;

namespace {

enum GroupBits : uint32_t {
  kPrice = 1u << 0,
  kOrderBook = 1u << 1,
  kExtension = 1u << 2,
  kPeriodStat = 1u << 3,
  kVolume = 1u << 4,
  kTrade = 1u << 5,
};
constexpr uint32_t kEveryGroup = kPrice | kOrderBook | kExtension | kPeriodStat | kVolume | kTrade;
// What a single-stock push carries.
constexpr uint32_t kSingleStockGroups = kPrice | kOrderBook | kTrade | kExtension | kVolume;
// An unsupported data kind: the pass ends at the item.
constexpr uint32_t kEndPass = 1u << 31;
// Items merged per hold of the shared guard: long enough that the guard's own cache line
// rarely moves between the merging core and the querying ones, short enough that a reload
// waiting for the guard alone waits for a few microseconds of merging.
constexpr size_t kItemsPerSharedHold = 64;
// How many items before its merge a row's lines are asked for: enough to cover a cold read
// under load, few enough that they stay in the cache until used.
constexpr size_t kRowsAhead = 2;

bool IsPeriodStatFlags(int32_t flags) {
  switch (flags) {
    case 32: case 48: case 64: case 80: case 128: case 144: case 256: case 272: case 288: case 304:
      return true;
    default:
      return false;
  }
}

uint32_t FullMarketGroups(int32_t kind, int32_t flags) {
  switch (kind) {
    case 0: {
      uint32_t groups = flags == 0 ? kSingleStockGroups : 0;
      if (flags == 1 || flags == 15) groups |= kPrice | kVolume;
      if (flags == 2 || flags == 15) groups |= kOrderBook;
      if (flags == 4 || flags == 15) groups |= kExtension;
      if (flags == 8 || flags == 15) groups |= kTrade;
      if (IsPeriodStatFlags(flags)) groups |= kPeriodStat;
      return groups;
    }
    case 1: return kPrice;
    case 2: return kEveryGroup;
    case 3: case 4: case 5: case 6: case 7: return kPrice | kPeriodStat;
    default: return kEndPass;
  }
}

void MergeVolumeBlock(const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  const bool snapshot = info.iQuoteType == QuoteMergeInfo::kSnapshotQuoteType;
  for (int i = 0; i < 4; ++i) {
    const double value = item.extra.dExtValue[i];
    // A snapshot's zero second and fourth values mean "not sent".
    if (snapshot && (i == 1 || i == 3) && value == 0) continue;
    hq.dExtValue[i] = value;
  }
  hq.iExtValue = item.extra.iExtValue;
  hq.dExtDiff = hq.dExtValue[2] - hq.dExtValue[3];
}

void MergeTradeBlock(const StockHqItem& item, HStockHq& hq) {
  hq.dLiangBi = item.valuation.dLiangBi;
  hq.dRatioExt = item.valuation.dRatioExt;
  hq.lValue = item.valuation.lValue;
  hq.iLotSize = item.valuation.iLotSize;
}

void MergeGroups(uint32_t groups, const StockHqItem& item, const QuoteMergeInfo& info, HStockHq& hq) {
  hq.shtKind = item.shtKind;
  hq.shtMarket = item.shtMarket;
  hq.sCode = item.sCode;
  if (groups & kPrice) CMarket::MergePriceGroup(item, info, hq);
  if (groups & kVolume) MergeVolumeBlock(item, info, hq);
  if (groups & kOrderBook) CMarket::MergeOrderBookGroup(item, info, hq);
  if (groups & kTrade) MergeTradeBlock(item, hq);
  if (groups & kExtension) CMarket::MergeExtensionGroup(item, info, hq);
  if (groups & kPeriodStat) CMarket::MergePeriodStatGroup(item, info, hq);
}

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
  // The merge's copy of the quote it rewrites; kept per thread so a frame allocates nothing.
  thread_local HStockHq scratch;
  // The periods the merge fills; a caller that wants the merged quotes gets them whole.
  FlowPeriods periods;
  if (groups & kPeriodStat) {
    const int period = CMarket::MergedFlowPeriod(info);
    if (period >= 0) periods = FlowPeriods{period, 1};
  }
  const FlowPeriods copied = merged ? FlowPeriods::All() : periods;
  // Each merged quote is copied once, straight into the caller's list: room for the frame is
  // made up front, growing the list as a push_back would.
  if (merged && merged->capacity() - merged->size() < items.size())
    merged->reserve(std::max(merged->size() + items.size(), 2 * merged->capacity()));
  // One merge at a time, so that each is its rows' only writer (MergeInPlace).
  std::lock_guard<std::mutex> merging(merge_mutex_);
  size_t next = 0;
  while (next < items.size()) {
    // The guard is let go between chunks so that a reload waiting for it alone gets in.
    const size_t chunk_end = std::min(items.size(), next + kItemsPerSharedHold);
    const StockHqItem* reshaping = nullptr;
    {
      ReadLock lock(guard_);
      // A frame's rows are cold, and waiting for them is most of a merge. The chunk's rows
      // are looked up first, in a loop of lookups alone that the processor runs many at once,
      // and each row's lines are asked for a few items before it merges.
      QuoteRow* rows[kItemsPerSharedHold];
      bool stored_market[kItemsPerSharedHold];
      const size_t first = next;
      // A frame is mostly of one market: its store is looked up again only when that changes.
      CMarket* store = nullptr;
      for (size_t i = first; i < chunk_end; ++i) {
        if (i == first || items[i].shtMarket != items[i - 1].shtMarket) store = FindMarket(items[i].shtMarket);
        stored_market[i - first] = store != nullptr;
        rows[i - first] = store ? store->FindQuoteRow(items[i].sCode) : nullptr;
      }
      for (size_t i = first; i < chunk_end && i < first + kRowsAhead; ++i)
        if (rows[i - first]) PrefetchQuote(*rows[i - first], copied);
      for (; next < chunk_end; ++next) {
        const StockHqItem& item = items[next];
        QuoteRow* const row = rows[next - first];
        if (next + kRowsAhead < chunk_end && rows[next + kRowsAhead - first])
          PrefetchQuote(*rows[next + kRowsAhead - first], copied);
        // The item's own lines are as cold, and the groups read them out of order.
        if (next + kRowsAhead < items.size()) PrefetchItem(items[next + kRowsAhead]);
        if (!stored_market[next - first]) continue;
        const auto merge = [&](HStockHq& hq) { MergeGroups(groups, item, info, hq); };
        if (row && merged) {
          // The merging thread is the row's only writer: a plain copy of it is steady.
          merged->emplace_back(row->hq);
          if (MergeCopyInPlace(*row, periods, merged->back(), merge)) continue;
          merged->pop_back();
        } else if (row && MergeInPlace(*row, periods, scratch, merge)) {
          continue;
        }
        reshaping = &item;
        ++next;
        break;
      }
    }
    if (!reshaping) continue;
    WriteLock lock(guard_);
    CMarket* store = FindMarket(reshaping->shtMarket);
    if (!store) continue;
    HStockHq& hq = *store->GetStockHq(reshaping->sCode);
    MergeGroups(groups, *reshaping, info, hq);
    if (merged) merged->push_back(hq);
  }
}

void CPTDBEngine::UpdateStockHq(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info,
                                std::vector<HStockHq>& merged) {
  StampArrivals(items);
  try {
    MergeItems(items, kSingleStockGroups, info, &merged);
  } catch (const std::exception&) {
    // Out of memory mid-pass: what was merged stays merged, the rest waits for the next push.
  }
}

void CPTDBEngine::UpdateType2StockSimple(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info) {
  const uint32_t groups = FullMarketGroups(info.iDataKind, info.iFlags);
  if (groups & kEndPass) return;
  StampArrivals(items);
  try {
    MergeItems(items, groups, info, nullptr);
  } catch (const std::exception&) {
    // As above: the items before the failure stay merged.
  }
}

}  // namespace data_center
