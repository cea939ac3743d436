/*
 * Decodes 44-byte minute records into chart points and delivers them as answers. A push is opened
 * by a helper that counts the whole records after the security id, a historical reply by one that
 * checks the stated count against the length. Both hand back a pointer into the body, so the body
 * must outlive the loop over it. The handlers then read one record at a time, scale its figures
 * and append points in record order. The request that goes with an answer is rebuilt from the
 * security id alone.
 */
#include "data_center/net/minute_answers.h"

#include <cstdlib>
#include <vector>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/security_id.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/requests.h"
#include "data_center/trade_date.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

namespace {

// The security id sits at 16 and the count at 20; the four bytes before the records are skipped.
constexpr size_t kHisHead = 28;
constexpr int32_t kPairMarket = 9;
constexpr const char* kPairCode = "888004";

struct MinuteRecord {
  int32_t time = 0;
  uint32_t pre = 0, open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0, amount = 0;
};

// Reads 40 of the 44 bytes and leaves the last four alone. The caller must pass a pointer to a
// whole record.
MinuteRecord ReadRecord(const uint8_t* p) {
  BodyReader r(p, kMinuteRecordLength);
  MinuteRecord m;
  r.ReadInt32(&m.time);
  r.ReadUint32(&m.pre);
  r.ReadUint32(&m.open);
  r.ReadUint32(&m.high);
  r.ReadUint32(&m.low);
  r.ReadUint32(&m.close);
  r.ReadInt64(&m.volume);
  r.ReadInt64(&m.amount);
  return m;
}

// The close also serves as the average. The volume is stored as read, whereas the bar built from
// the same record goes through WireVolume.
structs::MinItem Point(int16_t minute, const MinuteRecord& m) {
  structs::MinItem item;
  item.shtMinute = minute;
  item.dPrice = item.dAvgPrice = WirePrice(m.close);
  item.lVolume = m.volume;
  item.dAmount = WireAmount(m.amount);
  return item;
}

structs::MinItem OpeningPoint(const MinuteRecord& m) {
  structs::MinItem item;
  item.dPrice = item.dAvgPrice = WirePrice(m.open);
  return item;
}

structs::ResultMsg ResultFor(const std::string& code) {
  structs::ResultMsg result;
  // atoi drops leading zeros, so "000001" gives 1; a code that does not start with a number gives
  // 0.
  result.nReqId = std::atoi(code.c_str());
  return result;
}

// The head of a command-300 reply; false (with the warning line) when the length does not
// cover the stated records. A negative count reads as none.
struct HisBody {
  int32_t security = 0;
  int32_t count = 0;
  const uint8_t* records = nullptr;
};

bool ReadHisHead(const char* decoder, const uint8_t* body, int32_t body_length, HisBody* his) {
  if (!body) return false;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  reader.Seek(16);
  reader.ReadInt32(&his->security);
  reader.ReadInt32(&his->count);
  reader.Seek(kHisHead);
  // Must come before the length check and its warning: a negative count cast to size_t would
  // become a huge size.
  if (his->count < 0) his->count = 0;
  if (!reader.ok() || !reader.FitsRecords(his->count, kMinuteRecordLength)) {
    DropShortBody(decoder, reader.length(), kHisHead + static_cast<size_t>(his->count) * kMinuteRecordLength);
    return false;
  }
  his->records = reader.cursor();
  return true;
}

// The head of a minute push (120, 123): the security id, then records counted as the
// server counts them (the whole body over the record size); only the whole records after the
// id are read. False when there is nothing to read.
struct MinutePushBody {
  int32_t security = 0;
  size_t count = 0;  // as the sender counts them, for the log line
  size_t whole = 0;  // min(count, the whole records present)
  const uint8_t* records = nullptr;
};

bool OpenMinutePush(const uint8_t* body, int32_t body_length, MinutePushBody* push) {
  if (!body) return false;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  if (!reader.ReadInt32(&push->security)) return false;
  push->count = reader.length() / kMinuteRecordLength;
  // The records start after the security id, so the last counted one may not be whole.
  const size_t present = reader.remaining() / kMinuteRecordLength;
  // An 88-byte body counts 88 / 44 = 2 records, but only 84 bytes follow the id, so whole becomes
  // 1.
  push->whole = push->count < present ? push->count : present;
  push->records = reader.cursor();
  return push->count != 0;
}

}  // namespace

