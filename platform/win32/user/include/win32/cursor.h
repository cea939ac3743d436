// Mouse cursors: the stock shapes, the current cursor and cursor handles. HCURSOR is HICON.
// Stock cursors are shared and live as long as the process. The current cursor is process-wide,
// like the one pointer it stands for. All calls are safe from any thread.
#pragma once

#include "win32/types.h"
#include "win32/modules.h"

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZENS MAKEINTRESOURCEW(32645)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_HAND MAKEINTRESOURCEW(32649)

// Only the system's own cursors (instance NULL) can be loaded; anything else gives null.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
#define LoadCursor LoadCursorW
// Makes `cursor` current (null hides it) and returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Stock cursors are shared: destroying one does nothing and succeeds.
BOOL DestroyCursor(HCURSOR cursor);
