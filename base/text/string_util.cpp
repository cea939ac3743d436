/*
 * Splits, replaces, erases and converts text with templates that serve both std::string and
 * std::wstring, so the narrow and wide wrappers follow the same rules. Narrow forms compare single
 * bytes, wide forms single wchar_t units. Most functions build a new string, but the minus and
 * half-width functions change their argument in place. The two path-name functions chain character
 * conversion, Base64 and marker replacement, and decoding undoes those steps in reverse order.
 */
#include "base/text/string_util.h"

#include "win32/winbase.h"

#include "base/text/base64_text.h"
#include "base/text/encoding.h"

namespace {

template <typename S>
std::vector<S> Split(const S& text, const S& sep, bool skip_empty) {
  std::vector<S> out;
  // An empty separator would match at pos without moving it forward, so the loop below would never
  // end.
  if (sep.empty()) {
    if (!(skip_empty && text.empty())) out.push_back(text);
    return out;
  }
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(sep, pos);
    // After a trailing separator pos equals text.size(), which substr accepts: "a,b," has hits at
    // 1 and 3, then yields "" from position 4.
    S piece = text.substr(pos, hit == S::npos ? S::npos : hit - pos);
    if (!(skip_empty && piece.empty())) out.push_back(piece);
    if (hit == S::npos) break;
    pos = hit + sep.size();
  }
  return out;
}

template <typename S>
S ReplaceAll(const S& text, const S& pattern, const S& replacement) {
  if (text.empty() || pattern.empty()) return text;
  S out;
  size_t pos = 0;
  for (;;) {
    size_t hit = text.find(pattern, pos);
    if (hit == S::npos) break;
    out.append(text, pos, hit - pos);
    out.append(replacement);
    pos = hit + pattern.size();
  }
  // Copies what follows the last match: the whole text when nothing matched, nothing when a match
  // ended it.
  out.append(text, pos, S::npos);
  return out;
}

template <typename S>
S EraseAll(const S& text, const S& pattern) {
  if (text.empty() || pattern.empty()) return text;
  S out = text;
  // A removal can only form a new occurrence that starts at most pattern.size()-1 characters
  // before it, so searching again from there equals searching from the start.
  size_t from = 0;
  for (;;) {
    size_t hit = out.find(pattern, from);
    if (hit == S::npos) break;
    out.erase(hit, pattern.size());
    // In "xaabby" less "ab" the hit at 2 leaves "xaby" and from = 2 - 2 + 1 = 1, where the newly
    // formed "ab" starts. The comparison keeps the unsigned subtraction from wrapping when the hit
    // is near the front.
    from = hit >= pattern.size() ? hit - pattern.size() + 1 : 0;
  }
  return out;
}

