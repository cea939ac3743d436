// The display: every top-level window owns a cairo ARGB32 surface that its whole tree paints
// into. Headless (the default) the surfaces are only kept; a presenter (X11) can be installed to
// show them. Thread safety: all functions may be called from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/image.h"
#include "win32/types.h"

namespace platform::display {

// Saves the window's pixels (its area of its top-level surface) as a PNG file.
bool SavePng(HWND hwnd, const std::string& path);

// A copy of the window's pixels; empty when the window has never been painted or is gone.
platform::image::Image Snapshot(HWND hwnd);

// Called after painting with the changed rect in the top-level window's coordinates, on the
// painting thread.
using PresentFn = void (*)(HWND top_level, const RECT& dirty);
void SetPresenter(PresentFn fn);
// True while a presenter shows the windows on a screen.
bool HasPresenter();

// Runs `fn` with the top-level window's surface (ARGB32), under the display lock. Returns
// false when the window has no surface.
bool WithSurface(HWND top_level, void (*fn)(void* cairo_surface, void* ctx), void* ctx);

// How many times a window was brought to the foreground (SetForegroundWindow, also for a
// window that was there already) since the process started. A presenter raises the foreground
// window on its screen when the count moves: another program's window may cover it meanwhile.
uint64_t ForegroundRequests();

// Hit-testing of SetWindowRgn shapes: true when the window has no region or `window_pt` (window
// coordinates) lies inside it. WindowFromPoint can use it to skip shaped-out areas.
bool InsideWindowRegion(HWND hwnd, POINT window_pt);
// False while no window has a region, without taking the display lock.
bool AnyWindowRegion();

}  // namespace platform::display
