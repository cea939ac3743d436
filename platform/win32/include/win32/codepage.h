// Code-page conversions with Windows' names and contracts, over iconv. "ANSI" (CP_ACP, CP_OEMCP,
// CP_THREAD_ACP) is code page 936 (GBK); CP_UTF8 is handled without iconv. Strings of wchar_t are
// UTF-32 here. Thread-safe: iconv handles are cached per thread.
#pragma once

#include "win32/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_GBK 936
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif
#ifndef ERROR_INVALID_PARAMETER
#define ERROR_INVALID_PARAMETER 87L
#endif
#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif
#ifndef ERROR_INVALID_FLAGS
#define ERROR_INVALID_FLAGS 1004L
#endif

// cbMultiByte / cchWideChar of -1 mean "up to and including the NUL". A zero output size asks
// for the needed length. Malformed input becomes U+FFFD (UTF-8) or '?' (GBK) unless
// MB_ERR_INVALID_CHARS is given, which makes the call fail with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

// Characters the code page lacks become lpDefaultChar's first byte (default '?') and set
// *lpUsedDefaultChar. For CP_UTF8 lone surrogates and values above U+10FFFF become U+FFFD.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

UINT GetACP();
UINT GetOEMCP();

namespace platform {
// Code of the last failed conversion on this thread (0 after success). Mirrors what the
// conversions pass to SetLastError when the errors area is linked in.
DWORD LastCodePageError();
}  // namespace platform
