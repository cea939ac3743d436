/*
 * Turns k-line reply bodies into bars keyed by date and minute and delivers them with the request
 * they answer. Each handler fixes the line type and time form, DecodeKLineReply checks the length
 * and walks the records, and DecodeKLineRecord converts one. For daily lines a full page triggers
 * the request for the next one, while DayRangeCache carries the highs and lows from call to call
 * until a short page closes the history.
 */
#include "data_center/net/kline_answers.h"

#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/hq_request.h"
#include "data_center/net/minute_answers.h"
#include "data_center/security_id.h"
#include "data_center/shared_registry.h"
#include "data_center/wire_values.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

namespace {

// Prices within this distance of zero count as missing, which avoids an exact floating-point
// comparison.
constexpr double kZeroPrice = 0.000001;

std::mutex g_requester_mutex;
KLinePageRequester& Requester() {
  static KLinePageRequester requester;
  return requester;
}

bool RequestNextPage(const structs::RegKLine_req& req, int32_t* reqId) {
  KLinePageRequester requester;
  {
    std::lock_guard<std::mutex> lock(g_requester_mutex);
    // The requester is copied under the lock and called after it is released, so it may take its
    // time or even call SetKLinePageRequester without deadlocking.
    requester = Requester();
  }
  if (requester) return requester(req, reqId);
  return HQ_RegKLine(req, reqId);
}

bool IsZero(double v) { return v >= -kZeroPrice && v <= kZeroPrice; }

}  // namespace

void SetKLinePageRequester(KLinePageRequester requester) {
  std::lock_guard<std::mutex> lock(g_requester_mutex);
  Requester() = std::move(requester);
}

std::map<int32_t, structs::KLineDayExtra>& DayRangeCache() {
  static std::map<int32_t, structs::KLineDayExtra> cache;
  return cache;
}

int KLinePeriodStartDate(int date, int kind) {
  // A date past year 9999 (or before year 0) has no period start: its year * 10000 would not
  // fit the result.
  if (kind >= 1 && kind <= 4 && (date < 0 || date > 99991231)) return 0;
  const int year = date / 10000;
  // Integer division peels off the day, then the year: 20240515 / 100 is 202405, and % 100 leaves
  // month 5.
  const int month = date / 100 % 100;
  switch (kind) {
    case 1: {
      std::tm day{};
      day.tm_year = year - 1900;
      day.tm_mon = month - 1;
      day.tm_mday = date % 100;
      // Built and broken down as UTC so that the local zone never moves the day.
      const std::time_t t = timegm(&day);
      // The time of day is zero here, so a midnight result can never equal -1 and the value can
      // only mean failure.
      if (t == static_cast<std::time_t>(-1)) return 0;
      std::tm utc{};
      if (!gmtime_r(&t, &utc)) return 0;
      // tm_wday counts from Sunday as 0, so Sunday goes back six days and Monday none. For
      // 20240501, a Wednesday (3), back is 2 and the result is 20240429, across the month
      // boundary.
      const int back = utc.tm_wday == 0 ? 6 : utc.tm_wday - 1;
      const std::time_t monday = t - static_cast<std::time_t>(back) * 86400;
      std::tm m{};
      if (!gmtime_r(&monday, &m)) return 0;
      return (m.tm_year + 1900) * 10000 + (m.tm_mon + 1) * 100 + m.tm_mday;
    }
    case 2:
      return year * 10000 + month * 100 + 1;
    case 3: {
      // Rounds the month down to the first of its quarter: 20240515 has month 5, so first is 4 and
      // the result is 20240401.
      const int first = month <= 3 ? 1 : month <= 6 ? 4 : month <= 9 ? 7 : 10;
      return year * 10000 + first * 100 + 1;
    }
    case 4:
      return year * 10000 + 101;
    default:
      return date;
  }
}

bool DecodeKLineRecord(const uint8_t* record, int eLineType, bool dayForm, structs::KLineBar* bar) {
  // Fields must be read in wire order: a 4-byte time, five 4-byte prices and two 8-byte totals, 40
  // bytes in all. The last four bytes of the record are not read.
  BodyReader r(record, kKLineRecordLength);
  int32_t time = 0;
  uint32_t pre = 0, open = 0, high = 0, low = 0, close = 0;
  int64_t volume = 0, amount = 0;
  r.ReadInt32(&time);
  r.ReadUint32(&pre);
  r.ReadUint32(&open);
  r.ReadUint32(&high);
  r.ReadUint32(&low);
  r.ReadUint32(&close);
  r.ReadInt64(&volume);
  r.ReadInt64(&amount);
  bar->shtReserved = 0;
  if (dayForm) {
    bar->iDate = time;
    bar->shtMinute = 0;
  } else {
    const WireStamp stamp = WireTimeStamp(time);
    bar->iDate = stamp.date;
    bar->shtMinute = static_cast<int16_t>(stamp.minute);
  }
  bar->dPreClose = WirePrice(pre);
  bar->dOpen = WirePrice(open);
  bar->dHigh = WirePrice(high);
  bar->dLow = WirePrice(low);
  bar->dClose = WirePrice(close);
  bar->dAmount = WireAmount(amount);
  bar->lVolume = WireVolume(volume);
  // All four start as the raw wire time. The reply decoder later relies on lTime, even for a bar
  // that is rejected below.
  bar->lPeriodDate = bar->lTime = bar->lTime2 = bar->lTime3 = static_cast<int64_t>(time);
  // Line types 7 to 10 map to period kinds 1 to 4, so type 9 asks for kind 3, the season start.
  // Other types keep the raw time as their period date.
  if (eLineType >= 7 && eLineType <= 10) {
    bar->lPeriodDate = KLinePeriodStartDate(time, eLineType - 6);
    if (bar->lPeriodDate == 0) {
      fw::log::LogWarning("[DecodeKLineRecord] date out of range, record dropped. date:%d,kind:%d", time,
                          eLineType);
      return false;
    }
  }
  bar->dHigh2 = bar->dHigh;
  bar->dLow2 = bar->dLow;
  return !(IsZero(bar->dOpen) || IsZero(bar->dHigh) || IsZero(bar->dLow));
}

