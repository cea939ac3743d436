/*
 * Converts bytes to Base64 and hexadecimal text, and text between UTF-8 and wide characters. The
 * encoders accept zero bytes as data, while both UTF-8 directions end at the first zero. Malformed
 * UTF-8 is never reported as an error; it shows up as replacement characters in the result.
 */
#include "src/netfw/util/text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace netfw::util {

bool Base64Encode(const std::string& in, std::string& out) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.clear();
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    // The uint8_t casts keep bytes above 0x7F from being sign-extended into the other positions.
    // "foo" gives 0x666F6F, which splits into 25, 38, 61, 47 and so "Zm9v".
    uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = in.size() - i;
  if (rest > 0) {
    // One or two bytes remain and the absent ones count as zero: "f" gives 0x660000, indexes 25
    // and 32, hence "Zg==".
    uint32_t v = uint32_t(uint8_t(in[i])) << 16;
    if (rest == 2) v |= uint32_t(uint8_t(in[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return !out.empty();
}

std::string HexEncode(const std::string& in) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(in.size() * 2);
  for (unsigned char c : in) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

std::wstring Utf8ToWstring(const std::string& utf8) {
  std::wstring out;
  const size_t n = utf8.find('\0') == std::string::npos ? utf8.size() : utf8.find('\0');
  size_t i = 0;
  while (i < n) {
    const unsigned char c = utf8[i];
    // Number of continuation bytes announced by the lead byte; -1 marks a byte that cannot start a
    // sequence.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
      out += static_cast<wchar_t>(c);
      ++i;
      continue;
    }
    // The last continuation byte sits at i + extra and must lie before n. Testing extra > 0 first
    // also keeps -1 out of the shift below.
    bool ok = extra > 0 && i + extra < n;
    uint32_t cp = ok ? (c & (0x3F >> extra)) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = utf8[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // The minimum per length rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80
    // required of two bytes.
    if (!ok || cp < kMin[extra < 0 ? 0 : extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += L'\xFFFD';
      // Skips just one byte, so a valid character right after a broken lead byte is still decoded.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(cp);
    i += extra + 1;
  }
  return out;
}

// Stops at the first NUL, as the C-string text it mostly carries does.
std::string WstringToUtf8(const std::wstring& wide) {
  return platform::kernel_text::ToUtf8(std::wstring(wide.c_str()));
}

void AppendPathSeparator(std::wstring& path) {
  // The empty test must come first, since back() on an empty string is undefined.
  if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
}

}  // namespace netfw::util
