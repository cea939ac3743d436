// The single place where text changes its encoding: wide (UTF-32 wchar_t) <-> "ANSI" (GBK, code
// page 936) and UTF-8. Characters GBK lacks become '?'; malformed input is replaced, never
// rejected. Every conversion stops at the first NUL of its input. Thread-safe, no state.
#pragma once

#include <string>

#include "win32/types.h"

std::string WideToAnsi(const wchar_t* text);  // null gives ""
std::string WideToAnsi(const std::wstring& text);
std::string WideToAnsiUnchecked(const wchar_t* text);  // text must not be null
std::string WideToUtf8(const wchar_t* text);  // null gives ""
std::string WideToUtf8(const std::wstring& text);
std::wstring AnsiToWide(const char* text);  // null gives ""
std::wstring AnsiToWide(const std::string& text);
std::wstring Utf8ToWide(const std::string& text);
std::wstring Utf8ToWide(const char* text);  // null gives ""
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// Conversions through any code page (CP_ACP = GBK, CP_UTF8, ...). They convert the whole
// given text, NULs included; an empty input or a conversion error gives an empty output.
std::wstring CodePageToWide(const std::string& text, UINT code_page);
std::string WideToCodePage(const std::wstring& text, UINT code_page);
std::wstring NativeToWide(const std::string& text);  // CP_ACP
std::string WideToNative(const std::wstring& text);  // CP_ACP
// Widens each byte on its own (for ASCII texts such as fopen modes).
std::wstring AsciiToWide(const std::string& text);
