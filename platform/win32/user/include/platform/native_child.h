// Native child windows: windows whose area is drawn by another program (the browser engine's
// view) rather than into their top-level surface. A presenter gives each registered window
// that is shown inside one of its top-level X windows an X child window at the same place, and
// keeps whatever the other program embeds in it (XEmbed's plug) mapped and sized with it.
// Headless nothing happens: the window paints into its surface like any other.
//
// Thread safety: every function may be called from any thread. The listener runs on the
// presenter's thread, with no lock held.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "win32/types.h"

namespace platform::native_child {

// Called when a registered window's X window is made (xid non-zero) or gone (xid 0).
using Listener = std::function<void(HWND window, unsigned long xid)>;

void Register(HWND window, Listener listener);
void Unregister(HWND window);
// The windows registered now.
std::vector<HWND> Registered();
// The presenter reports the X window it made for `window` (0: none any more).
void Publish(HWND window, unsigned long xid);
// The X window published for `window`, or 0.
unsigned long XidOf(HWND window);

}  // namespace platform::native_child
