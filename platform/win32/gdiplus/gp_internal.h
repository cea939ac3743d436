// Internal helpers shared by the GDI+ source files.
#pragma once

#include <cairo.h>

#include <array>
#include <string>
#include <vector>

#include <gdiplus.h>

#include "platform/win32/gdi/gdi_internal.h"

namespace Gdiplus::internal {

// Cubic segments {start, c1, c2, end} of an elliptical arc (degrees, clockwise from +x).
std::vector<std::array<PointF, 4>> ArcBeziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
// Cubic segments of a cardinal spline through the points.
std::vector<std::array<PointF, 4>> CardinalBeziers(const PointF* pts, INT count, REAL tension);
void AppendPath(cairo_t* cr, const GraphicsPath& path);

std::string Utf8(const std::wstring& w);

struct TextLine {
  std::wstring text;
  REAL x = 0, y = 0;  // top-left
  int width = 0;
};
// Lays text out in `layout` (a zero width or height means unbounded) by the format's wrapping
// and alignments. Line height is the font's ascent + descent.
std::vector<TextLine> LayoutLines(const platform::gdi::internal::Font& font, const std::wstring& text,
                                  const RectF& layout, const StringFormat* format);

}  // namespace Gdiplus::internal
