#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tlv/tlv_in_stream.h"
#include "tlv/tlv_out_stream.h"
#include "tlv/tlv_result.h"
#include "tlv/tlv_wire.h"

namespace netfw {

// The envelope a request or reply travels in: a server name, the function called and the
// already-encoded request or reply as an opaque body. Its fields stand at the top level of the
// stream (no StructBegin around them) and all are optional; unlike the cache records it leaves
// the stream's precision alone.
struct RequestPacket {
  uint8_t precision = kTlvNoPrecision;
  int16_t shtValue1 = 0;
  int8_t cValue2 = 0;
  int32_t iValue3 = 0;
  int32_t iValue4 = 0;
  int32_t iValue5 = 0;
  std::string serverName;
  std::string funcName;
  std::vector<uint8_t> body;
  int32_t timeout = 0;
  std::string sValue10;
  std::map<std::string, std::string> mValue11;
  std::map<std::string, std::string> mValue12;

  void readFrom(TlvInStream& in);
  void writeTo(TlvOutStream& out) const;
  auto Fields() const {
    return std::tie(shtValue1, cValue2, iValue3, iValue4, iValue5, serverName, funcName, body, timeout, sValue10,
                    mValue11, mValue12);
  }
};

inline bool operator==(const RequestPacket& a, const RequestPacket& b) { return a.Fields() == b.Fields(); }

// The envelope's bytes; fails only for a string above the size limit.
TlvResult EncodeRequestPacket(const RequestPacket& packet, std::vector<uint8_t>* bytes);
// Reads an envelope into `packet` (whose body and maps are replaced only when present).
TlvResult DecodeRequestPacket(const uint8_t* data, size_t size, RequestPacket* packet);

}  // namespace netfw
