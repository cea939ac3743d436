// Locale-dependent comparisons and mappings. After platform::SetProcessLocale("chs") the
// collation is zh_CN.UTF-8's (pinyin order for Chinese), ties broken by code point; before it,
// comparisons are ordinal. Thread-safe: the collation locale is swapped atomically and kept
// alive for the process.
#pragma once

#include "win32/types.h"

#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_INVARIANT 0x007f

#define NORM_IGNORECASE 0x00000001
#define LINGUISTIC_IGNORECASE 0x00000010
#define SORT_STRINGSORT 0x00001000

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#define LCMAP_LOWERCASE 0x00000100
#define LCMAP_UPPERCASE 0x00000200
#define LCMAP_HALFWIDTH 0x00400000
#define LCMAP_FULLWIDTH 0x00800000

namespace platform {
// "chs" (or "Chinese", "zh_CN") selects zh_CN.UTF-8 for LC_COLLATE and LC_CTYPE, keeping
// LC_NUMERIC at "C"; "C" or "" returns to ordinal comparison. False when the locale is missing.
bool SetProcessLocale(const char* name);
}  // namespace platform

int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrcmpA(LPCSTR a, LPCSTR b);  // GBK text, compared as wide
int lstrcmpiA(LPCSTR a, LPCSTR b);
// Returns CSTR_LESS_THAN / CSTR_EQUAL / CSTR_GREATER_THAN, or 0 on invalid arguments.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int a_len, LPCWSTR b, int b_len);
// Case and width mapping. A zero output size asks for the needed length. Half width can
// lengthen a text (a voiced katakana becomes two characters).
int LCMapStringW(LCID locale, DWORD flags, LPCWSTR src, int src_len, LPWSTR dest, int dest_len);
