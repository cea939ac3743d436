/*
 * Draws lines, shapes and text on a device context and turns numbers, dates and colour names into
 * the forms charts display. A drawing call typically converts its 0xRRGGBB colour with ToColorRef,
 * creates a pen or brush, holds it selected through ScopedSelect and frees it when the guard ends.
 * Triangles are drawn through the polygon fill, and the two TextOut forms share one template that
 * either measures or draws. The formatting half builds on the same few helpers for units, zero
 * stripping and local dates. Nothing is kept between calls except function-local statics. The
 * order that matters throughout is to put the old GDI object back before deleting the new one.
 */
#include "charts/common/chart_draw.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/text/encoding.h"
#include "charts/common/chart_palette.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "win32/gdi_extras.h"

namespace {

// 0x??RRGGBB to a COLORREF (0x00BBGGRR).
COLORREF ToColorRef(int colour) {
  // Unsigned, so a set top byte does not bring sign bits into the shifts: 0xFFEA2827 becomes
  // RGB(0xEA, 0x28, 0x27).
  const uint32_t c = static_cast<uint32_t>(colour);
  return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Our systems are all of the NT family, so the system test gives the ANSI character set.
BYTE ChartFontCharset() {
  static const BYTE charset = ANSI_CHARSET;
  return charset;
}

// 12.50 becomes 12.5 and 3.00 becomes 3. A small negative such as -0.001 prints as -0.00 and
// strips to -0, which the last test turns into a plain 0.
std::wstring FormatTwoDecimals(double value) {
  wchar_t buf[64];
  swprintf(buf, 64, L"%.2f", value);
  std::wstring text(buf);
  StripTrailingZeros(text);
  if (text == L"-0") text = L"0";
  return text;
}

// Kinds 1, 2 and 3 stand for 1e4, 1e8 and 1e12; the last has no text of its own and joins the
// other two, as 1e4 * 1e8 = 1e12. Kind 0 gives an empty text.
std::wstring UnitText(int kind) {
  switch (kind) {
    case 1: return StringBundle::GetText(L"IDR_TEXT_BIZ_WAN");
    case 2: return StringBundle::GetText(L"IDR_TEXT_BIZ_YI");
    case 3: return StringBundle::GetText(L"IDR_TEXT_BIZ_WAN") + StringBundle::GetText(L"IDR_TEXT_BIZ_YI");
    default: return std::wstring();
  }
}

// The unit is chosen by magnitude, so negative values get the same one as positive. Below `first`
// the divisor is 1 with no unit text. The divisor pointer may be null when only the text is
// wanted.
std::wstring UnitDivisor(double value, double first, int64_t* divisor) {
  const double a = std::fabs(value);
  int64_t d = 1;
  int kind = 0;
  if (a < first) {
  } else if (a < 1e8) {
    d = 10000;
    kind = 1;
  } else if (a < 1e12) {
    d = 100000000;
    kind = 2;
  } else {
    d = 1000000000000LL;
    kind = 3;
  }
  if (divisor) *divisor = d;
  return UnitText(kind);
}

bool LocalMidnight(int year, int month, int day, std::tm* out) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // The time is taken as standard time, so on a day with daylight saving the result may read 01:00
  // instead of 00:00; the date and weekday are what callers use. mktime also normalises, so 31
  // April comes back as 1 May.
  tm.tm_isdst = 0;
  const std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  return localtime_r(&t, out) != nullptr;
}

}  // namespace

ScopedSelect::ScopedSelect(HDC hdc, HGDIOBJ obj, bool owned) : hdc_(hdc), obj_(obj), owned_(owned) {
  old_ = SelectObject(hdc_, obj_);
}

// The previous object goes back first, because GDI does not delete a pen or brush that is still
// selected in a device context.
ScopedSelect::~ScopedSelect() {
  SelectObject(hdc_, old_);
  if (owned_) DeleteObject(obj_);
}

