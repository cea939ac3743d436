// Runs a window modally inside the current thread's UI message loop, so that the tasks posted
// to that loop (records the logic thread hands over with PostToUIThread) run while the window
// is up; a plain ShowModal before the loop runs leaves them queued until the window is gone.
// The result is the wParam of the WM_CLOSE that closed the window (Close(code) posts one), as
// ShowModal gives it; the run ends once the window is destroyed. Without a UI loop on the
// thread it is ShowModal.
// Thread safety: the window's (UI) thread only.
#pragma once

#include "UIlib.h"

UINT RunModalInLoop(DuiLib::CWindowWnd& window);
