// Text measuring shared by the chart controls and the pages that size labels to their text.
#pragma once

#include <string>

#include "UIlib.h"
#include "gdiplus.h"

namespace charts {

// The extent (width, height) of |text|'s outline in |font|: the text is added to a path as a
// string outline with no layout box and the path's bounds are taken, so there is no margin.
// Never fails to the caller: a failing step leaves a zero size.
Gdiplus::SizeF MeasureStringByPath(const Gdiplus::Font& font, const Gdiplus::StringFormat* format,
                                   const std::wstring& text);

// The GDI+ font of a paint-manager font index: from its LOGFONT when the index resolves to a
// font, else from the device context's current font.
Gdiplus::Font MakeGdipFont(HDC dc, DuiLib::CPaintManagerUI* pm, int font_index);

// Width of |text| in the device context's currently selected font.
int DcTextWidth(HDC dc, const std::wstring& text);

}  // namespace charts

namespace charts {

// The hover tip of the charts: |tip| measured by its outline in the paint manager's font 1,
// placed 10 px right of and below |mouse| with a 10 px margin, pulled back inside the plot's
// right and bottom edges, filled with |bk_color| and drawn in font 0.
void DrawChartTip(HDC dc, DuiLib::CPaintManagerUI* pm, POINT mouse, const RECT& plot, const std::wstring& tip,
                  DWORD bk_color, DWORD text_color);

// True when |p| lies in |r| with all four edges included.
inline bool InsideInclusive(const RECT& r, POINT p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Parses a colour attribute: an optional "#" then hexadecimal digits, 8 of them ARGB.
DWORD ParseArgb(const wchar_t* value);

// Four decimal numbers, each separated from the next by one character ("50,20,40,50"), as a
// RECT (left, top, right, bottom); missing numbers are 0.
RECT ParseFourInts(const wchar_t* value);

// True for "true" in any case.
bool IsTrueText(const wchar_t* value);

}  // namespace charts