ChartTargetScope::ChartTargetScope(HDC target, const RECT& chart, HFONT font)
    : target_(target), saved_(SaveDC(target)) {
  // Clipping comes before the origin moves, because the clip rectangle is read in logical
  // coordinates. After the shift, a chart at (100, 50) would have its offset applied twice.
  IntersectClipRect(target, chart.left, chart.top, chart.right, chart.bottom);
  OffsetViewportOrgEx(target, chart.left, chart.top, nullptr);
  // Stock objects are shared by the system, so nothing selected here needs deleting later.
  SelectObject(target, GetStockObject(BLACK_PEN));
  SelectObject(target, GetStockObject(WHITE_BRUSH));
  SetTextColor(target, RGB(0, 0, 0));
  SetBkColor(target, RGB(255, 255, 255));
  SetTextAlign(target, TA_LEFT | TA_TOP);
  SetROP2(target, R2_COPYPEN);
  SetStretchBltMode(target, BLACKONWHITE);
  SetBkMode(target, TRANSPARENT);
  if (font) SelectObject(target, font);
}

// One RestoreDC undoes the clip, origin, modes, colours and selected objects together. The font
// stays the caller's and must live as long as the guard.
ChartTargetScope::~ChartTargetScope() { RestoreDC(target_, saved_); }

HFONT CreateChartFont(int height, int weight, const wchar_t* face) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ChartFontCharset(), OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

HPEN CreateChartPen(int colour, int width) { return CreatePen(PS_SOLID, width, ToColorRef(colour)); }

HBRUSH CreateChartBrush(int colour) { return CreateSolidBrush(ToColorRef(colour)); }

void DrawStyleLine(HDC hdc, int x1, int y1, int x2, int y2, int colour, int pen_style) {
  if (hdc == nullptr) return;
  // The width is fixed at 1 because the dashed and dotted pen styles only take effect at that
  // width.
  ScopedSelect pen(hdc, CreatePen(pen_style, 1, ToColorRef(colour)), true);
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
}

void DrawColorPolyline(HDC hdc, const std::vector<ColorPoint>& points, int, int pen_width) {
  if (hdc == nullptr || points.empty()) return;
  // Read once up front, since several pens may follow one another below and only this one has to
  // come back at the end.
  HGDIOBJ old = GetCurrentObject(hdc, OBJ_PEN);
  HPEN pen = nullptr;
  COLORREF pen_colour = 0;
  MoveToEx(hdc, points[0].x, points[0].y, nullptr);
  for (size_t i = 1; i < points.size(); ++i) {
    // The null test forces a pen for the first segment even when its colour is 0, the starting
    // value of pen_colour. The colour of point 0 is never used.
    if (pen == nullptr || points[i].colour != pen_colour) {
      HPEN next = CreatePen(PS_SOLID, pen_width, points[i].colour);
      // The new pen is selected before the old one is deleted, so the one being deleted is no
      // longer in use by the device context.
      SelectObject(hdc, next);
      if (pen) DeleteObject(pen);
      pen = next;
      pen_colour = points[i].colour;
    }
    LineTo(hdc, points[i].x, points[i].y);
  }
  SelectObject(hdc, old);
  if (pen) DeleteObject(pen);
}

void DrawArrowLine(HDC hdc, int colour, int x1, int y1, int x2, int y2, double wing_degrees) {
  if (hdc == nullptr) return;
  ScopedSelect pen(hdc, CreatePen(PS_SOLID, 1, ToColorRef(colour)), true);
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
  const double dx = x1 - x2;
  const double dy = y1 - y2;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-9) return;  // no direction, so no wings
  // The vector from the tip back to the tail is turned by plus and minus this angle and scaled to
  // 10 pixels. A shaft from (0, 0) to (100, 0) with 30 degrees gets wings ending at (91, -5) and
  // (91, 5).
  const double a = wing_degrees * 3.1415926 / 180;
  for (double s : {a, -a}) {
    const double rx = dx * std::cos(s) - dy * std::sin(s);
    const double ry = dx * std::sin(s) + dy * std::cos(s);
    MoveToEx(hdc, x2, y2, nullptr);
    LineTo(hdc, static_cast<int>(x2 + rx * 10 / len), static_cast<int>(y2 + ry * 10 / len));
  }
}

