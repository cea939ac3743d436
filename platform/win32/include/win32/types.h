// The basic Windows types, with Windows' names, as the program expects them on Linux.
// DWORD/UINT/LONG are 32-bit; WPARAM/LPARAM/LRESULT and the *_PTR types are pointer-sized;
// wchar_t is 4 bytes. None of our structs claim Windows' binary layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef UNICODE
#define UNICODE 1
#endif
#ifndef _UNICODE
#define _UNICODE 1
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
#define CONST const
#define VOID void

// Plain int32_t rather than bool, so code that compares the value with TRUE or passes an LPBOOL
// works on four bytes.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
// Built on int32_t because long is 64 bits wide on 64-bit Linux, which would change wrap-around
// and sign tests.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef wchar_t WCHAR;
typedef wchar_t TCHAR;
typedef float FLOAT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
// Unsigned, while LPARAM and LRESULT are signed: widening a negative int into any of them keeps
// its bit pattern, but comparisons differ.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef int32_t HRESULT;
typedef uint16_t ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* PLONG;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef WORD* LPWORD;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;

// Handles are opaque pointers; each kind is its own type so that they do not mix silently.
#define QRVL_DECLARE_HANDLE(name) \
  struct name##__ {               \
    int unused;                   \
  };                              \
  typedef struct name##__* name
// A plain void*, so any of the typed handles below converts to it implicitly, while the way back
// needs a cast in C++.
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef HANDLE* LPHANDLE;
QRVL_DECLARE_HANDLE(HWND);
QRVL_DECLARE_HANDLE(HINSTANCE);
QRVL_DECLARE_HANDLE(HKEY);
QRVL_DECLARE_HANDLE(HDC);
QRVL_DECLARE_HANDLE(HGDIOBJ_);
QRVL_DECLARE_HANDLE(HBITMAP);
QRVL_DECLARE_HANDLE(HBRUSH);
QRVL_DECLARE_HANDLE(HPEN);
QRVL_DECLARE_HANDLE(HFONT);
QRVL_DECLARE_HANDLE(HRGN);
QRVL_DECLARE_HANDLE(HPALETTE);
QRVL_DECLARE_HANDLE(HICON);
QRVL_DECLARE_HANDLE(HMENU);
QRVL_DECLARE_HANDLE(HMONITOR);
QRVL_DECLARE_HANDLE(HRSRC);
QRVL_DECLARE_HANDLE(HGLOBAL_);
QRVL_DECLARE_HANDLE(HIMC);
QRVL_DECLARE_HANDLE(HHOOK);
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// Untyped so that bitmaps, brushes, pens and fonts can all be passed as one without a cast; the
// compiler can't tell them apart afterwards.
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HKEY* PHKEY;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif
#define INFINITE 0xFFFFFFFFu
#define MAX_PATH 260

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
// The cast to a signed type turns the set top bit into a negative number, which is what FAILED
// tests.
#define E_FAIL ((HRESULT)0x80004005)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
// Only the sign counts: S_FALSE is 1 and therefore a success, so a comparison with S_OK is a
// stricter test than this one.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
// Takes bits 16 to 31 and drops anything above them: 0x12345678 gives 0x1234 here and 0x5678 from
// LOWORD.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define MAKEWORD(a, b) ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
// The low half comes first: MAKELONG(0x5678, 0x1234) is 0x12345678. Both halves are cut to 16
// bits, so a negative low half can't spill into the high one.
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// The step through DWORD prevents sign extension: MAKELONG(0, 0x8000) is negative, and widening it
// directly to 64 bits would fill the upper half with ones instead of giving 0x80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign that LOWORD loses: a low word of 0xFFFB becomes -5, where
// LOWORD alone would give 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// Pastes the prefix straight onto its argument without expanding it, so it takes a literal and not
// a macro that stands for one.
#define _T(x) L##x
#define TEXT(x) L##x
// Valid for real arrays only; on a pointer, such as an array parameter, it divides the pointer's
// size instead.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

// The halves line up with QuadPart on little-endian machines, where LowPart shares its low 32 bits
// and the signed HighPart carries the sign.
typedef union _LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
} LARGE_INTEGER;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;
