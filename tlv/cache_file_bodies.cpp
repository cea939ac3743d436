#include "tlv/cache_file_bodies.h"

#include "tlv/tlv_exceptions.h"
#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"

namespace netfw {

namespace {

constexpr uint8_t kBodyTag = 1;

template <typename Record>
TlvResult EncodeListBody(const std::vector<Record>& records, std::vector<uint8_t>* body) {
  try {
    TlvOutStream out;
    out.PushPrecision(kTlvNoPrecision);  // the top-level record carries no precision of its own
    if (!records.empty()) out.WriteStructList(records, kBodyTag);
    out.PopPrecision();
    *body = out.GetBytes();
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

template <typename Record>
TlvResult DecodeListBody(const uint8_t* data, size_t size, std::vector<Record>* records) {
  if (size > UINT32_MAX) return TlvResult::Fail("tlv input too large");
  try {
    TlvInStream in(data, static_cast<uint32_t>(size));
    std::vector<Record> decoded;
    in.PushPrecision(-1);
    in.ReadStructList(decoded, kBodyTag, false);
    in.PopPrecision();
    *records = std::move(decoded);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

}  // namespace

TlvResult EncodeCodeTableBody(const RegCodesData& table, std::vector<uint8_t>* body) {
  try {
    TlvOutStream out;
    out.PushPrecision(table.precision);
    out.WriteStruct(table, kBodyTag);
    out.PopPrecision();
    *body = out.GetBytes();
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
