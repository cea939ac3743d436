// The narrow (ANSI = GBK) profile functions over the wide ones.
#include <cstring>
#include <string>
#include <vector>

#include "ansi_argument.h"
#include "win32/profile.h"

namespace {

using Wide = platform::kernel::AnsiArgument;

// Takes an explicit length, so the NULs between list items are converted along with the text.
std::string Narrow(const wchar_t* text, size_t len) {
  if (len == 0) return std::string();
  // The first conversion only measures the bytes needed; a failed measurement yields an empty
  // string.
  int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), &out[0], n, nullptr, nullptr);
  return out;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  const Wide app(lpAppName), key(lpKeyName), def(lpDefault), file(lpFileName);
  // Read in full, then cut the narrow text: the limit counts bytes here.
  std::vector<wchar_t> buf(4096);
  DWORD n;
  for (;;) {
    n = GetPrivateProfileStringW(app.get(), key.get(), def.get(), buf.data(),
                                 static_cast<DWORD>(buf.size()), file.get());
    // A cut string returns size - 1 and a cut list size - 2, so a result that close to the end may
    // be incomplete: 4094 or 4095 in a buffer of 4096 leads to another read with four times the
    // room. At 2^24 characters growth stops and the result is used as it is.
    if (n + 2 < buf.size() || buf.size() >= (1u << 24)) break;
    buf.resize(buf.size() * 4);
  }
  // Without a section or key name the wide call returned a list, which needs a different ending
  // from a single string.
  const bool list = !lpAppName || !lpKeyName;
  std::string out = Narrow(buf.data(), n);
  if (!list) {
    // One byte is kept for the NUL. The returned length counts bytes, so two Chinese characters
    // give 4, not 2.
    if (out.size() > nSize - 1) out.resize(nSize - 1);
    std::memcpy(lpReturnedString, out.data(), out.size());
    lpReturnedString[out.size()] = '\0';
    return static_cast<DWORD>(out.size());
  }
  // Lists end in two NULs; a cut list returns nSize - 2.
  if (nSize < 2) {
    lpReturnedString[0] = '\0';
    return 0;
  }
  // Each item already ends in a NUL, so one more byte closes a list that fits.
  if (out.size() + 1 <= nSize) {
    std::memcpy(lpReturnedString, out.data(), out.size());
    lpReturnedString[out.size()] = '\0';
    if (out.empty()) lpReturnedString[1] = '\0';
    return static_cast<DWORD>(out.size());
  }
  std::memcpy(lpReturnedString, out.data(), nSize - 2);
  lpReturnedString[nSize - 2] = '\0';
  lpReturnedString[nSize - 1] = '\0';
  return nSize - 2;
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  const Wide app(lpAppName), key(lpKeyName), file(lpFileName);
  // The number needs no conversion back, so the wide result is returned directly.
  return GetPrivateProfileIntW(app.get(), key.get(), nDefault, file.get());
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName) {
  const Wide app(lpAppName), key(lpKeyName), value(lpString), file(lpFileName);
  return WritePrivateProfileStringW(app.get(), key.get(), value.get(), file.get());
}
