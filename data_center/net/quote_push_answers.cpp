/*
 * Decodes pushed quotes into a per-security cache of the latest item and publishes from there. A
 * decoding handler checks the length, reads its raw fields, takes the cached item, overwrites only
 * the fields it knows and passes a copy on, so the copy also carries what other pushes filled
 * earlier. The store merges the copies, and only its merged result is delivered. The cache and the
 * one-element publish buffer are shared by the handlers without a lock, so they must run on one
 * thread. Market statistics leave this path before the cache is touched.
 */
#include "data_center/net/quote_push_answers.h"

#include "data_center/body_reader.h"
#include "data_center/market_store.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/market_statistics.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/security_id.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"
#include "data_center/trade_date.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"
#include "tlv/security_category.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace net {

namespace {

using structs::StockHqItem;

// The lengths end with the last field read: 92 + 16 = 108 for the further figures, 140 + 10 * 12 =
// 260 for the book. The bids end at 128, and the 12 bytes up to the asks are unread.
constexpr size_t kSnapshotLength = 52;
constexpr size_t kExtLength = 108;
constexpr size_t kDepthLength = 260;
constexpr size_t kBidsOffset = 8;
constexpr size_t kAsksOffset = 140;
constexpr size_t kLevels = 10;
constexpr int32_t kBreadthCounters = 1;

// The body of a push whose layout needs `need` bytes, or a failed reader after the warning.
bool OpenBody(const uint8_t* body, int32_t body_length, size_t need, const char* decoder, BodyReader* reader) {
  *reader = BodyReader::ForBody(body, body_length);
  if (reader->length() >= need) return true;
  DropShortBody(decoder, reader->length(), need);
  return false;
}

// The cache entry of `security` with its header set.
StockHqItem* CachedItem(int32_t security, const structs::StkInfo& stock) {
  // The pointer belongs to the cache and holds only until a later Find evicts the entry, so use it
  // before looking up another security.
  StockHqItem* item = LatestItemCache::Get().Find(security);
  item->shtKind = 2;
  item->shtMarket = stock.market;
  item->sCode = stock.code;
  return item;
}

// Publishes a copy of one cached item; the one-element list keeps its storage between pushes.
void PublishOne(const StockHqItem& item) {
  // PublishStockHq gets a reference to this shared buffer, so a nested call would overwrite it
  // while it is in use.
  static std::vector<StockHqItem> one(1);
  one[0] = item;
  PublishStockHq(one, PushedQuoteResult());
}

void ReadLevels(BodyReader& reader, size_t offset, std::vector<double>& prices, std::vector<int64_t>& volumes) {
  prices.resize(kLevels);
  volumes.resize(kLevels);
  reader.Seek(offset);
  // A level is a 4-byte price followed by an 8-byte volume. All ten are stored whatever their
  // values, so the index remains the level's position.
  for (size_t i = 0; i < kLevels; ++i) {
    uint32_t price = 0;
    int64_t volume = 0;
    reader.ReadUint32(&price);
    reader.ReadInt64(&volume);
    prices[i] = WirePrice(price);
    volumes[i] = WireVolume(volume);
  }
}

}  // namespace

LatestItemCache& LatestItemCache::Get() {
  static LatestItemCache cache;
  return cache;
}

// A hit moves the security's list node to the front; splice keeps the stored iterator valid, so
// map and list stay linked without a search. A miss in a full cache evicts from the back before it
// inserts, which holds the size at kMaxSecurities.
StockHqItem* LatestItemCache::Find(int32_t security) {
  auto it = items_.find(security);
  if (it != items_.end()) {
    recency_.splice(recency_.begin(), recency_, it->second.recency);
    return &it->second.item;
  }
  if (items_.size() >= kMaxSecurities) {
    const int32_t oldest = recency_.back();
    // The old value is tested, so eviction 1 is logged and then eviction 10001; the logged count
    // already includes the current one.
    if (evicted_++ % 10000 == 0) {
      fw::log::LogWarning(
          "LatestItemCache::Find|cache full, least recently pushed security evicted. security=%d, evicted=%d, "
          "evictions=%d",
          security, oldest, static_cast<int64_t>(evicted_));
    }
    // Map and list must lose the same security together, or the stored iterators and the size
    // would no longer match.
    items_.erase(oldest);
    recency_.pop_back();
  }
  recency_.push_front(security);
  Entry& entry = items_[security];
  entry.recency = recency_.begin();
  return &entry.item;
}

