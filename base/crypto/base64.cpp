#include "base/crypto/base64.h"

#include <cstring>
#include <exception>

#include "base/crypto/base64_alphabet.h"

using qrvl::crypto::Base64EncodeGroup;
using qrvl::crypto::Base64Value;

namespace {

// The two characters of every 12 bits: a group of three bytes is two look-ups.
struct CharPairs {
  char pair[4096][2];
  CharPairs() {
    for (uint32_t bits = 0; bits < 4096; ++bits) {
      pair[bits][0] = qrvl::crypto::kBase64Alphabet[bits >> 6];
      pair[bits][1] = qrvl::crypto::kBase64Alphabet[bits & 63];
    }
  }
};

const CharPairs& Pairs() {
  static const CharPairs pairs;
  return pairs;
}

}  // namespace

void Base64EncodeTo(const uint8_t* bytes, size_t count, char* to) {
  const CharPairs& pairs = Pairs();
  const size_t whole = count - count % 3;
  size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Two groups from one eight-byte load while eight bytes remain: an answer is hundreds of
  // kilobytes, and a group at a time spends most of its work on loading bytes one by one.
  for (; i + 8 <= whole; i += 6, to += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    word = __builtin_bswap64(word);  // bytes[i] in the top bits
    std::memcpy(to, pairs.pair[(word >> 52) & 4095], 2);
    std::memcpy(to + 2, pairs.pair[(word >> 40) & 4095], 2);
    std::memcpy(to + 4, pairs.pair[(word >> 28) & 4095], 2);
    std::memcpy(to + 6, pairs.pair[(word >> 16) & 4095], 2);
  }
#endif
  for (; i < whole; i += 3, to += 4) {
    const uint32_t bits = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | uint32_t(bytes[i + 2]);
    std::memcpy(to, pairs.pair[bits >> 12], 2);
    std::memcpy(to + 2, pairs.pair[bits & 4095], 2);
  }
  if (whole < count) {
    std::string last;
    Base64EncodeGroup(bytes + whole, count - whole, &last);
    std::memcpy(to, last.data(), 4);
  }
}

bool Base64Encode(const uint8_t* bytes, size_t count, std::string* out) {
  std::string result;
  try {
    result.resize(Base64EncodedLength(count));
  } catch (const std::exception&) {
    return false;
  }
  // Whole groups are written straight into the sized text: a character at a time through
  // push_back costs a capacity check each, which is most of the cost of an answer's Base64.
  if (count) Base64EncodeTo(bytes, count, &result[0]);
  *out = std::move(result);
  return true;
}

bool Base64Decode(const char* text, size_t count, std::string* out) {
  std::string result;
  try {
    result.assign(count / 4 * 3, '\0');
  } catch (const std::exception&) {
    return false;
  }
  size_t pads = 0;
  for (size_t i = count; i > 0 && i + 3 > count; --i) {
    if (text[i - 1] == '=') ++pads;
  }
  const size_t data = count - pads;
  size_t w = 0;
  for (size_t i = 0; i < data; i += 4) {
    const size_t j = data - i < 4 ? data - i : 4;
    uint32_t bits = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int v = k < j ? Base64Value(static_cast<unsigned char>(text[i + k])) : 0;
      bits = (bits << 6) | uint32_t(v < 0 ? 0 : v);
    }
    // A short group of j characters writes j - 1 bytes when it is the padded tail; the tail
    // of unpadded text falls outside the result length and is dropped by the bound check.
    const size_t nbytes = j == 4 ? 3 : j;
    for (size_t k = 0; k < nbytes && k < 3 && w < result.size(); ++k, ++w) {
      result[w] = char((bits >> (16 - 8 * k)) & 0xff);
    }
  }
  *out = std::move(result);
  return true;
}

bool Base64DecodeToBuffer(const char* text, size_t count, uint8_t* buffer, size_t* capacity) {
  if (text == nullptr || capacity == nullptr) return false;
  const size_t cap = *capacity;
  size_t total = 0;
  bool fits = true;
  uint32_t bits = 0;
  size_t in_group = 0;
  auto flush = [&](size_t nbytes) {
    if (fits && buffer != nullptr && total + nbytes <= cap) {
      for (size_t k = 0; k < nbytes; ++k) {
        buffer[total + k] = uint8_t((bits >> (16 - 8 * k)) & 0xff);
      }
    } else {
      fits = false;
    }
    total += nbytes;
  };
  for (size_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0 && in_group == 0) break;
    const int v = Base64Value(c);
    if (v < 0) continue;
    bits = (bits << 6) | uint32_t(v);
    if (++in_group == 4) {
      flush(3);
      bits = 0;
      in_group = 0;
    }
  }
  if (in_group > 0) {
    bits <<= 6 * (4 - in_group);
    const size_t nbytes = 6 * in_group / 8;
    if (nbytes > 0) flush(nbytes);
  }
  *capacity = total;
  return buffer != nullptr && fits;
}
