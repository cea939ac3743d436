// The functions every chart draws and formats with: GDI wrappers that take chart colours, and
// the number, date and bar-minute rules that all charts must share so that axes, read-outs and
// cursor labels agree.
//
// Colours are 0xRRGGBB integers; the top byte is ignored, so an ARGB value (kChartPalette, a
// GDI+ colour) may be passed unchanged. INT_MAX as a colour of DrawChartText or DrawRectLine
// keeps what the device context has selected. Every drawing function leaves the device context
// with the pen, brush and text colour it had on entry and frees what it created; the Create*
// functions hand their object to the caller, who deletes it.
//
// Thread safety: UI thread only (they run inside paint code). The unit and weekday texts are
// read from the text bundle, which any thread may read.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "win32/format.h"
#include "win32/types.h"
#include "win32/wingdi.h"

// GDI objects.
// Selects `obj` into the device context for the guard's life, restores the previous object and
// deletes `obj` afterwards when it is owned.
class ScopedSelect {
 public:
  ScopedSelect(HDC hdc, HGDIOBJ obj, bool owned);
  ~ScopedSelect();
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ obj_;
  HGDIOBJ old_;
  bool owned_;
};

// For the guard's life the paint target draws like a fresh bitmap of the chart's own: the
// origin at the chart's top-left corner, clipped to the chart, a fresh DC's pens, colours and
// alignment with a transparent background and `font` selected. A chart that has just copied its
// cached layer onto the target draws its moving parts there so, without a scratch copy.
// Everything is as before once the guard goes.
class ChartTargetScope {
 public:
  ChartTargetScope(HDC target, const RECT& chart, HFONT font);
  ~ChartTargetScope();
  ChartTargetScope(const ChartTargetScope&) = delete;
  ChartTargetScope& operator=(const ChartTargetScope&) = delete;

 private:
  HDC target_;
  int saved_;
};

HFONT CreateChartFont(int height, int weight, const wchar_t* face);
HPEN CreateChartPen(int colour, int width);
HBRUSH CreateChartBrush(int colour);

// One point of DrawColorPolyline: its colour is a COLORREF (0x00BBGGRR), used as it is.
struct ColorPoint {
  int x;
  int y;
  COLORREF colour;
};

void DrawStyleLine(HDC hdc, int x1, int y1, int x2, int y2, int colour, int pen_style);
// The segment ending at point i is drawn in point i's colour; the pen changes only when the
// colour does.
void DrawColorPolyline(HDC hdc, const std::vector<ColorPoint>& points, int unused, int pen_width);
// A shaft from (x1, y1) to (x2, y2) and two 10-pixel wings at (x2, y2), `wing_degrees` either
// side of the shaft. Coincident points draw the shaft only.
void DrawArrowLine(HDC hdc, int colour, int x1, int y1, int x2, int y2, double wing_degrees);
void DrawChartText(HDC hdc, RECT* rect, const std::wstring& text, UINT format, int colour);
// The outline through (left, top), (right, top), (right, bottom), (left, bottom).
void DrawRectLine(HDC hdc, const RECT& rect, int colour);
void FillRegionColor(HDC hdc, HRGN region, int colour);
void FillRoundRectColor(HDC hdc, const RECT& rect, int unused1, int unused2, int colour);
// A downward triangle below the rectangle's top + 6 down to `ratio` of its height; nothing when
// the ratio is outside 0..1 or the rectangle is under 6 pixels high.
void FillDropTriangle(HDC hdc, const RECT& rect, int colour, double ratio);
void FillEllipseColor(HDC hdc, int left, int top, int right, int bottom, int colour);
void FillTriangleColor(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int colour);
// A filled polygon with no outline; fewer than three points draw nothing.
void FillPolygonColor(HDC hdc, const POINT* points, int count, int colour);
// Edge colour at both sides, middle colour at the centre; direction 1 is horizontal, any other
// vertical. Equal colours fill flat.
void FillMirrorGradient(HDC hdc, const RECT& rect, int edge, int middle, int direction);

// A solid line of `width` pixels; the previous pen comes back afterwards.
void DrawSolidLine(HDC hdc, int x1, int y1, int x2, int y2, int colour, int width);
// DrawChartText on a copy of the text, so a DT_MODIFYSTRING format never touches the caller's.
void DrawChartTextCopy(const std::wstring& text, HDC hdc, RECT* rect, UINT format, int colour);
// x rounded half away from zero to two decimals.
double RoundTo2Decimals(double x);
// The market panels' and the intraday read-outs' rise, fall and flat colours (0xAARRGGBB).
uint32_t GetUpDownColor(double value, double base);

// Draws `text` at (x, y) in the colour, restoring the previous one, and returns 0 x 0; with x or
// y INT_MAX it draws nothing and returns the text's extent.
SIZE TextOutColor(HDC hdc, int x, int y, int colour, const std::wstring& text);
// The narrow form: the formatted text (at most 799 characters, GBK) through TextOutA.
SIZE TextOutNarrow(HDC hdc, int x, int y, int colour, const std::string& text);
template <typename... A>
SIZE TextOutFmt(HDC hdc, int x, int y, int colour, const char* format, const A&... args) {
  if (hdc == nullptr || format == nullptr) return SIZE{0, 0};
  return TextOutNarrow(hdc, x, y, colour, platform::FormatA(format, args...));
}

// Numbers, dates and names.
double RoundToStep(int decimals, bool upward, double value, double step);
double NegPow10(int n);
std::wstring FormatValueWithUnit(double value);
std::wstring GetUnitDivisor(double value, int64_t* divisor);
std::wstring GetUnitDivisorLarge(double value, int64_t* divisor);
void StripTrailingZeros(std::wstring& text);
// True when value is above reference; colour becomes the rise, fall or flat chart colour.
bool PickRiseFallColor(double value, double reference, int* colour);
std::wstring FormatSecondsMMSS(unsigned n);
std::wstring GetWeekdayChar(int year, int month, int day);
// First or last yyyymmdd of the week (7), month (8), quarter (9) or year (10) holding `date`;
// the ends of months are upper bounds (day 31), not calendar dates. Other periods: the date.
int64_t GetPeriodBoundDate(int period, bool start, int64_t date);
// Minute of the day of the one-minute bar that a trade at hhmmss `t` belongs to.
int BarEndMinute(int16_t market, const std::string& code, int t);
bool IsVolFormula(const std::string& name);
bool IsTrevanor(const std::string& name);
bool ContainsTrevanor(const std::string& name);
// 0xFFRRGGBB of a formula colour text such as "COLORRED" or "COLOR0000FF" (BGR digits).
uint32_t ColorFromName(const std::string& text);