void DrawChartText(HDC hdc, RECT* rect, const std::wstring& text, UINT format, int colour) {
  if (hdc == nullptr || rect == nullptr) return;
  // DrawTextExW takes a writable buffer and some formats change it, so it works on a copy. The
  // rectangle is passed through and is updated by DT_CALCRECT.
  std::wstring copy = text;
  // Has to be tested before any conversion: the low 24 bits of INT_MAX are all ones and would come
  // out as white.
  if (colour == INT_MAX) {
    DrawTextExW(hdc, copy.data(), static_cast<int>(copy.size()), rect, format, nullptr);
    return;
  }
  const COLORREF old = SetTextColor(hdc, ToColorRef(colour));
  DrawTextExW(hdc, copy.data(), static_cast<int>(copy.size()), rect, format, nullptr);
  SetTextColor(hdc, old);
}

void DrawSolidLine(HDC hdc, int x1, int y1, int x2, int y2, int colour, int width) {
  if (hdc == nullptr) return;
  ScopedSelect pen(hdc, CreatePen(PS_SOLID, width, ToColorRef(colour)), true);
  MoveToEx(hdc, x1, y1, nullptr);
  LineTo(hdc, x2, y2);
}

void DrawChartTextCopy(const std::wstring& text, HDC hdc, RECT* rect, UINT format, int colour) {
  DrawChartText(hdc, rect, std::wstring(text), format, colour);
}

double RoundTo2Decimals(double x) {
  // The cast cuts toward zero, so half is added away from zero first: 1.239 gives 124.4, then 124,
  // then 1.24, and -1.239 gives -1.24. x * 100 must fit in 64 bits.
  return static_cast<double>(static_cast<int64_t>(x * 100 + (x >= 0 ? 0.5 : -0.5))) / 100;
}

// Compares exactly, unlike PickRiseFallColor with its tolerance: 10.0000001 against 10 is a rise
// here and flat there.
uint32_t GetUpDownColor(double value, double base) {
  if (value < base) return 0xFF0FBA0Fu;
  if (value > base) return 0xFFEA2827u;
  return 0xFFBCBFC4u;
}

void DrawRectLine(HDC hdc, const RECT& rect, int colour) {
  if (hdc == nullptr) return;
  // The lines run along right and bottom themselves, one pixel beyond what FillRect covers for the
  // same rectangle.
  auto outline = [&] {
    MoveToEx(hdc, rect.left, rect.top, nullptr);
    LineTo(hdc, rect.right, rect.top);
    LineTo(hdc, rect.right, rect.bottom);
    LineTo(hdc, rect.left, rect.bottom);
    LineTo(hdc, rect.left, rect.top);
  };
  if (colour == INT_MAX) {
    outline();
    return;
  }
  ScopedSelect pen(hdc, CreatePen(PS_SOLID, 1, ToColorRef(colour)), true);
  outline();
}

void FillRegionColor(HDC hdc, HRGN region, int colour) {
  if (hdc == nullptr || region == nullptr) return;
  HBRUSH brush = CreateChartBrush(colour);
  // The brush is passed directly and never selected, so it can be deleted straight away. The
  // region remains the caller's.
  FillRgn(hdc, region, brush);
  DeleteObject(brush);
}

void FillRoundRectColor(HDC hdc, const RECT& rect, int, int, int colour) {
  // The corner ellipse is fixed at 2 by 2 and the two unnamed parameters have no effect. The
  // region is created, and so deleted, even when there is no device context.
  HRGN region = CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, 2, 2);
  if (hdc != nullptr) FillRegionColor(hdc, region, colour);
  DeleteObject(region);
}

