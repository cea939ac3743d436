/*
 * Turns two kinds of reply body into answers for the registered callbacks. Both decoders step over
 * a 16-byte head, read the fields in wire order and test the reader once after a run of reads, so
 * a short body is dropped before its values are used. The chip reply is first inflated into a
 * buffer of its own and decoded from there. Nothing is kept between calls.
 */
#include "data_center/net/chip_answers.h"

#include <memory>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/security_id.h"
#include "data_center/structs/chip_records.h"
#include "src/logmgr/fw_log.h"

namespace data_center {
namespace net {

namespace {

constexpr size_t kReplyHead = 16;
// Nine 4-byte fields, iDate to iCount.
constexpr size_t kChipHead = 36;
constexpr size_t kChipLevel = 12;
constexpr int32_t kNmxSecurity = 100000300;

}  // namespace

void DecodeChipReply(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  // The trailer bytes are not deflate data: only the body proper goes to the inflater.
  BodyReader reply = BodyReader::ForBody(body, body_length);
  if (reply.length() < kReplyHead) {
    DropShortBody("DecodeChipReply", reply.length(), kReplyHead);
    return;
  }
  // The inflated size is not known beforehand, so the room is ten times the body plus 1024: 11024
  // bytes for a body of 1000.
  const uint64_t capacity = static_cast<uint64_t>(body_length) * 10 + 1024;
  if (capacity > UINT32_MAX) return;
  auto inflated = std::make_unique<uint8_t[]>(capacity);
  uint32_t produced = static_cast<uint32_t>(capacity);
  if (InflateChipData(body + kReplyHead, static_cast<uint32_t>(reply.length() - kReplyHead),
                      inflated.get(), &produced) != 0) {
    return;
  }
  BodyReader reader(inflated.get(), produced);
  structs::GetChip_ans ans;
  reader.ReadInt32(&ans.iDate);
  reader.ReadUint32(&ans.uPressurePrice);
  reader.ReadUint32(&ans.uSupportPrice);
  reader.ReadInt32(&ans.iProfitRatio);
  reader.ReadUint32(&ans.uAvgCost);
  reader.ReadUint32(&ans.uBasePrice);
  reader.ReadInt32(&ans.iBreakdownProb);
  reader.ReadInt32(&ans.iBreakthroughProb);
  reader.ReadInt32(&ans.iCount);
  // Checked before the resize, so a count the data cannot hold never sizes an allocation.
  if (!reader.ok() || !reader.FitsRecords(ans.iCount, kChipLevel)) {
    // A negative count would turn huge as size_t; a count of 3 reports 36 + 3 x 12 = 72 bytes.
    const int64_t count = ans.iCount < 0 ? 0 : ans.iCount;
    DropShortBody("DecodeChipReply", produced, kChipHead + static_cast<size_t>(count) * kChipLevel);
    return;
  }
  ans.vecLevels.resize(static_cast<size_t>(ans.iCount));
  for (structs::ChipLevel& level : ans.vecLevels) {
    reader.ReadUint32(&level.uPrice);
    reader.ReadInt64(&level.lVolume);
  }
  DeliverAnswer<answers::GetChip>(ans, structs::GetChip_req(), structs::ResultMsg());
}

void DecodeNmxReply(const uint8_t* body, int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t id = 0, count = 0, value = 0;
  reader.Seek(kReplyHead);
  reader.ReadInt32(&id);
  reader.ReadInt32(&count);
  reader.ReadInt32(&value);
  if (!reader.ok()) {
    DropShortBody("DecodeNmxReply", reader.length(), kReplyHead + 12);
    return;
  }
  if (id != kNmxSecurity || count != 1) return;
  structs::GetMarketNMX_ans ans;
  // The cast cuts toward zero: 123456 gives 12.3456, then 12.
  ans.iNmx = static_cast<int32_t>(static_cast<double>(value) * 0.0001);
  DeliverAnswer<answers::Nmx>(ans, structs::GetMarketNMX_req(), structs::ResultMsg());
}

}  // namespace net
}  // namespace data_center
