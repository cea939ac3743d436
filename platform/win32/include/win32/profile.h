// Profile (INI) functions on real INI files, with Windows' rules: section and key names
// compare without case, values are trimmed (and lose one pair of surrounding quotes), a
// missing key gives the default, a result too long for the buffer is cut to size-1
// characters, a NULL value deletes the key and a NULL key deletes the section.
// Files may be UTF-16 with a BOM, UTF-8 or GBK; rewrites keep the file's encoding, new files
// are UTF-8; comments and unknown lines survive rewrites. A relative or "\"-separated path is
// taken as given ("\" becomes "/"), relative to the working directory.
// Thread safety: any thread; writes are atomic (temp file + rename) under an exclusive flock,
// so readers in other processes see either the old or the new file.
#pragma once

#include "win32/types.h"

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                           LPCWSTR lpFileName);
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName);
// "key=value\0...\0\0"; cut like GetPrivateProfileStringW's lists (returns nSize-2).
DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);

// Narrow forms: every text (names, values, file name) is ANSI (GBK); nSize counts bytes and a
// long result is cut to nSize-1 bytes.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName);
