/*
 * Joins the pages of a tick query into one answer and turns trade pushes into the same answer
 * form. CollectTickPages stores each page in TickPageCache and asks for the next one after a full
 * page; a short page, or an empty one that can be claimed, takes the collected records out and
 * hands them to HandleTickDataReply. That function and HandleTradePush share DecodeTrade, while
 * HandleTradeMultiPush reads its own record layout. The cache has no lock and relies on staying on
 * one thread; only the page requester is guarded by a mutex.
 */
#include "data_center/net/tick_answers.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/market_events.h"
#include "data_center/security_id.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/tick_records.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"
#include "platform/singletons/singleton_resets.h"

namespace data_center {
namespace net {

namespace {

// 16 bytes of reply head plus three words: 16 + 4 + 4 + 4 = 28.
constexpr size_t kPageHead = 28;         // reply head, a word not read, first index, count
constexpr size_t kMultiRecordLength = 52;

std::mutex g_requester_mutex;
TickPageRequester& Requester() {
  static TickPageRequester requester;
  return requester;
}

bool RequestPage(int32_t security, int32_t first, int32_t last) {
  TickPageRequester requester;
  {
    std::lock_guard<std::mutex> lock(g_requester_mutex);
    // The function is copied under the lock and called after it is released, so a requester may
    // itself call SetTickPageRequester without deadlock.
    requester = Requester();
  }
  if (requester) return requester(security, first, last);
  // The tick query puts no request id into its frames.
  return HqConnection::GetInstance()->builder().GetTickPage(security, first, last, 0);
}

void Deliver(const structs::GetTickData_ans& ans, const structs::GetTickData_req& req, int32_t code) {
  structs::ResultMsg result;
  result.code = code;
  result.nReqId = -1;
  DeliverAnswer<answers::TickData>(ans, req, result);
}

// One trade record from its time word on (44 bytes: time, serial, serial2, price, volume, 8
// bytes, direction or event type, event security), of the security `security`. False for a
// market event whose type the table does not know.
// 2^63: every double strictly inside (-2^63, 2^63) converts to int64_t.
constexpr double kInt64Bound = 9223372036854775808.0;

// Ordinary securities take their own code and the general wire scaling. For kMarketEventSecurity
// the event type picks a table row with the divisors, colour and texts, and the item is filed
// under the security named in the record.
bool DecodeTrade(int32_t security, const uint8_t* record, structs::TickItem* item) {
  BodyReader r(record, 44);
  int32_t time = 0, event_type = 0, event_security = 0;
  uint32_t price = 0;
  int64_t volume = 0;
  r.ReadInt32(&time);
  r.ReadInt32(&item->iSerial);
  r.ReadInt32(&item->iSerial2);
  r.ReadUint32(&price);
  r.ReadInt64(&volume);
  r.Skip(8);
  r.ReadInt32(&event_type);
  r.ReadInt32(&event_security);
  item->iTime = time;
  item->shtMinute = static_cast<int16_t>(WireTime(time).iMinute);
  item->shtFlag = static_cast<int16_t>(event_type);
  if (security != kMarketEventSecurity) {
    const structs::StkInfo stock = SecurityIDToStock(security);
    item->shtMarket = stock.market;
    item->sCode = stock.code;
    item->dPrice = WirePrice(price);
    item->lVolume = WireVolume(volume);
    return true;
  }
  const MarketEvent* event = FindMarketEvent(event_type);
  if (!event) return false;
  const structs::StkInfo stock = SecurityIDToStock(event_security);
  item->shtMarket = stock.market;
  item->sCode = stock.code;
  // The scaled volume is checked in floating point before the conversion: a value outside
  // int64_t has no conversion.
  const double scaled = static_cast<double>(volume) / event->volume_divisor * 100;
  // Written as a negated range test so that NaN, which fails both comparisons, is dropped too.
  if (!(scaled > -kInt64Bound && scaled < kInt64Bound)) {
    fw::log::LogWarning("DecodeTrade|event volume out of range, drop. type=%d, volume=%d", event_type, volume);
    return false;
  }
  // The price word was read as unsigned; the cast back to signed lets an event carry a negative
  // value.
  item->dPrice = static_cast<double>(static_cast<int32_t>(price)) / event->price_divisor;
  item->lVolume = static_cast<int64_t>(scaled);
  item->iColour = static_cast<int32_t>(event->colour);
  item->sName = event->name;
  item->sFormat = event->format;
  return true;
}

}  // namespace

// Passing an empty function brings back the default, the frame builder of the quote connection.
void SetTickPageRequester(TickPageRequester requester) {
  std::lock_guard<std::mutex> lock(g_requester_mutex);
  Requester() = std::move(requester);
}

TickPageCache& TickPageCache::Get() {
  static TickPageCache cache;
  return cache;
}

QRVL_SINGLETON_RESET("TickPageCache", platform::ResetLayer::kService,
                     [] { TickPageCache::Get().ClearForTesting(); });

void TickPageCache::Store(int32_t security, int32_t serial, const Record& record) {
  pages_[security][serial] = record;
}

// Erasing the entry matters as much as moving it: otherwise the next query for the same security
// would start with leftovers of this one.
TickPageCache::Records TickPageCache::Take(int32_t security) {
  auto it = pages_.find(security);
  if (it == pages_.end()) return Records();
  Records records = std::move(it->second);
  pages_.erase(it);
  return records;
}

size_t TickPageCache::Held(int32_t security) const {
  auto it = pages_.find(security);
  return it == pages_.end() ? 0 : it->second.size();
}

// At the limit of 256 the oldest entry makes room. New entries go to the back, so searches from
// the front meet the oldest request first.
void TickPageCache::ExpectPage(int32_t security, int32_t first) {
  if (expected_.size() >= kMaxExpected) expected_.pop_front();
  expected_.emplace_back(security, first);
}

// Finding no match is normal: the first page of a query was not announced through ExpectPage.
void TickPageCache::PageArrived(int32_t security, int32_t first) {
  for (auto it = expected_.begin(); it != expected_.end(); ++it) {
    if (it->first == security && it->second == first) {
      expected_.erase(it);
      return;
    }
  }
}

// Matching uses the start index alone, because an empty page holds no record to read a security
// from. With (A, 500) and (B, 500) outstanding, an empty page at 500 goes to A and the next one to
// B.
bool TickPageCache::ClaimEmptyPage(int32_t first, int32_t* security) {
  for (auto it = expected_.begin(); it != expected_.end(); ++it) {
    if (it->second == first) {
      *security = it->first;
      expected_.erase(it);
      return true;
    }
  }
  return false;
}

void TickPageCache::ClearForTesting() {
  pages_.clear();
  expected_.clear();
}

void CollectTickPages(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t first = 0, count = 0;
  // Offset 20 skips the 16-byte reply head and the one word that is not read.
  reader.Seek(20);
  reader.ReadInt32(&first);
  reader.ReadInt32(&count);
  if (!reader.ok()) {
    DropShortBody("CollectTickPages", reader.length(), kPageHead);
    return;
  }
  // As unsigned numbers, a negative count is above 500 as well, so one comparison covers both
  // ends.
  if (static_cast<uint32_t>(count) > static_cast<uint32_t>(kTickPageSize)) {
    fw::log::LogWarning("CollectTickPages|page count out of range, drop. count=%d",
                        static_cast<int64_t>(count));
    return;
  }
  if (!reader.FitsRecords(count, kTickRecordLength)) {
    DropShortBody("CollectTickPages", reader.length(),
                  kPageHead + static_cast<size_t>(count) * kTickRecordLength);
    return;
  }
  TickPageCache& cache = TickPageCache::Get();
  int32_t security = 0;
  if (count == 0) {
    // The page after a full one: it closes the day of the security that asked for it.
    if (!cache.ClaimEmptyPage(first, &security)) {
      // No outstanding request matches, so an empty answer goes out with code -10 and market -1,
      // and the cache is left as it is.
      Deliver(structs::GetTickData_ans(), [] {
        structs::GetTickData_req req;
        req.market = -1;
        return req;
      }(), -10);
      return;
    }
    HandleTickDataReply(cache.Take(security));
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    TickPageCache::Record record;
    reader.ReadBytes(record.data(), record.size());
    int32_t id = 0, serial = 0, direction = 0;
    // Offsets within a stored record: security at 0, the trade from its time word at 4, serial at
    // 8, direction at 36. memcpy is used because the byte array guarantees no alignment for an
    // int32.
    std::memcpy(&id, &record[0], 4);
    std::memcpy(&serial, &record[8], 4);
    std::memcpy(&direction, &record[36], 4);
    // The first record names the security under which the whole page is stored.
    if (i == 0) security = id;
    // A sell is 2 on the wire and -1 in the query's answer (the pushes keep 2).
    if (direction == 2) {
      const int32_t sell = -1;
      std::memcpy(&record[36], &sell, 4);
    }
    cache.Store(security, serial, record);
  }
  // The answered request is struck off before a new one is added; left in the list, it could later
  // claim an empty page meant for another security.
  cache.PageArrived(security, first);
  if (count == kTickPageSize) {
    // A full page at 0 leads to a request for 500 to 999. The sum is made in 64 bits so that the
    // range check below sees a true value, not a wrapped one.
    const int64_t next = static_cast<int64_t>(first) + kTickPageSize;
    if (next + kTickPageSize - 1 > INT32_MAX) return;
    // Noted before the request is sent, so the entry already exists whenever the reply is handled.
    cache.ExpectPage(security, static_cast<int32_t>(next));
    RequestPage(security, static_cast<int32_t>(next), static_cast<int32_t>(next + kTickPageSize - 1));
    return;
  }
  HandleTickDataReply(cache.Take(security));
}

void HandleTickDataReply(const TickPageCache::Records& records) {
  structs::GetTickData_ans ans;
  structs::GetTickData_req req;
  req.market = -1;
  ans.vTicks.resize(records.size());
  size_t i = 0;
  // The map iterates by ascending serial, so the ticks come out in order however the pages
  // arrived.
  for (const auto& entry : records) {
    const TickPageCache::Record& record = entry.second;
    int32_t id = 0;
    std::memcpy(&id, &record[0], 4);
    // The answer is delivered only after the loop, so one record that cannot be decoded means no
    // callback at all, not a partial day.
    if (!DecodeTrade(id, &record[4], &ans.vTicks[i++])) return;
    const structs::StkInfo stock = SecurityIDToStock(id);
    // Overwritten on each pass, so the last record names the request; with no records the market
    // stays -1.
    req.market = stock.market;
    req.code = stock.code;
  }
  ans.iCount = static_cast<int32_t>(ans.vTicks.size());
  req.shtFlag = 0;
  Deliver(ans, req, ans.vTicks.empty() ? -10 : 0);
}

namespace {

// Reads the security that heads a trade push and returns how many whole records of
// `record_length` follow it: 0 when the body is short (logged) or holds none.
size_t OpenTradePush(const char* handler, BodyReader& reader, size_t record_length, int32_t* security) {
  if (!reader.ReadInt32(security)) {
    DropShortBody(handler, reader.length(), 4);
    return 0;
  }
  // Whole-number division ignores a trailing partial record: 100 bytes left with 48-byte records
  // give 2.
  return reader.remaining() / record_length;
}

// Delivers the records of a trade push under the security that headed it, marked as a push.
void DeliverTradePush(structs::GetTickData_ans& ans, int32_t security) {
  ans.iCount = static_cast<int32_t>(ans.vTicks.size());
  structs::GetTickData_req req = RequestForSecurity<structs::GetTickData_req>(security);
  req.shtFlag = -1;
  Deliver(ans, req, 0);
}

}  // namespace

void HandleTradePush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t security = 0;
  const size_t count = OpenTradePush("HandleTradePush", reader, kTickRecordLength, &security);
  if (count == 0) return;
  structs::GetTickData_ans ans;
  ans.vTicks.resize(count);
  // The security stands once at the head of the push, so each record starts at its time word.
  // DecodeTrade uses a reader of its own, which leaves this cursor fixed as the base for every
  // step.
  for (size_t i = 0; i < count; ++i)
    if (!DecodeTrade(security, reader.cursor() + i * kTickRecordLength, &ans.vTicks[i])) return;
  DeliverTradePush(ans, security);
}

void HandleTradeMultiPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t security = 0;
  const size_t count = OpenTradePush("HandleTradeMultiPush", reader, kMultiRecordLength, &security);
  if (count == 0) return;
  structs::GetTickData_ans ans;
  ans.vTicks.resize(count);
  // Each pass must consume exactly kMultiRecordLength bytes: five 4-byte words, two of 8 bytes,
  // one of 2 and the 14 skipped make 52. Any other sum would shift all later records.
  for (structs::TickItem& item : ans.vTicks) {
    int32_t id = 0, time = 0;
    uint32_t price = 0;
    int64_t volume = 0, amount = 0;
    int16_t direction = 0;
    reader.ReadInt32(&id);
    reader.ReadInt32(&time);
    reader.ReadInt32(&item.iSerial);
    reader.ReadInt32(&item.iSerial2);
    reader.ReadUint32(&price);
    reader.ReadInt64(&volume);
    reader.ReadInt64(&amount);
    reader.ReadInt16(&direction);
    reader.Skip(14);
    // Each record names its own security here; the one heading the push only goes into the
    // request.
    const structs::StkInfo stock = SecurityIDToStock(id);
    item.shtMarket = stock.market;
    item.sCode = stock.code;
    item.iTime = time;
    item.shtMinute = static_cast<int16_t>(WireTime(time).iMinute);
    item.dPrice = WirePrice(price);
    item.lVolume = volume;
    item.dAmount = WireAmount(amount);
    item.shtFlag = direction;
  }
  DeliverTradePush(ans, security);
}

}  // namespace net
}  // namespace data_center
