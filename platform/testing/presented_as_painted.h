// A window on a real X server: whether the presenter shows it holding exactly the pixels the
// window painted. One step of a wait; the caller repeats it until it holds. For every test that
// puts a window on Xvfb (the detail panels, the page fixture).
#pragma once

#include <string>

#include "platform/display.h"
#include "platform/testing/x11_test_support.h"

// Last: Xlib's macros (RootWindow, Status, None...) would rename the program's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qrvl_test {

// Pixels where the X screen differs from the window's own surface; -1 when either is missing.
inline int ScreenDiffOf(Display* dpy, HWND hwnd) {
  const platform::image::Image img = platform::display::Snapshot(hwnd);
  if (img.pixels.empty()) return -1;
  RECT r{};
  GetWindowRect(hwnd, &r);
  XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), r.left, r.top, static_cast<unsigned>(img.width),
                           static_cast<unsigned>(img.height), AllPlanes, ZPixmap);
  if (!shot) return -1;
  int diff = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      diff += (XGetPixel(shot, x, y) & 0xFFFFFF) != (img.pixels[y * img.width + x] & 0xFFFFFF);
    }
  }
  XDestroyImage(shot);
  return diff;
}

// Pumps the presenter and the UI queue once; true when |hwnd|'s X window is viewable and the
// screen shows exactly what it painted. |detail| says what was seen last.
inline bool PresentedAsPainted(qrvl_test::PresentedDisplay& x, HWND hwnd, std::string* detail) {
  qrvl_test::PumpBoth(x.presenter());
  XWindowAttributes a;
  ::Window xw = x.presenter().XWindowOf(hwnd);
  if (!xw || !XGetWindowAttributes(x.display(), xw, &a)) {
    *detail = "no X window";
    return false;
  }
  if (a.map_state != IsViewable) {
    *detail = "map state " + std::to_string(a.map_state);
    return false;
  }
  const int diff = ScreenDiffOf(x.display(), hwnd);
  *detail = "the screen differs by " + std::to_string(diff) + " pixels";
  return diff == 0;
}

}  // namespace qrvl_test
