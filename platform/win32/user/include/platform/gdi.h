// Process-wide switches and checks of the GDI stand-in that Windows does not have.
#pragma once

#include <string>

#include "win32/types.h"

namespace platform::gdi {

// Number of GDI objects (pens, brushes, fonts, bitmaps, regions, DCs) created and not yet
// destroyed; stock objects are not counted. Tests compare it before and after a scene.
// Safe to call from any thread.
int LiveObjects();

// Box-font mode: every face becomes a box font with fixed metrics (advance ceil(em/2) below
// U+1100 and for half-width forms, else em; ascent ceil(0.88em), descent ceil(0.24em)) and
// glyphs are drawn as boxes, so layout and pixels do not depend on installed fonts.
// Process-wide; set it before drawing starts.
void SetBoxFontMode(bool on);
bool BoxFontMode();

// The family a face name maps to (e.g. L"宋体" -> "Noto Serif CJK SC").
std::string MappedFamily(const std::wstring& face);

// Names the source of a bitmap (e.g. "common/grid_arrow.png"); recorded with blits from it.
void SetBitmapTag(HBITMAP bitmap, const std::string& tag);
std::string BitmapTag(HBITMAP bitmap);

// A 32-bit top-down DIB section of width x height for dc (or none); *bits receives its first
// row. The only DIB layout the program draws into.
HBITMAP CreateTopDownBitmap32(HDC dc, int width, int height, void** bits);

}  // namespace platform::gdi
