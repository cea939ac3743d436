/*
 * Turns bytes into Base64 text and back through two private workers: a decode loop that classifies
 * each character with a 256-entry table, and an encode template that appends to a byte vector or a
 * wide string. The public methods only adapt types around them. The string forms work in
 * temporaries, so a failed decode does not reach the caller's string, while the byte forms of
 * decoding write straight into the caller's vector.
 */
#include "base/crypto/base64_coding.h"

#include "base/crypto/base64_alphabet.h"

void CBase64Coding::Init() {
  for (int i = 0; i < 256; ++i) {
    const int v = qrvl::crypto::Base64Value(static_cast<unsigned char>(i));
    // Real values stop at 63, so the two marks, 254 and 255, can share the byte with them.
    table_[i] = v < 0 ? kInvalid : uint8_t(v);
  }
  // Must follow the loop, which has just marked these four as invalid.
  table_[static_cast<unsigned char>('\t')] = kSkip;
  table_[static_cast<unsigned char>('\n')] = kSkip;
  table_[static_cast<unsigned char>('\r')] = kSkip;
  table_[static_cast<unsigned char>(' ')] = kSkip;
  table_built_ = true;
}

bool CBase64Coding::Decode(const uint8_t* in, size_t count, ByteArray* out) {
  if (!table_built_) Init();
  out->clear();
  size_t i = 0;
  for (;;) {
    uint32_t values[4];
    for (int k = 0; k < 4; ++k) {
      while (i < count && table_[in[i]] == kSkip) ++i;
      if (i == count) {
        if (k == 0) return false;  // complete groups without '=' decode but report failure
        // Text that ends inside a group also loses the groups before it: "YWJjZ" gives nothing,
        // not "abc".
        out->clear();
        return false;
      }
      const uint8_t c = in[i++];
      if (c == '=') {
        // Two characters carry 12 bits, enough for one byte: in "YQ==" the values 24 and 16 give
        // 96 | 1 = 97, 'a'. With k at 0 or 1 no byte is added, yet the decode still succeeds, and
        // text after the '=' is not read.
        if (k == 2) {
          out->push_back(uint8_t(values[0] << 2 | values[1] >> 4));
        } else if (k == 3) {
          out->push_back(uint8_t(values[0] << 2 | values[1] >> 4));
          out->push_back(uint8_t((values[1] & 0x0f) << 4 | values[2] >> 2));
        }
        return true;
      }
      if (table_[c] == kInvalid) {
        out->clear();
        return false;
      }
      values[k] = table_[c];
    }
    out->push_back(uint8_t(values[0] << 2 | values[1] >> 4));
    out->push_back(uint8_t((values[1] & 0x0f) << 4 | values[2] >> 2));
    out->push_back(uint8_t((values[2] & 0x03) << 6 | values[3]));
  }
}

template <typename Out>
void CBase64Coding::Encode(const uint8_t* in, size_t count, bool line_breaks, Out* out) {
  size_t groups = 0;
  for (size_t i = 0; i < count; i += 3) {
    const size_t n = count - i < 3 ? count - i : 3;
    qrvl::crypto::Base64EncodeGroup(in + i, n, out);
    // 18 groups of 4 characters make a 72-character line. Exactly 54 bytes therefore end with a
    // line break and then the lone '='.
    if (n == 3 && line_breaks && ++groups % 18 == 0) {
      out->push_back('\r');
      out->push_back('\n');
    }
  }
  if (count % 3 == 0) out->push_back('=');
}

bool CBase64Coding::DecodeString(const std::string& in, std::string* out) {
  if (in.empty()) return true;
  ByteArray bytes(in.begin(), in.end());
  ByteArray decoded;
  if (!DecodeBytes(bytes, &decoded)) return false;
  out->assign(decoded.begin(), decoded.end());
  return true;
}

bool CBase64Coding::DecodeCString(const char* text, size_t count, ByteArray* out) {
  // Null text counts as empty, so the result is false with an emptied output.
  if (text == nullptr) count = 0;
  return Decode(reinterpret_cast<const uint8_t*>(text), count, out);
}

bool CBase64Coding::DecodeBytes(const ByteArray& in, ByteArray* out) {
  return Decode(in.data(), in.size(), out);
}

bool CBase64Coding::EncodeString(const std::string& in, std::string* out) {
  if (in.empty()) return true;
  ByteArray bytes(in.begin(), in.end());
  ByteArray encoded;
  EncodeBytes(bytes, &encoded);
  out->assign(encoded.begin(), encoded.end());
  return true;
}

bool CBase64Coding::EncodeToCString(const ByteArray& in, std::wstring* out) {
  std::wstring text;
  Encode(in.data(), in.size(), true, &text);
  *out = std::move(text);
  return true;
}

bool CBase64Coding::EncodeBytes(const ByteArray& in, ByteArray* out) {
  ByteArray bytes;
  Encode(in.data(), in.size(), false, &bytes);
  *out = std::move(bytes);
  return true;
}
