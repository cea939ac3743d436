// Small helpers the intraday panel's painting, cursor and input files share.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "charts/common/chart_draw.h"

namespace fsline {

// How far an antialiased line with sharp miter joins reaches outside the rows of the values it
// draws: a partial repaint of one band of the chart draws everything that reaches it so far.
constexpr int kBandSpill = 6;
// How far left of a partial repaint's clip a line's points still change what the clip shows:
// an antialiased stroke of a few pixels' width with its miter joins stays well within it.
constexpr int kPartialStrokeMargin = 32;
// How far an axis label, 16 pixels high and centred on its row, reaches past its scale's outer
// rows (the top price label sits a few pixels lower still).
constexpr int kScaleLabelReach = 9;

inline bool IsZero(double v) { return std::fabs(v) <= 1e-6; }
// 0xAARRGGBB to the 0xRRGGBB the GDI drawing functions take.
inline int Colour(uint32_t argb) { return static_cast<int>(argb & 0xFFFFFFu); }
// Inside with the right and bottom edges excluded, as PtInRect.
inline bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

inline std::wstring Fmt(const wchar_t* format, ...) {
  wchar_t buf[256];
  va_list args;
  va_start(args, format);
  vswprintf(buf, 256, format, args);
  va_end(args);
  return buf;
}

inline int TextWidth(HDC hdc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

inline void FillArea(HDC hdc, const RECT& rect, uint32_t colour) {
  HBRUSH brush = CreateChartBrush(Colour(colour));
  FillRect(hdc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace fsline