structs::ResultMsg PushedQuoteResult() {
  structs::ResultMsg result;
  result.nReqId = -1;
  result.iVersion = 100;
  return result;
}

void PublishStockHq(const std::vector<StockHqItem>& items, const structs::ResultMsg& result) {
  MarketStore* store = InstalledMarketStore();
  // Without a store nothing is delivered, as the answer is built from the merged quotes and not
  // from the pushed items.
  if (!store || items.empty()) return;
  structs::QuoteMergeInfo info;
  info.sName = "stockHq";
  info.iQuoteType = result.iVersion;
  info.eStockHqData = 15;
  info.eStockDataEnv = 0;
  structs::RegStockHq_ans merged;
  store->UpdateStockHq(items, info, &merged);
  if (merged.empty()) return;
  DeliverAnswer<answers::StockHq>(merged, structs::RegStockHq_req(), result);
}

void HandlePriceSnapshotPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader(nullptr, 0);
  if (!OpenBody(body, body_length, kSnapshotLength, "HandlePriceSnapshotPush", &reader)) return;
  int32_t security = 0, time = 0;
  uint32_t prices[5] = {};
  int64_t volume = 0, amount = 0;
  reader.ReadInt32(&security);
  reader.ReadInt32(&time);
  for (uint32_t& p : prices) reader.ReadUint32(&p);
  reader.Skip(8);
  reader.ReadInt64(&volume);
  reader.ReadInt64(&amount);
  const structs::StkInfo stock = SecurityIDToStock(security);
  // Tested before the cache lookup, so a push for another market creates no entry and evicts none.
  if (stock.market != 1 && stock.market != 0 && stock.market != 3 && stock.market != 8) return;
  const uint32_t category = netfw::SecurityCategory(security, MarketBase(stock.market));

  StockHqItem* cached = CachedItem(security, stock);
  StockHqItem& item = *cached;
  structs::PriceBlock& p = item.price;
  p.dPreClose = WirePrice(prices[0]);
  p.dOpen = WirePrice(prices[1]);
  p.dHigh = WirePrice(prices[2]);
  p.dLow = WirePrice(prices[3]);
  p.dNowPrice = WirePrice(prices[4]);
  p.lVolume = WireVolume(volume);
  p.dAmount = WireAmount(amount);
  // An index trades no shares of its own: its average is its level. A stock's amount is
  // divided by the unscaled volume, which is how the server's figures line up.
  if (category == netfw::kCategoryIndex) item.depth.dAvgPrice = p.dNowPrice;
  else item.depth.dAvgPrice = volume > 0 ? p.dAmount / static_cast<double>(volume) : 0.0;
  item.depth.iDate = CurrentTradeDate();
  const WireTimeOfDay t = WireTime(time);
  item.depth.iTime = t.iTime;
  item.depth.iMinute = t.iMinute;
  PublishOne(item);
}

void HandleQuotePush101(int32_t, int32_t, const uint8_t*, int32_t) {}

void HandleQuoteExtPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader(nullptr, 0);
  if (!OpenBody(body, body_length, kExtLength, "HandleQuoteExtPush", &reader)) return;
  int32_t security = 0, liang_bi = 0, turnover = 0, ratio_ext = 0, pe = 0, price_ratio = 0;
  int64_t inside = 0, outside = 0, total_value = 0, circulating = 0;
  reader.ReadInt32(&security);
  // Seek takes offsets from the start of the body; the bytes between the fields read here are
  // ignored.
  reader.Seek(20);
  reader.ReadInt32(&liang_bi);
  reader.Seek(28);
  reader.ReadInt32(&turnover);
  reader.Seek(36);
  reader.ReadInt64(&inside);
  reader.ReadInt64(&outside);
  reader.Seek(56);
  reader.ReadInt32(&ratio_ext);
  reader.Seek(64);
  reader.ReadInt32(&pe);
  reader.ReadInt32(&price_ratio);
  reader.Seek(92);
  reader.ReadInt64(&total_value);
  reader.ReadInt64(&circulating);

  StockHqItem* cached = CachedItem(security, SecurityIDToStock(security));
  StockHqItem& item = *cached;
  item.valuation.dLiangBi = liang_bi * 0.01;
  item.depth.dTurnoverRate = WireSignedPrice(turnover) * 100;  // a percentage
  item.depth.lInside = WireVolume(inside);
  item.depth.lOutside = WireVolume(outside);
  item.valuation.dRatioExt = ratio_ext * 0.01;
  item.price.dPeRatio = WireSignedPrice(pe);
  item.price.dPriceRatio = WireSignedPrice(price_ratio);
  item.stat.dTotalMarketValue = WireAmount(total_value);
  item.stat.dCirculateValue = WireAmount(circulating);
  PublishOne(item);
}

void HandleDepthPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader(nullptr, 0);
  if (!OpenBody(body, body_length, kDepthLength, "HandleDepthPush", &reader)) return;
  int32_t security = 0;
  reader.ReadInt32(&security);
  StockHqItem* item = CachedItem(security, SecurityIDToStock(security));
  // The levels go straight into the cached vectors; the length was checked above, so they are not
  // left half filled.
  ReadLevels(reader, kBidsOffset, item->depth.vBuyp, item->depth.vBuyv);
  ReadLevels(reader, kAsksOffset, item->depth.vSellp, item->depth.vSellv);
  PublishOne(*item);
}

void HandleIndexBreadthPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  // Rounds down: 60 bytes give 60 / 28 = 2 records, and the last four bytes are ignored. A body
  // shorter than one record gets the warning below, an empty one does not.
  const size_t count = reader.length() / kBreadthRecordLength;
  if (count == 0) {
    if (reader.length() > 0) DropShortBody("HandleIndexBreadthPush", reader.length(), kBreadthRecordLength);
    return;
  }
  int32_t first = 0;
  reader.ReadInt32(&first);
  const structs::StkInfo first_stock = SecurityIDToStock(first);
  // The first record decides for the whole push; a statistics code in a later record does not
  // divert it.
  if (IsMarketStatisticsCode(first_stock.market, first_stock.code)) {
    PublishMarketStatistics(reader, count, first_stock.market, first_stock.code);
    return;
  }
  std::vector<StockHqItem> items;
  for (size_t i = 0; i < count; ++i) {
    int32_t security = 0, a = 0, b = 0, c = 0, type = 0;
    reader.Seek(i * kBreadthRecordLength);
    reader.ReadInt32(&security);
    reader.Skip(4);
    reader.ReadInt32(&a);
    reader.ReadInt32(&b);
    reader.ReadInt32(&c);
    reader.Skip(4);
    reader.ReadInt32(&type);
    // Skipped before the lookup, so other record types neither create a cache entry nor renew its
    // recency.
    if (type != kBreadthCounters) continue;
    // Each record's item carries its own record's security, so a push of several indices
    // labels none of them with the first one's code.
    StockHqItem* cached = CachedItem(security, SecurityIDToStock(security));
    StockHqItem& item = *cached;
    item.stat.iCount[3] = a;
    item.stat.iCount[4] = b;
    item.stat.iCount[1] = c;
    item.stat.iCount[0] = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) +
                                               static_cast<uint32_t>(c));
    // A copy is stored because a later lookup may evict the entry. Two counter records of one
    // security give two items.
    items.push_back(item);
  }
  PublishStockHq(items, PushedQuoteResult());
}

}  // namespace net
}  // namespace data_center
