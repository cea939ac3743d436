// MultiByteToWideChar / WideCharToMultiByte over iconv (GBK and other code pages) and a
// hand-written UTF-8 codec. Conversions always build the whole result first, so length queries
// and real conversions share one path.
#include "win32/codepage.h"

#include "win32/errors.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// This file's own error record, per thread. Unlike the general last error, it goes back to 0 after
// a successful conversion.
thread_local DWORD t_last_error = 0;

// A success clears only the local record; the general last error keeps its earlier value, so it
// says nothing about a call that succeeded.
void SetError(DWORD code) {
  t_last_error = code;
  if (code != 0) SetLastError(code);
}

bool IsAnsi(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_GBK || cp == CP_MACCP; }

// All the ANSI aliases yield one name, and so share one cache entry per direction. Other pages use
// their number, so 1252 becomes "CP1252".
std::string IconvName(UINT cp) {
  if (IsAnsi(cp)) return "CP936";
  return "CP" + std::to_string(cp);
}

// iconv descriptors opened once per thread and per direction.
class IconvCache {
 public:
  // Runs when the owning thread ends. Failed opens are cached too, and their -1 must not reach
  // iconv_close.
  ~IconvCache() {
    for (auto& kv : handles_) {
      if (kv.second != reinterpret_cast<iconv_t>(-1)) iconv_close(kv.second);
    }
  }
  // The cache keeps ownership, so callers must not close the result. A failed open is stored as
  // -1, so an unknown code page is tried once per thread and direction.
  iconv_t Get(UINT cp, bool to_wide) {
    std::string name = IconvName(cp);
    auto key = std::make_pair(name, to_wide);
    auto it = handles_.find(key);
    if (it != handles_.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // reset shift state
      return it->second;
    }
    // iconv_open takes the target encoding first and the source second, hence the swapped
    // arguments for the two directions.
    iconv_t h = to_wide ? iconv_open("WCHAR_T", name.c_str()) : iconv_open(name.c_str(), "WCHAR_T");
    handles_.emplace(key, h);
    return h;
  }

 private:
  std::map<std::pair<std::string, bool>, iconv_t> handles_;
};

// One cache per thread because a descriptor carries conversion state and can't serve two
// conversions at the same time.
IconvCache& Cache() {
  thread_local IconvCache cache;
  return cache;
}

constexpr wchar_t kReplacement = 0xFFFD;

