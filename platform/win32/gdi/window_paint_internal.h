// Internal seam between window painting and the display surfaces.
#pragma once

#include <windows.h>

namespace platform::user::paint {
// Installs the default-paint handler, the destroy observer and the surface provider once.
void EnsureInstalled();
// Marks a window and its visible descendants fully invalid (after a surface resize).
void InvalidateTree(HWND hwnd);
}  // namespace platform::user::paint

namespace platform::display {
void OnWindowDestroyed(HWND hwnd);
void InstallSurfaceProvider();
// Hands the painted client rect of `hwnd` to the presenter, if one is installed.
void Present(HWND hwnd, const RECT& client_rect);
}  // namespace platform::display
