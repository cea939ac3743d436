// The clipboard, in-process, plus the movable global memory blocks that carry its data.
// CF_TEXT holds GBK bytes with a NUL, CF_UNICODETEXT wide text with a NUL; asking for one
// when only the other was set converts it, as Windows does. Thread-safe: one thread at a time
// may have the clipboard open; global memory functions may be called from any thread.
#pragma once

#include "win32/types.h"

#define CF_TEXT 1
#define CF_UNICODETEXT 13

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Global memory: handles are checked, so a freed or forged handle fails instead of crashing.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);  // null on success, the handle on failure

BOOL WINAPI OpenClipboard(HWND owner);
BOOL WINAPI CloseClipboard();
BOOL WINAPI EmptyClipboard();  // the clipboard must be open on this thread
// The clipboard takes ownership of data on success and frees it when emptied.
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
// The returned block stays the clipboard's; valid until the clipboard is emptied.
HANDLE WINAPI GetClipboardData(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);

// Test switches: while set, GlobalAlloc returns null, or SetClipboardData refuses every block
// (and leaves it to the caller). Live blocks counts the global memory blocks not yet freed
// (the clipboard's own included), so a test can tell a leaked block.
void QrvlTestRefuseGlobalAlloc(bool refuse);
void QrvlTestRefuseClipboardData(bool refuse);
SIZE_T QrvlTestLiveGlobalBlocks();
