// Notification-area (tray) icons: Shell_NotifyIconW keeps an in-process table of icons, keyed by
// window and id. Tests read it and click icons through platform/tray.h; the X11 presenter docks
// each visible icon in the desktop's tray when one runs.
// Thread safety: any thread.
#pragma once

#include "win32/types.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIF_GUID 0x00000020
#define NIF_REALTIME 0x00000040
#define NIF_SHOWTIP 0x00000080

#define NIS_HIDDEN 0x00000001
#define NIS_SHAREDICON 0x00000002

#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003
#define NIIF_USER 0x00000004
#define NIIF_NOSOUND 0x00000010
#define NIIF_LARGE_ICON 0x00000020

#define NOTIFYICON_VERSION 3
#define NOTIFYICON_VERSION_4 4

// Callback notifications beside the mouse messages (WM_USER based, as on Windows).
#define NIN_SELECT 0x0400
#define NIN_KEYSELECT 0x0401
#define NIN_BALLOONSHOW 0x0402
#define NIN_BALLOONHIDE 0x0403
#define NIN_BALLOONTIMEOUT 0x0404
#define NIN_BALLOONUSERCLICK 0x0405
#define NIN_POPUPOPEN 0x0406
#define NIN_POPUPCLOSE 0x0407

typedef struct _NOTIFYICONDATAW {
  DWORD cbSize;  // not checked: there is one layout here
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  HICON hBalloonIcon;
} NOTIFYICONDATAW, *PNOTIFYICONDATAW;

// NIM_ADD fails for an icon that exists, NIM_MODIFY/NIM_DELETE/NIM_SETVERSION/NIM_SETFOCUS for
// one that does not. Only the fields named in uFlags are taken (uVersion for NIM_SETVERSION).
BOOL WINAPI Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data);

#define Shell_NotifyIcon Shell_NotifyIconW
typedef NOTIFYICONDATAW NOTIFYICONDATA;
typedef PNOTIFYICONDATAW PNOTIFYICONDATA;
