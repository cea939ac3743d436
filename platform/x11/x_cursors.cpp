// The program's cursor on X: the stock shapes as X font cursors on the window under the pointer.
#include <windows.h>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include "platform/input.h"
#include "platform/x11/presenter.h"
#include "platform/x11/presenter_impl.h"

namespace platform::x11 {
namespace {

using platform::input::PointerShape;

unsigned FontShapeOf(PointerShape shape) {
  switch (shape) {
    case PointerShape::kHand: return XC_hand2;
    case PointerShape::kIBeam: return XC_xterm;
    case PointerShape::kSizeWE: return XC_sb_h_double_arrow;
    case PointerShape::kSizeNS: return XC_sb_v_double_arrow;
    case PointerShape::kSizeAll: return XC_fleur;
    case PointerShape::kCross: return XC_crosshair;
    case PointerShape::kWait: return XC_watch;
    default: return XC_left_ptr;
  }
}

}  // namespace

void Presenter::Impl::ApplyCursor(HCURSOR cursor) {
  if (!dpy) return;
  POINT pt{};
  GetCursorPos(&pt);
  HWND under = WindowFromPoint(pt);
  HWND top = under ? GetAncestor(under, GA_ROOT) : nullptr;
  auto win = wins.find(top);
  if (win == wins.end() || !win->second.xwin) return;
  const PointerShape shape = platform::input::ShapeOfCursor(cursor);
  // Every move sets the cursor again; only a window that shows another shape is redefined.
  if (win->second.shape == static_cast<int>(shape)) return;
  win->second.shape = static_cast<int>(shape);
  if (shape == PointerShape::kNone) {
    XUndefineCursor(dpy, win->second.xwin);
  } else {
    const int key = static_cast<int>(shape);
    auto it = x_cursors.find(key);
    if (it == x_cursors.end()) {
      Cursor c = XCreateFontCursor(dpy, FontShapeOf(shape));
      XFixesSetCursorName(dpy, c, platform::input::PointerShapeName(shape));
      it = x_cursors.emplace(key, c).first;
    }
    XDefineCursor(dpy, win->second.xwin, it->second);
  }
  XFlush(dpy);
}

void Presenter::Impl::FreeCursors() {
  for (auto& [shape, c] : x_cursors) XFreeCursor(dpy, c);
  x_cursors.clear();
}

}  // namespace platform::x11
