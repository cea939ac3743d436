// The pushed-quote merges: which field groups each pushed item brings, and the volume and
// trade blocks, which belong to no market-store group. The guard is taken per item so the UI
// thread's copies and list builds interleave with a 6,000-item frame instead of waiting for it.

#include <exception>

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

}  // namespace

void CPTDBEngine::UpdateStockHq(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info,
                                std::vector<HStockHq>& merged) {
  try {
    for (const StockHqItem& item : items) {
      WriteLock lock(guard_);
      CMarket* store = FindMarket(item.shtMarket);
      if (!store) continue;
      HStockHq& hq = *store->GetStockHq(item.sCode);
      MergeGroups(kSingleStockGroups, item, info, hq);
      merged.push_back(hq);
    }
  } catch (const std::exception&) {
    // Out of memory mid-pass: what was merged stays merged, the rest waits for the next push.
  }
}

void CPTDBEngine::UpdateType2StockSimple(const std::vector<StockHqItem>& items, const QuoteMergeInfo& info) {
  const uint32_t groups = FullMarketGroups(info.iDataKind, info.iFlags);
  if (groups & kEndPass) return;
  try {
    for (const StockHqItem& item : items) {
      WriteLock lock(guard_);
      CMarket* store = FindMarket(item.shtMarket);
      if (!store) continue;
      MergeGroups(groups, item, info, *store->GetStockHq(item.sCode));
    }
  } catch (const std::exception&) {
    // As above: the items before the failure stay merged.
  }
}

}  // namespace data_center
