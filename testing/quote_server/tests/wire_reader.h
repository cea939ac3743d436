#pragma once
// Test-side reading of server frames: the head and trailer checks, field reads at literal
// offsets, and inflating zlib payloads. Written apart from the builders so that a builder that
// puts a field at the wrong offset fails against the offsets written in the tests.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "src/netfw/socket/frame_format.h"

namespace qrvl_testing::quote::test {

struct WireFrame {
  bool ok = false;  // flag -1, body length matches, trailer matches
  int32_t type = 0;
  std::string body;  // without trailer

  int32_t I32(size_t at) const {
    (void)body.at(at + 3);  // a read past the body throws and fails the test
    return netfw::frame::GetInt32Le(&body[at]);
  }
  uint32_t U32(size_t at) const { return static_cast<uint32_t>(I32(at)); }
  int16_t I16(size_t at) const {
    return static_cast<int16_t>(static_cast<uint8_t>(body.at(at)) |
                                (static_cast<uint8_t>(body.at(at + 1)) << 8));
  }
  int64_t I64(size_t at) const {
    return static_cast<int64_t>(static_cast<uint64_t>(U32(at)) |
                                (static_cast<uint64_t>(U32(at + 4)) << 32));
  }
};

inline WireFrame ReadWireFrame(const std::string& bytes) {
  WireFrame f;
  if (bytes.size() < 16) return f;
  const int32_t length = netfw::frame::GetInt32Le(&bytes[8]);
  f.type = netfw::frame::GetInt32Le(&bytes[4]);
  if (netfw::frame::GetInt32Le(&bytes[0]) != -1 || length < 4 ||
      bytes.size() != 12 + static_cast<size_t>(length)) {
    return f;
  }
  const uint32_t trailer = static_cast<uint32_t>(netfw::frame::GetInt32Le(&bytes[bytes.size() - 4]));
  f.ok = (trailer ^ netfw::frame::kFrameTrailerMask) == static_cast<uint32_t>(length);
  f.body = bytes.substr(12, bytes.size() - 16);
  return f;
}

inline std::string Inflate(const std::string& packed, size_t capacity = 4 * 1024 * 1024) {
  std::string out(capacity, '\0');
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(&out[0]), &size,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK) {
    return std::string();
  }
  out.resize(size);
  return out;
}

}  // namespace qrvl_testing::quote::test
