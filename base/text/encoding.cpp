/*
 * Converts text between byte encodings and wide strings through the Win32 conversion calls. ToWide
 * and FromWide do the work for every function but AsciiToWide, and byte-to-byte conversions go
 * through wide text. The two families differ in the length they pass: the Ansi and Utf8 functions
 * measure to the terminator, the code page ones pass the full size.
 */
#include "base/text/encoding.h"

#include <cstring>
#include <cwchar>
#include "win32/winbase.h"

namespace {

std::wstring ToWide(const char* text, size_t n, UINT cp) {
  // The Win32 call treats a zero length as an error, so empty input returns early.
  if (!text || n == 0) return std::wstring();
  // The first call, without a buffer, only measures; the second fills. As the length is explicit,
  // no terminator is counted in the result.
  int len = MultiByteToWideChar(cp, 0, text, static_cast<int>(n), nullptr, 0);
  if (len <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(len), L'\0');
  len = MultiByteToWideChar(cp, 0, text, static_cast<int>(n), &out[0], len);
  out.resize(len > 0 ? static_cast<size_t>(len) : 0);
  return out;
}

std::string FromWide(const wchar_t* text, size_t n, UINT cp) {
  if (!text || n == 0) return std::string();
  // The last two arguments stay null because CP_UTF8 does not accept a default character or a
  // used-default flag.
  int len = WideCharToMultiByte(cp, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (len <= 0) return std::string();
  std::string out(static_cast<size_t>(len), '\0');
  len = WideCharToMultiByte(cp, 0, text, static_cast<int>(n), &out[0], len, nullptr, nullptr);
  // A failed second call gives an empty string, not a buffer of NULs.
  out.resize(len > 0 ? static_cast<size_t>(len) : 0);
  return out;
}

// Length up to the first NUL, as the conversions stop there.
size_t CLen(const std::string& s) { return std::strlen(s.c_str()); }
size_t CLen(const std::wstring& s) { return std::wcslen(s.c_str()); }

}  // namespace

std::string WideToAnsi(const wchar_t* text) { return text ? FromWide(text, std::wcslen(text), CP_ACP) : std::string(); }
std::string WideToAnsi(const std::wstring& text) { return FromWide(text.c_str(), CLen(text), CP_ACP); }
std::string WideToAnsiUnchecked(const wchar_t* text) { return WideToAnsi(text); }
std::string WideToUtf8(const wchar_t* text) { return text ? FromWide(text, std::wcslen(text), CP_UTF8) : std::string(); }
std::string WideToUtf8(const std::wstring& text) { return FromWide(text.c_str(), CLen(text), CP_UTF8); }
std::wstring AnsiToWide(const char* text) { return text ? ToWide(text, std::strlen(text), CP_ACP) : std::wstring(); }
std::wstring AnsiToWide(const std::string& text) { return ToWide(text.c_str(), CLen(text), CP_ACP); }
std::wstring Utf8ToWide(const std::string& text) { return ToWide(text.c_str(), CLen(text), CP_UTF8); }
std::wstring Utf8ToWide(const char* text) { return text ? ToWide(text, std::strlen(text), CP_UTF8) : std::wstring(); }
std::string AnsiToUtf8(const std::string& text) { return WideToUtf8(AnsiToWide(text)); }
std::string Utf8ToAnsi(const std::string& text) { return WideToAnsi(Utf8ToWide(text)); }

std::wstring CodePageToWide(const std::string& text, UINT code_page) { return ToWide(text.data(), text.size(), code_page); }
std::string WideToCodePage(const std::wstring& text, UINT code_page) { return FromWide(text.data(), text.size(), code_page); }
std::wstring NativeToWide(const std::string& text) { return CodePageToWide(text, CP_ACP); }
std::string WideToNative(const std::wstring& text) { return WideToCodePage(text, CP_ACP); }

std::wstring AsciiToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not a huge or
  // negative value.
  for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}
