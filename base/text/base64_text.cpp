/*
 * Converts between bytes and Base64 by regrouping bits in an integer: three bytes become four
 * 6-bit alphabet indexes, and decoding shifts the indexes back in. Both directions build a local
 * string and swap it in last, so input and output may be the same object.
 */
#include "base/text/base64_text.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

bool Base64EncodeBytes(const std::string& bytes, std::string& output) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One byte fills two characters: 0x41 gives v = 0x410000, indexes 16 and 16, hence "QQ==".
  if (rest == 1) {
    uint32_t v = b[i] << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (b[i] << 16) | (b[i + 1] << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  output.swap(out);
  return true;
}

bool Base64DecodeText(const std::string& text, std::string& output) {
  if (text.empty()) {
    output.clear();
    return true;
  }
  if (text.size() < 4 || text.size() % 4 != 0) return false;
  size_t n = text.size();
  // Only trailing padding is dropped here; an "=" anywhere else reaches Value, gets -1 and fails
  // the decode.
  if (text[n - 1] == '=') {
    --n;
    if (text[n - 1] == '=') --n;
  }
  std::string out;
  out.reserve(n * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < n; ++i) {
    int v = Value(text[i]);
    if (v < 0) return false;
    // Old bits fall off the top harmlessly, since fewer than eight are still pending before each
    // shift.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  output.swap(out);
  return true;
}