void DecodeKLineReply(const uint8_t* body, int32_t body_length, int eLineType, bool dayForm) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t req_id = 0, security = 0, count = 0;
  reader.ReadInt32(&req_id);
  reader.Seek(16);
  reader.ReadInt32(&security);
  reader.ReadInt32(&count);
  reader.Seek(kKLineReplyHead);
  // A negative count is treated as an empty page, which also keeps the size arithmetic below from
  // wrapping.
  if (count < 0) count = 0;
  // A partial daily page would look like the last one and end the paging early.
  if (!reader.ok() || !reader.FitsRecords(count, kKLineRecordLength)) {
    DropShortBody("DecodeKLineReply", reader.length(),
                  kKLineReplyHead + static_cast<size_t>(count) * kKLineRecordLength);
    return;
  }
  const structs::StkInfo stock = SecurityIDToStock(security);
  const bool daily = eLineType == 0;

  structs::RegKLine_ans ans;
  structs::ResultMsg result;
  result.nReqId = req_id;
  int64_t next_date = 0;
  std::map<int32_t, structs::KLineDayRange> days;
  const uint8_t* records = reader.cursor();
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = records + static_cast<size_t>(i) * kKLineRecordLength;
    structs::KLineBar bar;
    const bool keep = DecodeKLineRecord(record, eLineType, dayForm, &bar);
    // The first record sets where the next page starts, whether or not its bar is kept. The date
    // gains four zero digits, 20240515 becoming 202405150000, which needs the 64-bit type.
    if (i == 0) next_date = bar.lTime * 10000;
    if (daily) days[static_cast<int32_t>(bar.lTime)] = {static_cast<int32_t>(bar.lTime), bar.dHigh, bar.dLow};
    // emplace keeps the first bar when two records share a date and minute.
    if (keep) ans.mapBars.emplace(structs::KLineBarKey(bar.iDate, bar.shtMinute), bar);
  }

  if (daily) {
    auto& cache = DayRangeCache();
    if (count > 0) {
      auto it = cache.find(security);
      if (it == cache.end()) {
        cache[security].mapDays = days;
      } else {
        // insert leaves days already gathered untouched, so where pages overlap the page that
        // arrived first wins.
        it->second.mapDays.insert(days.begin(), days.end());
      }
    }
    // A history of exactly 1,000 bars still asks once more; the empty reply then falls below the
    // page size and ends the paging.
    if (count >= kKLinePageSize) {
      structs::RegKLine_req next;
      next.market = stock.market;
      next.code = stock.code;
      next.eLineType = 0;
      next.lDate = next_date;
      next.iWantNum = -kKLinePageSize;
      next.ePushFlag = 1;
      next.bFlag = true;
      int32_t next_id = -1;
      if (!RequestNextPage(next, &next_id))
        fw::log::LogWarning("[DecodeKLineReply] next page refused, security:%d", security);
    } else {
      result.bLastPage = true;
      // Creates the entry when the history was empty, so the last page can still name its
      // security. The reference dies with the erase below, so it has to be handed over first.
      structs::KLineDayExtra& entry = cache[security];
      entry.shtMarket = stock.market;
      entry.sCode = stock.code;
      ans.dayExtra = entry;
      cache.erase(security);
    }
  }

  structs::RegKLine_req req;
  req.market = stock.market;
  req.code = stock.code;
  req.bFlag = false;
  std::vector<int32_t> ids;
  const int kind = result.iVersion;
  requst::RegKLineRequst::GetInstance().GetReqInfo(&req_id, &kind, &req, &ids);

  // Runs for every page that passed the length check, so listeners receive daily bars page by page
  // and the gathered day list only with the last one.
  DeliverAnswer<answers::RegKLine>(ans, req, result);
}

void HandleKLineDay(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 0, true); }
void HandleKLineWeek(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 7, true); }
void HandleKLineMonth(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 8, true); }
void HandleKLineSeason(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 9, true); }
void HandleKLineYear(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 10, true); }
void HandleKLineMin5(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 2, false); }
void HandleKLineMin15(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 3, false); }
void HandleKLineMin30(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 4, false); }
void HandleKLineMin60(const uint8_t* b, int32_t n) { DecodeKLineReply(b, n, 5, false); }

void HandleKLineMin1(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t sub_kind = 0;
  reader.Skip(4);
  reader.ReadInt32(&sub_kind);
  // The sub-kind follows the 4-byte request id. The other decoders get the untouched body from its
  // start, since this reader's position is not shared with them.
  if (sub_kind == 2) return HandleHisMinData(body, body_length);
  if (sub_kind == 3) return HandleHisMinBatchData(body, body_length);
  DecodeKLineReply(body, body_length, 1, false);
}

}  // namespace net
}  // namespace data_center
