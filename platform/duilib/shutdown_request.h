// The program's shut-down request as its modal loops see it. A stop (SIGINT, SIGTERM) is
// requested once; from then on every modal loop ends itself (as if its window were closed)
// instead of holding the program, and one opened later does not start, so the request's close
// of the main window is handled once the window is enabled again.
//
// Thread safety: any thread; Request only sets a flag (the requester then posts the message that
// wakes the UI thread).
#pragma once

#include "win32/types.h"

namespace DuiLib {

void RequestModalShutdown();
bool ModalShutdownRequested();
void ResetModalShutdownForTesting();

// What every modal loop does with each message it got: false while no stop was requested. Once
// one was, a close meant for another window (the main window refuses one while the loop has it
// disabled) is posted again for the loop outside, anything else is dispatched, the owner is
// enabled, `self` is closed (and destroyed if it stays) and the answer is true: the loop ends.
bool EndModalLoopOnShutdown(HWND self, HWND owner, const MSG& msg);
// For a modal window about to run its loop: true, with `self` closed, once a stop was requested.
bool RefuseModalLoopOnShutdown(HWND self);

}  // namespace DuiLib
