#include "tlv/cache_file_bodies.h"

#include "tlv/tlv_exceptions.h"
#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"

namespace netfw {

namespace {

constexpr uint8_t kBodyTag = 1;

// A body is written into the buffer that the previous body on this thread left behind and then
// swapped into place, so writing a file again neither grows a buffer step by step nor copies
// the finished body. Buffers above the cap are not kept around.
constexpr size_t kSpareBufferCap = size_t{8} << 20;

std::vector<uint8_t>& SpareBuffer() {
  thread_local std::vector<uint8_t> spare;
  return spare;
}

void Publish(TlvOutStream& out, std::vector<uint8_t>* body) {
  std::vector<uint8_t> bytes = out.TakeBytes();
  body->swap(bytes);
  if (bytes.capacity() <= kSpareBufferCap) SpareBuffer() = std::move(bytes);
}

template <typename Record>
TlvResult EncodeListBody(const std::vector<Record>& records, std::vector<uint8_t>* body) {
  try {
    TlvOutStream out(std::move(SpareBuffer()));
    out.PushPrecision(kTlvNoPrecision);  // the top-level record carries no precision of its own
    if (!records.empty()) out.WriteStructList(records, kBodyTag);
    out.PopPrecision();
    Publish(out, body);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

// Lists decode into the array that the caller's previous list on this thread left behind, so
// reading a file again does not map and fault in a fresh array of records. Arrays above the cap
// are not kept around.
template <typename Record>
std::vector<Record>& SpareRecords() {
  thread_local std::vector<Record> spare;
  return spare;
}

// Records whose readFrom sets every one of their fields, so that an element left over from an
// earlier list reads exactly like a fresh one. Their spare arrays keep their elements too: reading
// a file again then neither builds nor destroys a record and its strings per element. Records
// that keep a field the stream leaves out (a nested list, say) start from empty elements.
template <typename Record>
constexpr bool kReadSetsEveryField = false;
template <>
constexpr bool kReadSetsEveryField<CWData> = true;
template <>
constexpr bool kReadSetsEveryField<BaseInfoData> = true;

template <typename Record>
TlvResult DecodeListBody(const uint8_t* data, size_t size, std::vector<Record>* records) {
  if (size > UINT32_MAX) return TlvResult::Fail("tlv input too large");
  try {
    TlvInStream in(data, static_cast<uint32_t>(size));
    std::vector<Record> decoded = std::move(SpareRecords<Record>());
    in.PushPrecision(-1);
    const bool present = in.ReadStructList(decoded, kBodyTag, false);
    in.PopPrecision();
    if (!present) decoded.clear();
    records->swap(decoded);
    if (!kReadSetsEveryField<Record>) decoded.clear();
    if (decoded.capacity() * sizeof(Record) <= kSpareBufferCap) SpareRecords<Record>() = std::move(decoded);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

}  // namespace

TlvResult EncodeCodeTableBody(const RegCodesData& table, std::vector<uint8_t>* body) {
  try {
    TlvOutStream out(std::move(SpareBuffer()));
    out.PushPrecision(table.precision);
    out.WriteStruct(table, kBodyTag);
    out.PopPrecision();
    Publish(out, body);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

TlvResult DecodeCodeTableBody(const uint8_t* data, size_t size, RegCodesData* table) {
  if (size > UINT32_MAX) return TlvResult::Fail("tlv input too large");
  try {
    TlvInStream in(data, static_cast<uint32_t>(size));
    RegCodesData decoded;
    in.PushPrecision(-1);
    in.ReadStruct(decoded, kBodyTag, false);
    in.PopPrecision();
    *table = std::move(decoded);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

TlvResult EncodeCWDataBody(const std::vector<CWData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeCWDataBody(const uint8_t* data, size_t size, std::vector<CWData>* records) {
  return DecodeListBody(data, size, records);
}
TlvResult EncodeBaseInfoBody(const std::vector<BaseInfoData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeBaseInfoBody(const uint8_t* data, size_t size, std::vector<BaseInfoData>* records) {
  return DecodeListBody(data, size, records);
}
TlvResult EncodeQXDataBody(const std::vector<QXData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeQXDataBody(const uint8_t* data, size_t size, std::vector<QXData>* records) {
  return DecodeListBody(data, size, records);
}
TlvResult EncodeVerDataBody(const std::vector<VerData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeVerDataBody(const uint8_t* data, size_t size, std::vector<VerData>* records) {
  return DecodeListBody(data, size, records);
}
TlvResult EncodeMFlowBody(const std::vector<MFlowData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeMFlowBody(const uint8_t* data, size_t size, std::vector<MFlowData>* records) {
  return DecodeListBody(data, size, records);
}
TlvResult EncodeHisMFlowBody(const std::vector<HisMFlowData>& records, std::vector<uint8_t>* body) {
  return EncodeListBody(records, body);
}
TlvResult DecodeHisMFlowBody(const uint8_t* data, size_t size, std::vector<HisMFlowData>* records) {
  return DecodeListBody(data, size, records);
}

}  // namespace netfw
