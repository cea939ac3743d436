#pragma once
// Layout constants of the quote-server frame, shared by the framework's frame reader, the quote
// service's frame builder and the test servers. A frame is a 12-byte head (flag -1, message
// type, body length N; little-endian int32) and N body bytes whose last four are the trailer
// N ^ kFrameTrailerMask. The framework's own Send header is described here too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace netfw::frame {

constexpr size_t kHeadLength = 12;
constexpr int32_t kHeadFlag = -1;
constexpr size_t kTrailerLength = 4;
// The smallest body that can carry its trailer.
constexpr int32_t kMinBodyLength = 4;
// Combined by exclusive-or with the body length to form the trailer; the same value on both
// sides of the wire.
constexpr uint32_t kFrameTrailerMask = 0x5A3C96E1u;
// Default cap on a received body length; larger heads close the link instead of allocating.
constexpr uint32_t kDefaultMaxBodyLength = 32u * 1024u * 1024u;

inline void PutInt32Le(char* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>((v >> 8) & 0xFF);
  out[2] = static_cast<char>((v >> 16) & 0xFF);
  out[3] = static_cast<char>((v >> 24) & 0xFF);
}

inline void PutUint32Be(char* out, uint32_t v) {
  out[0] = static_cast<char>((v >> 24) & 0xFF);
  out[1] = static_cast<char>((v >> 16) & 0xFF);
  out[2] = static_cast<char>((v >> 8) & 0xFF);
  out[3] = static_cast<char>(v & 0xFF);
}

inline int32_t GetInt32Le(const char* in) {
  const auto* b = reinterpret_cast<const unsigned char*>(in);
  return static_cast<int32_t>(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
                              (uint32_t(b[3]) << 24));
}

inline uint32_t GetUint32Be(const char* in) {
  const auto* b = reinterpret_cast<const unsigned char*>(in);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

inline uint32_t TrailerFor(int32_t body_length) {
  return static_cast<uint32_t>(body_length) ^ kFrameTrailerMask;
}

// A whole frame with `contents` followed by its trailer (body length = contents + 4).
inline std::string BuildFrame(int32_t type, const std::string& contents) {
  const int32_t body_length = static_cast<int32_t>(contents.size() + kTrailerLength);
  std::string frame(kHeadLength + static_cast<size_t>(body_length), '\0');
  PutInt32Le(&frame[0], kHeadFlag);
  PutInt32Le(&frame[4], type);
  PutInt32Le(&frame[8], body_length);
  if (!contents.empty()) std::memcpy(&frame[kHeadLength], contents.data(), contents.size());
  PutInt32Le(&frame[kHeadLength + contents.size()], static_cast<int32_t>(TrailerFor(body_length)));
  return frame;
}

// Header of the framework's own Send: total length (big-endian), 4 reserved zero bytes and
// the request id (little-endian).
constexpr size_t kSendHeaderLength = 12;

}  // namespace netfw::frame
