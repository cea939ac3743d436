// The program's shut-down request as its modal loops see it. A stop (SIGINT, SIGTERM) is
// requested once; from then on every modal loop ends itself (as if its window were closed)
// instead of holding the program, and one opened later does not start, so the request's close
// of the main window is handled once the window is enabled again.
//
// Thread safety: any thread; Request only sets a flag (the requester then posts the message that
// wakes the UI thread).
#pragma once

namespace DuiLib {

void RequestModalShutdown();
bool ModalShutdownRequested();
void ResetModalShutdownForTesting();

}  // namespace DuiLib