// Index 0 gives 570 (09:30), 119 gives 689 (11:29), 120 jumps the midday break to 780 (13:00), and
// 779 gives 1439 (23:59), the last index accepted.
int16_t MinuteOfIndex(int32_t index) {
  // Compared before the addition: an index near the top of int32 must not overflow it.
  if (index < 0 || index >= kMinutesPerDay - 660) return -1;
  return static_cast<int16_t>(index < 120 ? 570 + index : 660 + index);
}

namespace {

void DropBadMinuteIndex(const char* decoder, int32_t security, int32_t index) {
  fw::log::LogWarning("[%s] minute index out of range, record dropped. SecurityID:%d,index:%d", decoder,
                      security, index);
}

}  // namespace

void HandleMinDataPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  MinutePushBody push;
  if (!OpenMinutePush(body, body_length, &push)) return;
  const int32_t security = push.security;
  const size_t count = push.count;
  const size_t n = push.whole;
  const uint8_t* records = push.records;
  const structs::StkInfo stock = SecurityIDToStock(security);
  fw::log::LogInfo("[QUOTE_TYPE_KLINE_MIN]SecurityID:%d,Count:%d", security, static_cast<int>(count));
  structs::GetMinData_ans ans;
  // The pair line has its own record layout: an index, a marker and two pairs of security id and
  // value, 24 bytes in all. Only the first security's market is kept.
  if (stock.market == kPairMarket && stock.code == kPairCode) {
    for (size_t i = 0; i < n; ++i) {
      BodyReader r(records + i * kMinuteRecordLength, kMinuteRecordLength);
      int32_t index = 0, first = 0, value = 0, second = 0, value2 = 0;
      uint32_t valid = 0;
      r.ReadInt32(&index);
      r.ReadUint32(&valid);
      // A zero marker ends the line, while a bad index further down drops only its own record.
      if (valid == 0) break;
      r.ReadInt32(&first);
      r.ReadInt32(&value);
      r.ReadInt32(&second);
      r.ReadInt32(&value2);
      const int16_t minute = MinuteOfIndex(index);
      if (minute < 0) {
        DropBadMinuteIndex("HandleMinDataPush", security, index);
        continue;
      }
      const structs::StkInfo a = SecurityIDToStock(first);
      structs::MinPairItem pair;
      pair.shtMinute = minute;
      pair.iMarket = a.market;
      pair.sCode = a.code;
      pair.dValue = WireSignedPrice(value);
      pair.sCode2 = SecurityIDToStock(second).code;
      pair.dValue2 = WireSignedPrice(value2);
      ans.vPairs.push_back(pair);
    }
  } else {
    // Read once before the loop, so that the bars of one push share the same date.
    const int32_t trade_date = CurrentTradeDate();
    for (size_t i = 0; i < n; ++i) {
      const MinuteRecord m = ReadRecord(records + i * kMinuteRecordLength);
      if (m.close == 0) break;  // minutes not yet traded
      const int16_t minute = MinuteOfIndex(m.time);
      if (minute < 0) {
        DropBadMinuteIndex("HandleMinDataPush", security, m.time);
        continue;
      }
      // Index 0 yields two points, the opening price and then the minute's close, so vItems can be
      // longer than the number of records used. Without a record of index 0 the previous close
      // stays at its default.
      if (m.time == 0) {
        ans.dPreClose = WirePrice(m.pre);
        ans.vItems.push_back(OpeningPoint(m));
      }
      ans.vItems.push_back(Point(minute, m));
      structs::KLineBar bar;
      bar.iDate = trade_date;
      bar.shtMinute = minute;
      bar.dPreClose = WirePrice(m.pre);
      bar.dOpen = WirePrice(m.open);
      bar.dHigh = WirePrice(m.high);
      bar.dLow = WirePrice(m.low);
      bar.dClose = WirePrice(m.close);
      bar.dAmount = WireAmount(m.amount);
      bar.lVolume = WireVolume(m.volume);
      // These four keep the raw minute index, not a date or a clock time.
      bar.lPeriodDate = bar.lTime = bar.lTime2 = bar.lTime3 = static_cast<int64_t>(m.time);
      bar.dHigh2 = bar.dHigh;
      bar.dLow2 = bar.dLow;
      ans.mapBars.emplace(structs::KLineBarKey(trade_date, minute), bar);
    }
  }
  const auto req = RequestForSecurity<structs::GetMinData_req>(security);
  DeliverAnswer<answers::RtMinData>(ans, req, ResultFor(stock.code));
}

