/*
 * Converts between wide strings, one code point per wchar_t, and UTF-8 bytes, and checks whether
 * bytes are well formed. Neither conversion fails: whatever has no valid form becomes U+FFFD, so a
 * round trip of bad input does not give the original back. Decoding and the validity check step
 * through the same single-sequence routine, so bytes pass the check exactly when decoding them
 * replaces nothing.
 */
#include "registry_utf8.h"

#include <cstdint>

namespace platform::kernel_text {
namespace {

void Append(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one sequence at s[i]; returns its length, or 0 when it is malformed.
size_t DecodeOne(const std::string& s, size_t i, uint32_t* cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len;
  uint32_t v, min;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    // min is the smallest code point that needs this length; a lower result is an overlong form.
    // C0 AF gives v = 0x2F, below 0x80, and is refused.
    len = 2, v = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, v = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, v = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    v = (v << 6) | (cc & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

}  // namespace

std::string ToUtf8(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size());
  for (wchar_t ch : wide) Append(out, static_cast<uint32_t>(ch));
  return out;
}

std::wstring FromUtf8(const std::string& utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = 0;
    size_t n = DecodeOne(utf8, i, &cp);
    if (n == 0) {
      out += static_cast<wchar_t>(0xFFFD);
      // Only one byte is skipped, so decoding resumes at the very next one: the encoded surrogate
      // ED A0 80 gives three U+FFFD.
      ++i;
    } else {
      out += static_cast<wchar_t>(cp);
      i += n;
    }
  }
  return out;
}

bool IsValidUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    uint32_t cp = 0;
    size_t n = DecodeOne(bytes, i, &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace platform::kernel_text