// Decodes UTF-8; returns false on the first malformed sequence when strict.
bool DecodeUtf8(const unsigned char* s, size_t n, bool strict, std::wstring* out) {
  size_t i = 0;
  while (i < n) {
    unsigned c = s[i];
    if (c < 0x80) {
      out->push_back(static_cast<wchar_t>(c));
      ++i;
      continue;
    }
    int extra = 0;
    uint32_t cp = 0;
    // The smallest code point that needs this sequence length; a smaller result means an overlong
    // encoding.
    uint32_t min = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. Stray
    // continuation bytes, 0x80 to 0xBF, also fall through to the malformed branch.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1; cp = c & 0x1F; min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2; cp = c & 0x0F; min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3; cp = c & 0x07; min = 0x10000;
    } else {
      if (strict) return false;
      out->push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = 1;
    bool ok = true;
    for (; j <= static_cast<size_t>(extra); ++j) {
      // Running out of input counts as malformed, just like a byte that lacks the 10xxxxxx
      // pattern.
      if (i + j >= n || (s[i + j] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: for E4 BD A0, cp goes from 0x4 to 0x13D and then to
      // 0x4F60.
      cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    // Rejects sequences that are well formed but not allowed: overlong ones (E0 80 80 gives 0,
    // below 0x800), surrogates and values past the end of Unicode.
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      if (strict) return false;
      out->push_back(kReplacement);
      // The byte that broke the sequence is not skipped: E4 BD 41 fails with j at 2, gives one
      // replacement, and 41 is then decoded as 'A'.
      i += (j > 1 ? j : 1);  // skip the lead byte and the continuation bytes seen so far
      continue;
    }
    out->push_back(static_cast<wchar_t>(cp));
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

void EncodeUtf8(const wchar_t* s, size_t n, std::string* out) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = static_cast<uint32_t>(s[i]);
    // A 4-byte wchar_t holds a whole code point, so surrogate pairs are not joined: each half is
    // replaced separately by U+FFFD, with no error reported.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
      out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

// Selects the shortcut in MultiByteToWideChar: pure ASCII text is widened directly, without
// consulting the code page or opening a descriptor.
bool AllAscii(const unsigned char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (s[i] >= 0x80) return false;
  }
  return true;
}

// Multi-byte to wide through iconv; an undecodable byte becomes '?' (or fails when strict).
// Returns false with *bad_cp set when the code page is unknown.
bool DecodeIconv(UINT cp, const char* s, size_t n, bool strict, std::wstring* out, bool* bad_cp) {
  iconv_t h = Cache().Get(cp, true);
  if (h == reinterpret_cast<iconv_t>(-1)) {
    *bad_cp = true;
    return false;
  }
  char* in = const_cast<char*>(s);
  size_t in_left = n;
  wchar_t buf[256];
  while (in_left > 0) {
    char* o = reinterpret_cast<char*>(buf);
    size_t o_left = sizeof(buf);
    size_t r = iconv(h, &in, &in_left, &o, &o_left);
    // Must come before the error checks, since iconv can convert part of the input before it stops
    // and those characters are already consumed.
    out->append(buf, (sizeof(buf) - o_left) / sizeof(wchar_t));
    if (r != static_cast<size_t>(-1)) continue;
    // Only the output chunk is full; in and in_left have advanced, so the next pass goes on with
    // an empty buffer.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (sequence cut at the end): replace one byte and go on.
    if (strict) return false;
    out->push_back(L'?');
    ++in;
    --in_left;
    // Returns the descriptor to its initial state, so the bytes after the bad one are decoded
    // afresh.
    iconv(h, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

// Unencodable characters are not a failure: each becomes the single byte def and sets
// *used_default. False is returned only when the descriptor can't be opened.
bool EncodeIconv(UINT cp, const wchar_t* s, size_t n, char def, std::string* out, bool* used_default,
                 bool* bad_cp) {
  iconv_t h = Cache().Get(cp, false);
  if (h == reinterpret_cast<iconv_t>(-1)) {
    *bad_cp = true;
    return false;
  }
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(s));
  // iconv counts bytes, not characters, so the length is scaled here and an error below skips a
  // full wchar_t.
  size_t in_left = n * sizeof(wchar_t);
  char buf[512];
  while (in_left > 0) {
    char* o = buf;
    size_t o_left = sizeof(buf);
    size_t r = iconv(h, &in, &in_left, &o, &o_left);
    out->append(buf, sizeof(buf) - o_left);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    out->push_back(def);
    *used_default = true;
    in += sizeof(wchar_t);
    // Clamped because in_left is unsigned and would wrap to a huge length if less than one
    // character were left.
    in_left -= in_left >= sizeof(wchar_t) ? sizeof(wchar_t) : in_left;
    iconv(h, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

}  // namespace

namespace platform {
DWORD LastCodePageError() { return t_last_error; }
}  // namespace platform

UINT GetACP() { return CP_GBK; }
UINT GetOEMCP() { return CP_GBK; }

// Returns the number of wide characters, or 0 on failure. A zero cchWideChar asks for the size
// needed, at the cost of a full conversion.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted and counted, so "abc" gives 4. With an explicit length,
  // the output is terminated only if the input included the null.
  size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  std::wstring out;
  out.reserve(n);
  bool ok = true;
  bool bad_cp = false;
  if (AllAscii(bytes, n)) {
    out.assign(bytes, bytes + n);
  } else if (CodePage == CP_UTF8) {
    ok = DecodeUtf8(bytes, n, strict, &out);
  } else {
    ok = DecodeIconv(CodePage, lpMultiByteStr, n, strict, &out, &bad_cp);
  }
  if (!ok) {
    SetError(bad_cp ? ERROR_INVALID_PARAMETER : ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (cchWideChar == 0) {
    SetError(0);
    return static_cast<int>(out.size());
  }
  // Checked before copying, so a buffer that is too small is left untouched rather than filled in
  // part.
  if (out.size() > static_cast<size_t>(cchWideChar)) {
    SetError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpWideCharStr, out.data(), out.size() * sizeof(wchar_t));
  SetError(0);
  return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  (void)dwFlags;
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 can encode every valid character, so a default character has no role there and asking
  // for one is refused, as on Windows.
  if (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  std::string out;
  out.reserve(n * 2);
  bool ascii = true;
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<uint32_t>(lpWideCharStr[i]) >= 0x80) {
      ascii = false;
      break;
    }
  }
  bool used_default = false;
  bool bad_cp = false;
  if (ascii) {
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(lpWideCharStr[i]));
  } else if (CodePage == CP_UTF8) {
    EncodeUtf8(lpWideCharStr, n, &out);
  } else {
    // Only the first byte is used, so a multi-byte default character is not supported; a null or
    // empty string means '?'.
    char def = lpDefaultChar && *lpDefaultChar ? *lpDefaultChar : '?';
    if (!EncodeIconv(CodePage, lpWideCharStr, n, def, &out, &used_default, &bad_cp)) {
      SetError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  // Set before the size checks, so a length query or a too-small buffer also reports whether the
  // default was used.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used_default ? TRUE : FALSE;
  if (cbMultiByte == 0) {
    SetError(0);
    return static_cast<int>(out.size());
  }
  if (out.size() > static_cast<size_t>(cbMultiByte)) {
    SetError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, out.data(), out.size());
  SetError(0);
  return static_cast<int>(out.size());
}