void HandleHqSnapPush(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  MinutePushBody push;
  if (!OpenMinutePush(body, body_length, &push)) return;
  const int32_t security = push.security;
  const size_t n = push.whole;
  const uint8_t* records = push.records;
  structs::GetStockHqSnap_ans ans;
  for (size_t i = 0; i < n; ++i) {
    const MinuteRecord m = ReadRecord(records + i * kMinuteRecordLength);
    if (m.close == 0) continue;
    structs::StockHqSnapItem item;
    // The position in the push gives the minute, not the record's time field, so a skipped record
    // must still advance i. Record 10 is minute 565, and its iTime is 9 * 10000 + 25 * 100 =
    // 92500.
    const int minute = 555 + static_cast<int>(i);  // 09:15 onwards
    item.shtMinute = static_cast<int16_t>(minute);
    item.dPrice = WirePrice(m.close);
    item.lVolume = WireVolume(m.volume);
    item.iTime = (minute / 60) * 10000 + (minute % 60) * 100;
    ans.vItems.push_back(item);
  }
  const auto req = RequestForSecurity<structs::GetStockHqSnap_req>(security);
  DeliverAnswer<answers::StockHqSnap>(ans, req, ResultFor(req.code));
}

void HandleHisMinBatchData(const uint8_t* body, int32_t body_length) {
  HisBody his;
  if (!ReadHisHead("HandleHisMinBatchData", body, body_length, &his)) return;
  structs::GetHisMinBatchData_ans ans;
  for (int32_t i = 0; i < his.count; ++i) {
    const MinuteRecord m = ReadRecord(his.records + static_cast<size_t>(i) * kMinuteRecordLength);
    const WireStamp stamp = WireTimeStamp(m.time);
    // The first record of a date opens its list with an extra point at the open price. Later
    // records of that date are appended to the same list, even when dates alternate.
    auto items = ans.mapItems.find(stamp.date);
    if (items == ans.mapItems.end()) {
      items = ans.mapItems.emplace(stamp.date, std::vector<structs::MinItem>()).first;
      items->second.push_back(OpeningPoint(m));
    }
    // emplace keeps a value that is already there, so the first record of a date sets its previous
    // close.
    ans.mapPreClose.emplace(stamp.date, WirePrice(m.pre));
    items->second.push_back(Point(static_cast<int16_t>(stamp.minute), m));
  }
  const auto req = RequestForSecurity<structs::GetHisMinBatchData_req>(his.security);
  DeliverAnswer<answers::HisMinBatch>(ans, req, ResultFor(req.code));
}

void HandleHisMinData(const uint8_t* body, int32_t body_length) {
  HisBody his;
  if (!ReadHisHead("HandleHisMinData", body, body_length, &his)) return;
  structs::GetHisMinData_ans ans;
  for (int32_t i = 0; i < his.count; ++i) {
    const MinuteRecord m = ReadRecord(his.records + static_cast<size_t>(i) * kMinuteRecordLength);
    // One previous close serves the whole reply, and the date in the time stamp is not used: the
    // records are taken as one day. No opening point is added here.
    if (i == 0) ans.dPreClose = WirePrice(m.pre);
    ans.vItems.push_back(Point(static_cast<int16_t>(WireTimeStamp(m.time).minute), m));
  }
  const auto req = RequestForSecurity<structs::GetHisMinData_req>(his.security);
  structs::ResultMsg result = ResultFor(req.code);
  result.iVersion = 100;
  DeliverAnswer<answers::HisRtMinute>(ans, req, result);
  fw::log::LogInfo("[datacenter::processor::HisMinData] succ,server ans nReqId:%d", result.nReqId);
}

}  // namespace net
}  // namespace data_center
