// Where a stop request (SIGINT, SIGTERM) goes: WM_CLOSE with lParam 11 (exit without the close
// question) to the main window, or WM_CLOSE to the login window so that its modal loop ends.
// Any other modal loop (a message box) ends itself on the request and hands the close on, so
// the main window closes in order once it is enabled again.
// A request that comes before either window exists is kept and delivered to the first window
// registered.
//
// Thread safety: every function may be called from any thread (one lock; PostMessage is
// thread-safe and is called outside it).
#pragma once

#include "app/main_window/main_window_messages.h"
#include "win32/types.h"

// Registers (or, with null, removes) the window that a stop request closes.
void SetStopTargetWindow(HWND window, LPARAM close_lparam);
// Closes the registered window, or keeps the request for the next one.
void RequestStop();
bool StopRequested();
void ResetStopTargetForTesting();
