/*
 * Measures text in two ways, draws the hover tip of the charts and turns attribute strings into
 * colours, rectangles and flags. The tip is sized with the outline measurement and a font built
 * from the paint manager, so a change to either helper also moves or resizes tips. The functions
 * keep no state between calls.
 */
#include "ui/controls/chart_text.h"

#include <cwchar>
#include <cwctype>

namespace charts {

// Only the width and height of the bounds are returned; the offset of the outline from the origin
// is dropped.
Gdiplus::SizeF MeasureStringByPath(const Gdiplus::Font& font, const Gdiplus::StringFormat* format,
                                   const std::wstring& text) {
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  Gdiplus::FontFamily family;
  font.GetFamily(&family);
  // A zero layout box: no wrapping, the outline alone decides the extent.
  path.AddString(text.c_str(), -1, &family, font.GetStyle(), font.GetSize(), Gdiplus::RectF(0, 0, 0, 0), format);
  Gdiplus::RectF bounds(0, 0, 0, 0);
  if (path.GetBounds(&bounds) != Gdiplus::Ok) return Gdiplus::SizeF(0, 0);
  return Gdiplus::SizeF(bounds.Width, bounds.Height);
}

// A null manager, an unresolved index or a failing GetObjectW all end in the fallback to the
// device context's font.
Gdiplus::Font MakeGdipFont(HDC dc, DuiLib::CPaintManagerUI* pm, int font_index) {
  HFONT font = pm ? pm->GetFont(font_index) : nullptr;
  LOGFONTW lf{};
  if (font && GetObjectW(font, sizeof lf, &lf)) return Gdiplus::Font(dc, &lf);
  return Gdiplus::Font(dc);
}

int DcTextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  if (text.empty() || !GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

}  // namespace charts

namespace charts {

void DrawChartTip(HDC dc, DuiLib::CPaintManagerUI* pm, POINT mouse, const RECT& plot, const std::wstring& tip,
                  DWORD bk_color, DWORD text_color) {
  const Gdiplus::SizeF size = MeasureStringByPath(MakeGdipFont(dc, pm, 1), nullptr, tip);
  const int w = static_cast<int>(size.Width);
  const int h = static_cast<int>(size.Height);
  RECT rc{mouse.x + 10, mouse.y + 10, 0, 0};
  rc.right = rc.left + w + 10;
  rc.bottom = rc.top + h + 10;
  // The tip is shifted, not shrunk: with w = 60, a mouse at x = 280 and a plot ending at 300, the
  // box 290..360 becomes 230..300.
  if (rc.right > plot.right) {
    rc.right = plot.right;
    rc.left = rc.right - (w + 10);
  }
  if (rc.bottom > plot.bottom) {
    rc.bottom = plot.bottom;
    rc.top = rc.bottom - (h + 10);
  }
  DuiLib::CRenderEngine::DrawColor(dc, rc, bk_color);
  DuiLib::CRenderEngine::DrawText(dc, pm, rc, tip.c_str(), text_color, 0, DT_END_ELLIPSIS | DT_VCENTER | DT_CENTER);
}

// "#FF102030" gives 0xFF102030, while six digits such as "#102030" leave the alpha byte 0. Parsing
// stops at the first character that is not a hexadecimal digit.
DWORD ParseArgb(const wchar_t* value) {
  if (!value) return 0;
  if (*value == L'#') ++value;
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

RECT ParseFourInts(const wchar_t* value) {
  RECT r{};
  if (!value) return r;
  wchar_t* p = nullptr;
  r.left = wcstol(value, &p, 10);
  // After each number p rests on the separator, and p + 1 steps over it. The test for the
  // terminator stops reads past the end: "50,20" gives left 50, top 20 and two zeros.
  if (*p) r.top = wcstol(p + 1, &p, 10);
  if (*p) r.right = wcstol(p + 1, &p, 10);
  if (*p) r.bottom = wcstol(p + 1, &p, 10);
  return r;
}

bool IsTrueText(const wchar_t* value) { return value && wcscasecmp(value, L"true") == 0; }

}  // namespace charts