void FillDropTriangle(HDC hdc, const RECT& rect, int colour, double ratio) {
  if (hdc == nullptr || ratio < 0 || ratio > 1) return;
  const int height = std::abs(rect.bottom - rect.top);
  if (height < 6) return;
  // The base lies 6 pixels below the top and the apex at the ratio of the full height: with top 0,
  // height 20 and ratio 0.8 the base is at 6 and the apex at 16.
  FillTriangleColor(hdc, rect.left, rect.top + 6, rect.right, rect.top + 6, (rect.left + rect.right) / 2,
                    rect.top + static_cast<int>(height * ratio), colour);
}

void FillEllipseColor(HDC hdc, int left, int top, int right, int bottom, int colour) {
  if (hdc == nullptr) return;
  // The null pen suppresses the outline that Ellipse would draw with the current pen. It is a
  // stock object, hence not owned.
  ScopedSelect pen(hdc, GetStockObject(NULL_PEN), false);
  ScopedSelect brush(hdc, CreateChartBrush(colour), true);
  Ellipse(hdc, left, top, right, bottom);
}

void FillTriangleColor(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int colour) {
  const POINT pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  FillPolygonColor(hdc, pts, 3, colour);
}

void FillPolygonColor(HDC hdc, const POINT* points, int count, int colour) {
  if (hdc == nullptr || points == nullptr || count < 3) return;
  ScopedSelect pen(hdc, GetStockObject(NULL_PEN), false);
  ScopedSelect brush(hdc, CreateChartBrush(colour), true);
  Polygon(hdc, points, count);
}

