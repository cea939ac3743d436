#pragma once
// The standard Base64 alphabet shared by the coders of this folder.
#include <cstdint>

namespace qrvl::crypto {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value 0-63 of an alphabet character, -1 for anything else.
inline int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Appends the four characters of one group of 1-3 bytes, padding with '='.
template <typename Out>
void Base64EncodeGroup(const uint8_t* g, size_t n, Out* out) {
  const uint32_t bits = (uint32_t(g[0]) << 16) | (n > 1 ? uint32_t(g[1]) << 8 : 0) |
                        (n > 2 ? uint32_t(g[2]) : 0);
  out->push_back(kBase64Alphabet[(bits >> 18) & 63]);
  out->push_back(kBase64Alphabet[(bits >> 12) & 63]);
  out->push_back(n > 1 ? kBase64Alphabet[(bits >> 6) & 63] : '=');
  out->push_back(n > 2 ? kBase64Alphabet[bits & 63] : '=');
}

}  // namespace qrvl::crypto
