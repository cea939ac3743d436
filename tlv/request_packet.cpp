/*
 * Turns a request envelope into bytes and back. The encode and decode functions set up a stream,
 * let the packet write or read itself field by field, and turn a TlvException into a failed result
 * carrying its message. Zero numbers and empty strings, bodies and maps are not written.
 */
#include "tlv/request_packet.h"

#include <cstdint>

#include "tlv/tlv_exceptions.h"

namespace netfw {

void RequestPacket::readFrom(TlvInStream& in) {
  shtValue1 = 0;
  cValue2 = 0;
  iValue3 = iValue4 = iValue5 = 0;
  timeout = 0;
  serverName.clear();
  funcName.clear();
  sValue10.clear();
  in.ReadShort(shtValue1, 1, false);
  in.ReadChar(cValue2, 2, false);
  in.ReadInt32(iValue3, 3, false);
  in.ReadInt32(iValue4, 4, false);
  in.ReadInt32(iValue5, 5, false);
  in.ReadString(serverName, 6, false);
  in.ReadString(funcName, 7, false);
  in.ReadBytes(body, 8, false);
  in.ReadInt32(timeout, 9, false);
  in.ReadString(sValue10, 10, false);
  in.ReadStringMap(mValue11, 11, false);
  in.ReadStringMap(mValue12, 12, false);
}

void RequestPacket::writeTo(TlvOutStream& out) const {
  if (shtValue1 != 0) out.WriteShort(shtValue1, 1);
  if (cValue2 != 0) out.WriteChar(cValue2, 2);
  if (iValue3 != 0) out.WriteInt32(iValue3, 3);
  if (iValue4 != 0) out.WriteInt32(iValue4, 4);
  if (iValue5 != 0) out.WriteInt32(iValue5, 5);
  if (!serverName.empty()) out.WriteString(serverName, 6);
  if (!funcName.empty()) out.WriteString(funcName, 7);
  if (!body.empty()) out.WriteBytes(body, 8);
  if (timeout != 0) out.WriteInt32(timeout, 9);
  if (!sValue10.empty()) out.WriteString(sValue10, 10);
  if (!mValue11.empty()) out.WriteStringMap(mValue11, 11);
  if (!mValue12.empty()) out.WriteStringMap(mValue12, 12);
}

TlvResult EncodeRequestPacket(const RequestPacket& packet, std::vector<uint8_t>* bytes) {
  try {
    TlvOutStream out;
    // Throws before the assignment below is reached, so on failure the caller's bytes stay as they
    // were.
    packet.writeTo(out);
    *bytes = out.GetBytes();
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

TlvResult DecodeRequestPacket(const uint8_t* data, size_t size, RequestPacket* packet) {
  // Must come before the cast: with a 64-bit size_t, a size of 4294967297 would be cut down to 1.
  if (size > UINT32_MAX) return TlvResult::Fail("tlv input too large");
  try {
    TlvInStream in(data, static_cast<uint32_t>(size));
    // Fills the caller's packet in place, so a failure part of the way through leaves it already
    // changed.
    packet->readFrom(in);
    return TlvResult::Ok();
  } catch (const TlvException& e) {
    return TlvResult::Fail(e.what());
  }
}

}  // namespace netfw