template <typename S>
S StripDigits(const S& text) {
  S out;
  for (auto c : text) {
    if (c < '0' || c > '8') out.push_back(c);
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitString(const std::string& text, const std::string& separator, bool skip_empty) {
  return Split(text, separator, skip_empty);
}
std::vector<std::wstring> SplitWString(const std::wstring& text, const std::wstring& separator, bool skip_empty) {
  return Split(text, separator, skip_empty);
}
std::vector<std::wstring> SplitCString(const std::wstring& text, const std::wstring& separator) {
  return Split(text, separator, true);
}

std::string ReplaceAllString(const std::string& text, const std::string& pattern, const std::string& replacement) {
  return ReplaceAll(text, pattern, replacement);
}
std::wstring ReplaceAllWString(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
  return ReplaceAll(text, pattern, replacement);
}
std::string EraseAllString(const std::string& text, const std::string& pattern) { return EraseAll(text, pattern); }
std::wstring EraseAllWString(const std::wstring& text, const std::wstring& pattern) { return EraseAll(text, pattern); }

std::string RemoveLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

std::string StripDigitsString(const std::string& text) { return StripDigits(text); }
std::wstring StripDigitsWString(const std::wstring& text) { return StripDigits(text); }

bool ContainsDigit(const std::wstring& text) {
  // UTF-8 bytes of non-ASCII characters are all 0x80 or above, so only ASCII digits match;
  // full-width digits do not count. The conversion stops at the first NUL, and so does the search.
  return WideToUtf8(text).find_first_of("0123456789") != std::string::npos;
}

// Expects a text with a decimal point: without one, the zeros of a whole number go too, so "100"
// becomes "1".
std::wstring TrimTrailingZeros(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring out = text;
  // Keeping one character stops "000" from becoming empty. "0.00" loses two zeros, then the point,
  // and the break saves the zero before it.
  while (out.size() > 1) {
    wchar_t c = out.back();
    if (c == L'0') {
      out.pop_back();
    } else {
      if (c == L'.') out.pop_back();
      break;
    }
  }
  return out;
}

void StripLeadingMinusZero(std::wstring& text) {
  if (text.empty() || text[0] != L'-') return;
  for (size_t i = 1; i < text.size(); ++i) {
    // A digit from 1 to 9 means the value is not zero, so the minus stays.
    if (text[i] >= L'1' && text[i] <= L'9') return;
  }
  text.erase(0, 1);
}

bool ToHalfWidth(std::wstring& text) {
  if (text.empty()) return true;
  // The first call only asks for the size, which can exceed the input's because a voiced katakana
  // becomes two units. With an explicit length no terminator is counted.
  int n = LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_HALFWIDTH, text.c_str(),
                       static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring out(static_cast<size_t>(n), L'\0');
  n = LCMapStringW(LOCALE_SYSTEM_DEFAULT, LCMAP_HALFWIDTH, text.c_str(),
                   static_cast<int>(text.size()), &out[0], n);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  // The swap comes after both calls succeeded, so a failure leaves the caller's text as it was.
  text.swap(out);
  return true;
}

bool IsEmptyStr(const char* text) { return !text || !*text; }

std::string UrlEncodeUtf8(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  // Unsigned bytes keep the table index within 0 to 15: 0xE4 gives 14 and 4, written "%E4".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

void HexEncode1024(char* output, const unsigned char* input) {
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < 1024; ++i) {
    output[2 * i] = kHex[input[i] >> 4];
    output[2 * i + 1] = kHex[input[i] & 15];
  }
  output[2048] = '\0';
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

size_t HexDecode(unsigned char* output, const char* text, size_t length) {
  if (!text || length == 0 || *text == '\0' || length % 2 != 0) return 0;
  // A sizing call does not look at the digits, so a count here does not promise that decoding will
  // succeed.
  if (!output) return length / 2;
  for (size_t i = 0; i < length; i += 2) {
    int hi = HexValue(text[i]);
    int lo = HexValue(text[i + 1]);
    // Pairs before the bad one are already written, so output may be partly changed when 0 is
    // returned.
    if (hi < 0 || lo < 0) return 0;
    output[i / 2] = static_cast<unsigned char>((hi << 4) | lo);
  }
  return length / 2;
}

namespace {
const wchar_t kSlashMarker[] = L"slash331021585";
}

// Characters outside GBK become '?' before encoding, so a name holding them does not come back
// unchanged. On failure out is not touched.
bool EncodeNameForPath(const std::wstring& name, std::wstring& out) {
  std::string encoded;
  if (!Base64EncodeBytes(WideToAnsi(name), encoded)) return false;
  out = ReplaceAllWString(AnsiToWide(encoded), L"/", kSlashMarker);
  return true;
}

bool DecodeNameFromPath(const std::wstring& folder_name, std::wstring& out) {
  std::string bytes;
  // The slashes must be restored before decoding, because the marker's own letters and digits are
  // valid Base64 characters and would decode to other bytes.
  if (!Base64DecodeText(WideToAnsi(ReplaceAllWString(folder_name, kSlashMarker, L"/")), bytes)) {
    return false;
  }
  out = AnsiToWide(bytes);
  return true;
}
