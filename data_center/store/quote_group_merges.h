#pragma once
// The field groups a pushed quote item brings into the stored quote, written once over a field
// store so that one merge serves both ways of writing a quote: into a record of the caller's own
// (PlainFieldStore), and straight into a row that readers copy beside the merge
// (RowFieldStore), where every changed word goes out through the row's sequence lock. The
// merges read the quote's earlier values plainly: the writer of a row is its only writer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data_center/store/market.h"
#include "data_center/store/seq_lock.h"
#include "data_center/structs/records.h"

namespace data_center {

enum QuoteGroupBits : uint32_t {
  kQuotePriceGroup = 1u << 0,
  kQuoteOrderBookGroup = 1u << 1,
  kQuoteExtensionGroup = 1u << 2,
  kQuotePeriodStatGroup = 1u << 3,
  kQuoteVolumeGroup = 1u << 4,
  kQuoteTradeGroup = 1u << 5,
  // An unsupported data kind: a full-market pass ends at the item.
  kQuoteEndPass = 1u << 31,
};
constexpr uint32_t kEveryQuoteGroup = kQuotePriceGroup | kQuoteOrderBookGroup | kQuoteExtensionGroup |
                                      kQuotePeriodStatGroup | kQuoteVolumeGroup | kQuoteTradeGroup;
// What a single-stock push carries.
constexpr uint32_t kSingleStockQuoteGroups =
    kQuotePriceGroup | kQuoteOrderBookGroup | kQuoteTradeGroup | kQuoteExtensionGroup | kQuoteVolumeGroup;

// The groups a full-market answer of data kind |kind| brings; kind 0 picks them by |flags|.
inline uint32_t FullMarketQuoteGroups(int32_t kind, int32_t flags) {
  switch (kind) {
    case 0: {
      uint32_t groups = flags == 0 ? kSingleStockQuoteGroups : 0;
      if (flags == 1 || flags == 15) groups |= kQuotePriceGroup | kQuoteVolumeGroup;
      if (flags == 2 || flags == 15) groups |= kQuoteOrderBookGroup;
      if (flags == 4 || flags == 15) groups |= kQuoteExtensionGroup;
      if (flags == 8 || flags == 15) groups |= kQuoteTradeGroup;
      switch (flags) {
        case 32: case 48: case 64: case 80: case 128: case 144: case 256: case 272: case 288: case 304:
          groups |= kQuotePeriodStatGroup;
          break;
        default:
          break;
      }
      return groups;
    }
    case 1: return kQuotePriceGroup;
    case 2: return kEveryQuoteGroup;
    case 3: case 4: case 5: case 6: case 7: return kQuotePriceGroup | kQuotePeriodStatGroup;
    default: return kQuoteEndPass;
  }
}

// Plain assignments, for a quote nobody else reads meanwhile.
struct PlainFieldStore {
  template <typename T, typename V>
  void operator()(T& field, const V& value) const {
    field = static_cast<T>(value);
  }
  template <typename T, size_t N>
  void operator()(T (&field)[N], const T (&value)[N]) const {
    std::copy(value, value + N, field);
  }
  template <typename T>
  void Vector(std::vector<T>& field, const std::vector<T>& value) const {
    field = value;
  }
  void Text(std::string& field, const std::string& value) const { field = value; }
};

// Racy word writes into a row's quote, for a writer holding the write side of its sequence
// lock. The texts and vector lengths must already be those of the item (MergeKeepsQuoteShape):
// only the elements move.
struct RowFieldStore {
  template <typename T, typename V>
  void operator()(T& field, const V& value) const {
    const T converted = static_cast<T>(value);
    RacyWrite(&field, &converted, 1);
  }
  template <typename T, size_t N>
  void operator()(T (&field)[N], const T (&value)[N]) const {
    RacyWrite(field, value, N);
  }
  template <typename T>
  void Vector(std::vector<T>& field, const std::vector<T>& value) const {
    RacyWrite(field.data(), value.data(), value.size());
  }
  void Text(std::string&, const std::string&) const {}
};

namespace quote_group_merges {

inline bool IsPriceValid(double price) { return price != 0 && price != structs::kInvalidDouble; }

template <typename Store>
void MergePrice(const structs::StockHqItem& item, const QuoteMergeInfo& info, structs::HStockHq& hq,
                const Store& set) {
  const structs::PriceBlock& p = item.price;
  set(hq.dTickChange, IsPriceValid(hq.dNowPrice) ? p.dNowPrice - hq.dNowPrice : 0);
  const int32_t kind = info.iDataKind;
  if (kind == 1 || (kind >= 3 && kind <= 6)) {
    // These kinds carry the last price only; a zero previous close carries no value.
    const double pre_close = p.dPreClose != 0 ? p.dPreClose : hq.dPreClose;
    const double change = p.dNowPrice - pre_close;
    set(hq.dNowPrice, p.dNowPrice);
    set(hq.dPreClose, pre_close);
    set(hq.dChange, change);
    set(hq.dChangePercent, pre_close == 0 ? 0 : change * 100 / pre_close);
    return;
  }
  const double change = p.dNowPrice - p.dPreClose;
  set(hq.dNowPrice, p.dNowPrice);
  set(hq.dOpen, p.dOpen);
  set(hq.dHigh, p.dHigh);
  set(hq.dLow, p.dLow);
  set(hq.lVolume, p.lVolume);
  set(hq.dAmount, p.dAmount);
  set(hq.dPreClose, p.dPreClose);
  set(hq.dChange, change);
  if (p.dPreClose == 0) {
    set(hq.dChangePercent, 0);
    set(hq.dRangePercent, 0);
  } else {
    set(hq.dChangePercent, change * 100 / p.dPreClose);
    set(hq.dRangePercent, (p.dHigh - p.dLow) * 100 / p.dPreClose);
  }
  if (item.stat.dTotalMarketValue != 0 && item.stat.dCirculateValue != 0) {
    set(hq.dTotalMarketValue, item.stat.dTotalMarketValue);
    set(hq.dCirculateValue, item.stat.dCirculateValue);
  }
  // The item holds the pair as (earnings ratio, price ratio), the record the other way round.
  set(hq.dPriceRatio, p.dPriceRatio);
  set(hq.dPeRatio, p.dPeRatio);
}

template <typename Store>
void MergeOrderBook(const structs::StockHqItem& item, structs::HStockHq& hq, const Store& set) {
  const structs::DepthBlock& d = item.depth;
  structs::HStockHqDepth& out = hq.depth;
  set(out.lExtVolume, d.lExtVolume);
  set(out.lInside, d.lInside);
  set(out.lOutside, d.lOutside);
  set.Vector(out.vBuyp, d.vBuyp);
  set.Vector(out.vBuyv, d.vBuyv);
  set.Vector(out.vSellp, d.vSellp);
  set.Vector(out.vSellv, d.vSellv);
  set(out.dAvgPrice, d.dAvgPrice);
  if (d.dZTPrice != 0) set(out.dZTPrice, d.dZTPrice);
  if (d.dDTPrice != 0) set(out.dDTPrice, d.dDTPrice);
  set(out.dTurnoverRate, d.dTurnoverRate);
  set(out.iMinute, d.iMinute);
  set(out.iDate, d.iDate);
  set(out.iTime, d.iTime);
  set(out.cFlag, d.cFlag);
  int64_t bid = 0;
  int64_t ask = 0;
  for (int64_t v : d.vBuyv) bid += v;
  for (int64_t v : d.vSellv) ask += v;
  const double imbalance = static_cast<double>(bid - ask);
  set(out.dImbalance, imbalance);
  set(out.dImbalancePercent, bid + ask == 0 ? 0 : imbalance * 100 / static_cast<double>(bid + ask));
  set(out.shtTradeStatus, item.price.dNowPrice != 0 ? d.cTradeStatus : 'P');
}

template <typename Store>
void MergeExtension(const structs::StockHqItem& item, const QuoteMergeInfo& info, structs::HStockHq& hq,
                    const Store& set) {
  const structs::StatBlock& s = item.stat;
  structs::HStockHqExt& out = hq.hqExt;
  set(out.shtMarket, s.shtMarket);
  set.Text(out.sCode, s.sCode);
  set(out.dStatValue, s.dStatValue);
  set(out.iCount, s.iCount);
  set(out.dTotalMarketValue, s.dTotalMarketValue);
  set(out.dCirculateValue, s.dCirculateValue);
  if (info.iDataKind == 2) {
    set(out.iStat, s.iStat);
    set(out.dStatTail, s.dStatTail);
  }
}

template <typename Store>
void MergePeriodStat(const structs::StockHqItem& item, const QuoteMergeInfo& info, structs::HStockHq& hq,
                     const Store& set) {
  structs::HqFlowBlock* slot = nullptr;
  if (CMarket::FillsCurrentFlow(info)) {
    slot = &hq.mfFlow;
  } else {
    const int period = CMarket::MergedFlowPeriod(info);
    if (period < 0) return;
    slot = &hq.mfPeriods[period];
  }
  // The slot is filled aside and stored whole: its unchanged words stay as they are.
  structs::HqFlowBlock next = *slot;
  CMarket::FillMFlowSlotEx(item.mflow, CMarket::FlowStamp::kTime, next);
  if (slot == &hq.mfFlow) set(hq.dExtAmount, item.dExtAmount);
  // A snapshot's base price carries no value.
  if (info.iQuoteType != QuoteMergeInfo::kSnapshotQuoteType) next.dRefPrice = item.mflow.dFlow[8];
  next.dPricePercent = next.dRefPrice == 0 ? 0 : (hq.dNowPrice - next.dRefPrice) * 100 / next.dRefPrice;
  set(*slot, next);
}

template <typename Store>
void MergeVolume(const structs::StockHqItem& item, const QuoteMergeInfo& info, structs::HStockHq& hq,
                 const Store& set) {
  const bool snapshot = info.iQuoteType == QuoteMergeInfo::kSnapshotQuoteType;
  double values[4];
  for (int i = 0; i < 4; ++i) {
    const double value = item.extra.dExtValue[i];
    // A snapshot's zero second and fourth values mean "not sent".
    values[i] = snapshot && (i == 1 || i == 3) && value == 0 ? hq.dExtValue[i] : value;
  }
  set(hq.dExtValue, values);
  set(hq.iExtValue, item.extra.iExtValue);
  set(hq.dExtDiff, values[2] - values[3]);
}

template <typename Store>
void MergeTrade(const structs::StockHqItem& item, structs::HStockHq& hq, const Store& set) {
  set(hq.dLiangBi, item.valuation.dLiangBi);
  set(hq.dRatioExt, item.valuation.dRatioExt);
  set(hq.lValue, item.valuation.lValue);
  set(hq.iLotSize, item.valuation.iLotSize);
}

}  // namespace quote_group_merges

// The groups of |groups| (QuoteGroupBits) of |item| into |hq|, with the item's kind, market and
// code.
template <typename Store>
void MergeQuoteGroups(uint32_t groups, const structs::StockHqItem& item, const QuoteMergeInfo& info,
                      structs::HStockHq& hq, const Store& set) {
  namespace m = quote_group_merges;
  set(hq.shtKind, item.shtKind);
  set(hq.shtMarket, item.shtMarket);
  set.Text(hq.sCode, item.sCode);
  if (groups & kQuotePriceGroup) m::MergePrice(item, info, hq, set);
  if (groups & kQuoteVolumeGroup) m::MergeVolume(item, info, hq, set);
  if (groups & kQuoteOrderBookGroup) m::MergeOrderBook(item, hq, set);
  if (groups & kQuoteTradeGroup) m::MergeTrade(item, hq, set);
  if (groups & kQuoteExtensionGroup) m::MergeExtension(item, info, hq, set);
  if (groups & kQuotePeriodStatGroup) m::MergePeriodStat(item, info, hq, set);
}

// Whether merging |groups| of |item| leaves |hq| of the shape it has (SameQuoteShape): the
// texts the merge writes already read the same and the order book keeps its lengths.
inline bool MergeKeepsQuoteShape(uint32_t groups, const structs::StockHqItem& item, const structs::HStockHq& hq) {
  if (item.sCode != hq.sCode) return false;
  if ((groups & kQuoteExtensionGroup) && item.stat.sCode != hq.hqExt.sCode) return false;
  if (!(groups & kQuoteOrderBookGroup)) return true;
  const structs::DepthBlock& d = item.depth;
  return d.vBuyp.size() == hq.depth.vBuyp.size() && d.vBuyv.size() == hq.depth.vBuyv.size() &&
         d.vSellp.size() == hq.depth.vSellp.size() && d.vSellv.size() == hq.depth.vSellv.size();
}

}  // namespace data_center
