// The X11 presenter: shows the top-level windows of one thread (the thread that starts it) as
// undecorated X windows, copies their surfaces after painting, and feeds X input through the
// same input router the tests use. Other threads' windows stay headless. While it runs, the
// monitors are the server's (Xrandr, _NET_WORKAREA; Stop puts the previous ones back), flashing
// windows demand attention, and the process's tray icons are docked in the desktop's tray
// (XEmbed) whenever a tray manager exists.
// Thread safety: Start, Pump, Sync and Stop are called on the presenter thread only.
#pragma once

#include <string>

#include "win32/types.h"

namespace platform::x11 {

// True when the program should present on X: DISPLAY is set and QRVL_HEADLESS is not 1.
bool ShouldPresent();

// Called on the presenter thread after each copy of a painted area to the X server (flushed),
// for a latency probe; null (the default) for none. Start-up work, before the first window.
void SetPresentedHook(void (*hook)());

class Presenter {
 public:
  Presenter();
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Opens `display_name` (empty = $DISPLAY) and becomes the display's presenter. False (with a
  // log line) when the display cannot be opened.
  bool Start(const std::string& display_name = "");
  void Stop();

  // Matches X windows to the visible top-level windows (create, map, move, unmap, flashing)
  // and the tray's icon windows to the tray icons.
  void Sync();
  // Handles every pending X event (input, exposure, close requests, focus, screen and tray
  // changes); then Sync().
  void Pump();
  // Makes the presenter thread's ordinary message loop pump X as well: a message-only window's
  // timer calls Pump() every `period_ms`. Stop() ends it.
  void PumpFromMessageLoop(unsigned period_ms = 10);
  // The X connection's file descriptor, for the UI thread's wait; -1 when not started.
  int fd() const;
  // The X window showing `hwnd`, or 0.
  unsigned long XWindowOf(HWND hwnd) const;

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace platform::x11
