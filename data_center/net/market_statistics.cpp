/*
 * Turns a push of breadth records for one virtual market code into a single quote record and
 * delivers it. The code picks one of three apply functions before the loop, and that function then
 * sorts the records by type into the counters, the further figures or the signed list. The result
 * does not pass through the store, so nothing from earlier pushes is merged into it.
 */
#include "data_center/net/market_statistics.h"

#include "data_center/net/answer_delivery.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/requests.h"

namespace data_center {
namespace net {

namespace {

constexpr int16_t kStatisticsMarket = 9;

struct Record {
  int32_t a = 0, b = 0, c = 0, sign = 0, type = 0;
};

// Adds as unsigned, so that an overflow on received values wraps instead of being undefined.
int32_t Sum(const Record& r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r.a) + static_cast<uint32_t>(r.b) + static_cast<uint32_t>(r.c));
}

// The counters of "888002": rising, falling and flat members and the further figures.
void ApplyCounters(const Record& r, structs::HStockHqExt& ext) {
  switch (r.type) {
    case 1:
      ext.iCount[3] = r.a;
      ext.iCount[4] = r.b;
      ext.iCount[1] = r.c;
      ext.iCount[0] = Sum(r);
      break;
    case 3:
      ext.iCount[2] = r.a;
      ext.iExtStat[0] = r.b;
      break;
    case 4:
    case 5:
    case 6: {
      // Types 4, 5 and 6 take the slot pairs 1-2, 3-4 and 5-6; type 5 gives 1 + 1 * 2 = 3.
      const int slot = 1 + (r.type - 4) * 2;
      ext.iExtStat[slot] = r.a;
      ext.iExtStat[slot + 1] = r.b;
      break;
    }
    default:
      break;
  }
}

void ApplyTotals(const Record& r, structs::HStockHqExt& ext) {
  if (r.type == 7) {
    ext.iExtStat[7] = r.a;
    ext.iExtStat[8] = r.b;
    ext.iCount[0] = Sum(r);
  } else if (r.type == 8) {
    ext.iExtStat[9] = r.a;
    ext.iExtStat[10] = r.b;
  }
}

// A positive sign carries A, a negative one B, zero C.
void ApplySigned(const Record& r, structs::HStockHqExt& ext) {
  if (r.type != 2) return;
  const int32_t value = r.sign > 0 ? r.a : (r.sign < 0 ? r.b : r.c);
  ext.vSignedStat.push_back({value, r.sign});
}

}  // namespace

bool IsMarketStatisticsCode(int16_t market, const std::string& code) {
  return market == kStatisticsMarket && (code == "888002" || code == "888003" || code == "888201" ||
                                         code == "888202" || code == "888203");
}

void PublishMarketStatistics(BodyReader& reader, size_t count, int16_t market, const std::string& code) {
  structs::HStockHq hq;
  hq.shtKind = 2;
  hq.shtMarket = market;
  hq.sCode = code;
  void (*apply)(const Record&, structs::HStockHqExt&) =
      code == "888002" ? &ApplyCounters : (code == "888003" ? &ApplyTotals : &ApplySigned);
  for (size_t i = 0; i < count; ++i) {
    Record r;
    // Skips the security id and the four bytes after it; the five integers then fill bytes 8 to 27
    // of the record.
    reader.Seek(i * kBreadthRecordLength + 8);
    reader.ReadInt32(&r.a);
    reader.ReadInt32(&r.b);
    reader.ReadInt32(&r.c);
    reader.ReadInt32(&r.sign);
    reader.ReadInt32(&r.type);
    apply(r, hq.hqExt);
  }
  structs::RegStockHq_ans ans;
  ans.push_back(std::move(hq));
  DeliverAnswer<answers::StockHq>(ans, structs::RegStockHq_req(), PushedQuoteResult());
}

}  // namespace net
}  // namespace data_center