void FillMirrorGradient(HDC hdc, const RECT& rect, int edge, int middle, int direction) {
  if (hdc == nullptr) return;
  // The top byte is masked off because it carries no colour here; 0xFF112233 and 0x00112233 count
  // as equal and take the flat fill.
  if ((edge & 0xFFFFFF) == (middle & 0xFFFFFF)) {
    HBRUSH brush = CreateChartBrush(edge);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
    return;
  }
  auto vertex = [](LONG x, LONG y, int colour) {
    const COLORREF c = ToColorRef(colour);
    // GradientFill wants 16 bits a channel, so each byte moves to the upper half: 0xEA becomes
    // 0xEA00.
    return TRIVERTEX{x, y, static_cast<COLOR16>(GetRValue(c) << 8), static_cast<COLOR16>(GetGValue(c) << 8),
                     static_cast<COLOR16>(GetBValue(c) << 8), 0};
  };
  GRADIENT_RECT mesh{0, 1};
  if (direction == 1) {
    // Both halves use the same middle, so they meet without a gap even at an odd width: left 10
    // and right 31 give 10 + 21 / 2 = 20.
    const LONG mid = rect.left + std::abs(rect.right - rect.left) / 2;
    TRIVERTEX first[2] = {vertex(rect.left, rect.top, edge), vertex(mid, rect.bottom, middle)};
    TRIVERTEX second[2] = {vertex(mid, rect.top, middle), vertex(rect.right, rect.bottom, edge)};
    GradientFill(hdc, first, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
    GradientFill(hdc, second, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
  } else {
    const LONG mid = rect.top + std::abs(rect.bottom - rect.top) / 2;
    TRIVERTEX first[2] = {vertex(rect.left, rect.top, edge), vertex(rect.right, mid, middle)};
    TRIVERTEX second[2] = {vertex(rect.left, mid, middle), vertex(rect.right, rect.bottom, edge)};
    GradientFill(hdc, first, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
    GradientFill(hdc, second, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
  }
}

// Measures (x or y INT_MAX) or draws `text` in the colour, restoring the previous one.
template <class Text, class Measure, class Draw>
SIZE TextOutWith(HDC hdc, int x, int y, int colour, const Text& text, Measure measure, Draw draw) {
  SIZE size{0, 0};
  if (hdc == nullptr) return size;
  // Measuring returns before the text colour is touched. Either coordinate is enough to ask for
  // it.
  if (x == INT_MAX || y == INT_MAX) {
    measure(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  const COLORREF old = SetTextColor(hdc, ToColorRef(colour));
  draw(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
  SetTextColor(hdc, old);
  return size;
}

SIZE TextOutColor(HDC hdc, int x, int y, int colour, const std::wstring& text) {
  return TextOutWith(hdc, x, y, colour, text, GetTextExtentPoint32W, TextOutW);
}

SIZE TextOutNarrow(HDC hdc, int x, int y, int colour, const std::string& formatted) {
  // The cut copy is a temporary that lives until the whole call has returned, so the pointer taken
  // from it inside stays valid.
  return TextOutWith(hdc, x, y, colour, formatted.substr(0, 799), GetTextExtentPoint32A, TextOutA);
}

double RoundToStep(int decimals, bool upward, double value, double step) {
  // A step of about zero, or one not smaller than the value, leaves the value unchanged.
  if ((step >= -1e-6 && step <= 1e-6) || step >= value) return value;
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // The remainder is taken on integers scaled by 10^decimals. With one decimal, 12.5 and step 2
  // become 125 and 20: the remainder 5 gives 12 downward and 14 upward. Upward adds a whole step
  // even to an exact multiple, so 12 also becomes 14.
  const int64_t e = static_cast<int64_t>(static_cast<double>(scale) * value);
  const int64_t f = static_cast<int64_t>(static_cast<double>(scale) * step);
  // A step finer than the scale cuts to 0, such as 0.05 with one decimal, and would make the
  // remainder below a division by zero.
  if (f == 0) return value;
  const int64_t r = std::llabs(e % f);
  const int64_t result = upward ? e - r + f : e - r;
  return static_cast<double>(result) / static_cast<double>(scale);
}

double NegPow10(int n) {
  double v = 1.0;
  // Repeated multiplication carries rounding error, so the result for 2 is not exactly 0.01 and
  // should not be compared for equality. Zero or a negative n gives 1.
  for (int i = 0; i < n; ++i) v *= 0.1;
  return v;
}

std::wstring FormatValueWithUnit(double value) {
  const double a = std::fabs(value);
  // The unit is chosen before rounding, so 9999.999 prints as 10000 without a unit. 12345678 falls
  // in the next range and becomes 1234.57 with the first unit.
  if (a < 1e4) return FormatTwoDecimals(value);
  if (a < 1e8) return FormatTwoDecimals(value / 1e4) + UnitText(1);
  if (a < 1e12) return FormatTwoDecimals(value / 1e8) + UnitText(2);
  return FormatTwoDecimals(value / 1e12) + UnitText(3);
}

std::wstring GetUnitDivisor(double value, int64_t* divisor) { return UnitDivisor(value, 1e4, divisor); }

// Differs from GetUnitDivisor only in where the first unit starts: 50000 gets divisor 1 here and
// 10000 there.
std::wstring GetUnitDivisorLarge(double value, int64_t* divisor) { return UnitDivisor(value, 1e5, divisor); }

// Meant for text with a decimal point: 1.50 becomes 1.5 and 2.00 becomes 2. Without a point it
// eats significant zeros, so 100 becomes 1 and 0 becomes empty.
void StripTrailingZeros(std::wstring& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == L'0') --end;
  if (end == 0) {
    text.clear();
  } else if (text[end - 1] == L'.') {
    text.resize(end - 1);
  } else {
    text.resize(end);
  }
}

bool PickRiseFallColor(double value, double reference, int* colour) {
  int c;
  bool rise = false;
  // Differences up to 1e-6 count as flat, so rounding noise in computed prices does not colour
  // them. Flat and fall both return false; only the colour tells them apart.
  if (std::fabs(value - reference) <= 1e-6) {
    c = static_cast<int>(kChartPalette[kPaletteFlat] & 0xFFFFFF);
  } else if (value > reference) {
    c = static_cast<int>(kChartPalette[kPaletteRise] & 0xFFFFFF);
    rise = true;
  } else {
    c = static_cast<int>(kChartPalette[kPaletteFall] & 0xFFFFFF);
  }
  if (colour) *colour = c;
  return rise;
}

std::wstring FormatSecondsMMSS(unsigned n) {
  wchar_t buf[32];
  // Minutes are not wrapped at the hour: 3725 seconds give 62:05.
  swprintf(buf, 32, L"%02u:%02u", n / 60, n % 60);
  return buf;
}

std::wstring GetWeekdayChar(int year, int month, int day) {
  std::tm tm{};
  if (!LocalMidnight(year, month, day, &tm)) return std::wstring();
  // Read on the first call with a valid date and kept from then on. It is indexed by tm_wday, so
  // it needs one character a day with Sunday first; a shorter text yields an empty result.
  static const std::wstring weekdays = StringBundle::GetText(L"IDR_TEXT_BIZ_WEEKDAYS");
  if (tm.tm_wday < 0 || static_cast<size_t>(tm.tm_wday) >= weekdays.size()) return std::wstring();
  return weekdays.substr(static_cast<size_t>(tm.tm_wday), 1);
}

int64_t GetPeriodBoundDate(int period, bool start, int64_t date) {
  const int year = static_cast<int>(date / 10000);
  const int month = static_cast<int>(date / 100 % 100);
  const int day = static_cast<int>(date % 100);
  switch (period) {
    case 7: {
      std::tm tm{};
      if (!LocalMidnight(year, month, day, &tm)) return date;
      const int wday = tm.tm_wday;
      int shift;
      if (start) {
        // Weeks run from Monday to Sunday, while tm_wday counts Sunday as 0 and so needs its own
        // case. 20240105 is a Friday, 5: start moves by -4 to 20240101 and end by 2 to 20240107.
        shift = wday == 0 ? -6 : -(wday - 1);
      } else {
        shift = wday == 0 ? 0 : 7 - wday;
      }
      // Noon of the day avoids a daylight-saving hour moving the date.
      std::tm noon = tm;
      noon.tm_hour = 12;
      // May leave the month's range; mktime carries it over. For the end of the week of 20240131
      // the day becomes 35, which is 20240204.
      noon.tm_mday += shift;
      noon.tm_isdst = -1;
      const std::time_t t = std::mktime(&noon);
      std::tm out{};
      if (t == static_cast<std::time_t>(-1) || localtime_r(&t, &out) == nullptr) return date;
      return static_cast<int64_t>(out.tm_year + 1900) * 10000 + (out.tm_mon + 1) * 100 + out.tm_mday;
    }
    case 8:
      return static_cast<int64_t>(year) * 10000 + month * 100 + (start ? 1 : 31);
    case 9: {
      // The number of months before the quarter, by integer division: May gives 4 / 3 * 3 = 3, so
      // the quarter runs from 0401 to 0631.
      const int q = (month - 1) / 3 * 3;
      return start ? static_cast<int64_t>(year) * 10000 + (q + 1) * 100 + 1
                   : static_cast<int64_t>(year) * 10000 + (q + 3) * 100 + 31;
    }
    case 10:
      return static_cast<int64_t>(year) * 10000 + (start ? 101 : 1231);
    default:
      return static_cast<int64_t>(year) * 10000 + month * 100 + day;
  }
}

int BarEndMinute(int16_t market, const std::string& code, int t) {
  if (!stockcategory::IsShangHaiAndShenZhen_SingleStock_Ansi(market, code) &&
      !stockcategory::IsZhiShu_Ansi(market, code) && !stockcategory::IsBlock_Ansi(market, code)) {
    // 570 is 9:30 as a minute of the day. Codes in none of the three categories get it whatever
    // the time.
    return 570;
  }
  // Times outside the sessions move to an edge: before 9:30 to the open, the midday break back to
  // 11:30, and after 15:00 to the close.
  if (t < 93000) {
    t = 93000;
  } else if (t >= 113000 && t <= 129999) {
    t = 113000;
  } else if (t >= 150000) {
    t = 150000;
  }
  const bool morning = t < 130000;
  int m = (t / 10000) * 60 + (t / 100 % 100) - (morning ? 570 : 780);
  // A bar is named by the minute it ends in, so a time within a session moves on by one: 93015
  // gives 571 and 145959 gives 900. 93000, 113000 and 150000 stay at 570, 690 and 900, while
  // 130000 already belongs to 781.
  if ((t > 93000 && t < 113000) || (t >= 130000 && t < 150000)) m += 1;
  return (morning ? 570 : 780) + m;
}

// The whole name must match, case included; only ContainsTrevanor accepts its word anywhere in the
// name.
bool IsVolFormula(const std::string& name) { return AnsiToWide(name) == L"VOL"; }

bool IsTrevanor(const std::string& name) { return AnsiToWide(name) == L"Trevanor"; }

bool ContainsTrevanor(const std::string& name) {
  return AnsiToWide(name).find(L"Trevanor") != std::wstring::npos;
}

uint32_t ColorFromName(const std::string& text) {
  struct Named {
    const char* name;
    uint32_t rgb;
  };
  // Stored as RRGGBB, unlike the hexadecimal form read further down. Some entries differ from the
  // CSS colour of the same name, gold being CD7F32 and not FFD700, so a standard table cannot
  // replace this one.
  static const Named kNames[] = {
      {"red", 0xFF0000}, {"green", 0x00FF00}, {"blue", 0x0000FF}, {"yellow", 0xFFFF00},
      {"white", 0xFFFFFF}, {"black", 0x000000}, {"magenta", 0xFF00FF}, {"cyan", 0x00FFFF},
      {"aquamarine", 0x70DB93}, {"bronze", 0x8C7853}, {"copper", 0xB87333}, {"feldspar", 0xD19275},
      {"gold", 0xCD7F32}, {"gray", 0xC0C0C0}, {"khaki", 0x9F9F9F}, {"maroon", 0x8E236B},
      {"orange", 0xFF7F00}, {"orchid", 0xDB70DB}, {"pink", 0xBC8F8F}, {"plum", 0xEAADEA},
      {"quartz", 0xD9D9F3}, {"salmon", 0x6F4242}, {"scarlet", 0x8C1717}, {"silver", 0xE6E8FA},
      {"thistle", 0xD8BFD8}, {"turquoise", 0xADEAEA}, {"violet", 0x4F2F4F}, {"wheat", 0xD8D8BF},
      {"antiquewhite", 0xFAEBD7}, {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4},
      {"blanchedalmond", 0xFFEBCD}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A}, {"burlywood", 0xDEB887},
      {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FF000}, {"chocolate", 0xD2691E}, {"coral", 0xFF7F50},
      {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C}, {"darkblue", 0x00008B},
      {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B}, {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400},
      {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F},
      {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A},
      {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B}, {"darkslategray", 0x2F4F4F},
      {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969},
      {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222},
  };
  if (text.size() < 5) return 0xFF000000u;
  // The first five characters are skipped without being checked, so any five-letter prefix works
  // like COLOR.
  const std::string rest = text.substr(5);
  // Names are looked up before hexadecimal is tried, because some start with hexadecimal digits:
  // beige would otherwise parse as 0xBE.
  for (const Named& n : kNames) {
    if (strcasecmp(rest.c_str(), n.name) == 0) return 0xFF000000u | n.rgb;
  }
  // A name of none of the lists is read as hexadecimal in blue-green-red order; a text too long
  // for the working buffer, or one that does not parse, is black.
  if (rest.empty() || rest.size() + 2 >= 100) return 0xFF000000u;
  char* end = nullptr;
  const std::string hex = "0x" + rest;
  const unsigned long long v = std::strtoull(hex.c_str(), &end, 16);
  if (end == hex.c_str() + 2 || end == hex.c_str()) return 0xFF000000u;
  // Only the low 24 bits count and the ends are swapped: 0000FF has FF in its lowest byte, which
  // is red, and returns 0xFFFF0000. Parsing stops at the first character that is no hexadecimal
  // digit, and what was read up to there is used.
  const uint32_t bgr = static_cast<uint32_t>(v & 0xFFFFFF);
  const uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
