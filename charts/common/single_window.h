// The process-wide popups of the charts (read-out, interval and introduction windows) keep one
// object each, replaced when another owner asks. This ends the current one.
#pragma once

#include "win32/winuser.h"

// Forgets `current` and ends it: its window is destroyed (the final message deletes the
// object); an object without a window is deleted here.
template <class Wnd>
void EndSingleWindow(Wnd*& current) {
  Wnd* old = current;
  current = nullptr;
  if (old == nullptr) return;
  if (IsWindow(old->GetHWND())) {
    DestroyWindow(old->GetHWND());
  } else {
    delete old;
  }
}
