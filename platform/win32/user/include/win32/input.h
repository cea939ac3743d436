// Input services that sit on the input router: cursor position, mouse tracking, asynchronous
// key state and hot keys. All are safe to call from any thread.
#pragma once

#include "win32/types.h"

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_NOREPEAT 0x4000

#ifndef VK_PACKET
#define VK_PACKET 0xE7
#endif

BOOL GetCursorPos(LPPOINT out);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rc);  // recorded only
BOOL GetClipCursor(LPRECT out);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
SHORT GetAsyncKeyState(int vk);
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);
