// The generic painter of an indicator region list, as the intraday charts use it: each region's
// header strip, value grid and labels, cursor, the outputs of its objects and the drawing
// functions of the formula language it supports, and the header buttons of the sub-regions.
//
// Coordinates follow the intraday layout: the plot's width holds days × 241 minutes, and a value
// maps through the region's range and scale. Whatever the kernel hands over is read within its
// bounds: bars within the window and the data, texts within their 256-byte slot, and nothing
// drawn where a range, a day count or a plot is missing.
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_output_rules.h"
#include "charts/indicators/zb_region.h"
#include "ui/grid/mf_button.h"
#include "win32/gdi_extras.h"

namespace {

using zb_rules::Arg;
using zb_rules::IsDrawing;
using zb_rules::NameIs;
using zb_rules::Valid;

constexpr int kMinutesPerDay = 241;
constexpr size_t kMaxPiecePoints = 2480;
constexpr int kTitleIndent = 10;
constexpr int kTextGap = 13;
constexpr int kAxisLabelWidth = 55;
constexpr int kAxisLabelHeight = 12;
constexpr int kCursorBoxWidth = 59;
constexpr int kCursorBoxHeight = 18;
constexpr int kIconSize = 16;
constexpr int kButtonSize = 12;
constexpr int kSettingsWidth = 74;

// The mask drops the top byte, so the result is a non-negative 0xRRGGBB that passes the range
// checks on colours below.
int Palette(int index) { return static_cast<int>(kChartPalette[index] & 0xFFFFFFu); }
// The index wraps round: n equal to kPaletteLineCount gives the first line colour again, so n may
// grow without limit but must not be negative.
int LineColour(int n) { return Palette(kPaletteLineFirst + n % kPaletteLineCount); }

// A device coordinate from a computed one, kept where an int and GDI can hold it.
int ToPixel(double v) {
  // Converting a double outside the range of int is undefined, so both ends are cut first. The
  // test is negated because a comparison with NaN is false.
  if (!(v > -1e7)) return -10000000;  // NaN included
  if (v > 1e7) return 10000000;
  return static_cast<int>(v);
}

// A colour value of the formula language (R + 256G + 65536B, as RGB() gives) as 0xRRGGBB.
int RgbOfValue(float value) {
  // The negated test rejects NaN along with negatives. 16777215 is the largest 24-bit value and a
  // float holds it exactly.
  if (!(value >= 0) || value > 16777215.0f) return 0;
  const uint32_t c = static_cast<uint32_t>(value);
  // Red and blue change places and green stays: 255 becomes 0xFF0000 and 16711680 becomes
  // 0x0000FF.
  return static_cast<int>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

// A condition holds at a bar when it is valid and 1 there.
bool Holds(const float* values, int32_t i) {
  return Valid(values, i) && std::fabs(values[i] - 1.0f) < 0.001f;
}

// Reads an argument that is constant over the bars from bar 0. On false, the output is left
// untouched, so a caller's preset value survives.
bool FirstValue(const float* values, double* out) {
  if (!Valid(values, 0)) return false;
  *out = values[0];
  return true;
}

// The text of a text argument at bar i: a per-bar text has a slot per bar, a text one slot.
// Read within the slot, so a slot without a terminator is cut, never read past.
std::string TextAt(const fc::OutputRecord& d, int k, int32_t i) {
  if (k >= d.arg_count || k >= fc::kMaxDrawArgs || !d.args[k].text) return std::string();
  const char* slot = d.args[k].text;
  // At bar 3 of a per-bar text the slot starts 3 × 256 = 768 bytes in; a single text ignores i.
  if (d.args[k].kind == fc::ArgKind::BarText) slot += static_cast<size_t>(i) * fc::kTextBytes;
  return std::string(slot, strnlen(slot, fc::kTextBytes));
}

std::wstring Fixed(double value, int decimals) {
  wchar_t buffer[96];
  // The clamp matters because printf takes a negative precision as if none were given, which would
  // print six decimals.
  std::swprintf(buffer, 96, L"%.*f", std::clamp(decimals, 0, 9), value);
  return buffer;
}

// Only ASCII letters change: the names are CJK as often as not.
void UpperAscii(std::wstring& text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
}

// The label font, selected with a transparent background for the guard's life.
class LabelText {
 public:
  // Members are initialised in their declared order: the font is selected first, then the old
  // background mode is saved while TRANSPARENT is set.
  explicit LabelText(HDC hdc)
      : font_(hdc, CreateChartFont(-12, FW_NORMAL, L"微软雅黑"), true), hdc_(hdc),
        mode_(SetBkMode(hdc, TRANSPARENT)) {}
  // This body runs before the members are destroyed, so the background mode is put back while the
  // font guard still exists.
  ~LabelText() { SetBkMode(hdc_, mode_); }
  LabelText(const LabelText&) = delete;
  LabelText& operator=(const LabelText&) = delete;

  SIZE Measure(const std::wstring& text) const {
    // Preset to zero, so a failed measurement counts as no width.
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }

 private:
  ScopedSelect font_;
  HDC hdc_;
  int mode_;
};

// Narrow text at x aligned 0 left of it (from x), 1 right (ending at x), 2 centred on x.
void DrawAlignedNarrow(HDC hdc, int x, int y, int colour, const std::string& text, double align) {
  // The first call draws far off the surface and serves only to obtain the text's size. With x 200
  // and a width of 40, the second call starts at 160 for align 1 and at 180 for align 2.
  const SIZE size = TextOutNarrow(hdc, INT_MAX, INT_MAX, colour, text);
  if (align == 1) x -= size.cx;
  else if (align == 2) x -= size.cx / 2;
  TextOutNarrow(hdc, x, y, colour, text);
}

bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A header button picture from the skin, wherever it is served from (folder or pack); null when
// the skin lacks it.
Gdiplus::Image* SkinImage(const wchar_t* file) {
  const std::wstring name = std::wstring(L"kline/images/") + file;
  std::string bytes;
  // A picture missing from the skin gives null, which CreateButtons hands on to SetImages as it
  // is.
  if (!DuiLib::CPaintManagerUI::LoadSkinFile(name.c_str(), &bytes)) return nullptr;
  return Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size(), WideToUtf8(name));
}

}  // namespace

tagTREGION::tagTREGION() = default;
tagTREGION::~tagTREGION() = default;

double tagTREGION::BarStep() const {
  // One is subtracted because n minutes have n - 1 gaps: one day has 240, so a plot 480 pixels
  // wide gives a step of 2. Computing in double keeps a large day count from overflowing.
  const double minutes = static_cast<double>(day_count) * kMinutesPerDay - 1;
  const int width = plot.right - plot.left;
  // With a step of 0, BarX puts every bar at the plot's left edge, and callers that divide by the
  // step test for it first.
  if (minutes <= 0 || width <= 0) return 0;
  return width / minutes;
}

int tagTREGION::BarX(int32_t i) const {
  if (i < 0) return plot.left;
  // With left 100, step 2 and offset 5, bar 10 lands at 100 + 2 × 15 = 130.
  return ToPixel(plot.left + BarStep() * (static_cast<double>(i) + day_offset));
}

// scale is in pixels per unit of value, and y grows downwards. With bottom 300, minimum 10 and
// scale 2, the value 35 gives 300 - 25 × 2 = 250. An unset or flat range, or a scale that is not
// finite, uses 0 instead, which puts every finite value on the plot's bottom edge.
int tagTREGION::ValueY(double v) const {
  const bool unset = min_value == kZBNoMin || max_value == kZBNoMax;
  const double s = unset || max_value == min_value || !std::isfinite(scale) ? 0 : scale;
  return ToPixel(plot.bottom - (v - (unset ? 0 : min_value)) * s);
}

int32_t tagTREGION::LastBar(int32_t data_length) const {
  // end_bar is exclusive: with end_bar 50 and 30 bars of data the last bar is 29. The result is -1
  // when there is none.
  const int32_t end = std::min(end_bar, data_length);
  return end > 0 ? end - 1 : -1;
}

// Draws from left to right with x as the running position: first the title with its parameters,
// then the output values at one bar until the room runs out. Only the region's first object is
// shown.
void tagTREGION::PaintHeader(HDC hdc) const {
  ZBModul* o = GetZBAt(0);
  const RECT strip = GetHeaderRect();
  if (!hdc || !o || EmptyRect(strip)) return;
  HBRUSH back = CreateChartBrush(Palette(kPaletteHeaderBack));
  FillRect(hdc, &strip, back);
  DeleteObject(back);
  const int frame = Palette(kPaletteHeaderFrame);
  if (!is_main) DrawStyleLine(hdc, strip.left, strip.top, strip.right, strip.top, frame, PS_SOLID);
  DrawStyleLine(hdc, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1, frame, PS_SOLID);

  // The bar under the cursor, or the last one.
  const int32_t last = LastBar(o->data_length);
  int32_t bar = last;
  if (cross_mode) {
    if (cursor_bar != INT_MAX) {
      // cursor_bar counts from 1, and INT_MAX means that no bar is set; the position then comes
      // from the mouse.
      bar = cursor_bar - 1;
    } else {
      const double step = BarStep();
      bar = step > 0 ? ToPixel((mouse.x - plot.left) / step) : last;
    }
  }
  // The upper bound is lifted to 0 because std::clamp needs low <= high, and last is -1 without
  // data.
  bar = std::clamp(bar, 0, std::max(last, 0));

  LabelText label(hdc);
  std::wstring title = AnsiToWide(o->name);
  int32_t nparams = 0;
  const fc::ParamRecord* params = o->kernel ? o->kernel->GetParams(&nparams) : nullptr;
  std::wstring shown;
  for (int32_t p = 0; params && p < nparams; ++p) {
    const double v = params[p].value;
    // Skips NaN and values below 1; the upper limit keeps the cast to int32_t defined. Parameters
    // 12, 26 and 9 give (12,26,9), and 5.7 is shown as 5.
    if (!(v >= 1 && v < 2147483648.0)) continue;
    shown += (shown.empty() ? L"(" : L",") + std::to_wstring(static_cast<int32_t>(v));
  }
  if (!shown.empty()) title += shown + L")";
  const int text_colour = Palette(kPaletteAxisText);
  int x = strip.left + kTitleIndent;
  RECT box{x, strip.top, strip.right, strip.bottom};
  DrawChartText(hdc, &box, title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text_colour);
  x += label.Measure(title).cx + kTextGap;
  // Comes after the title, so an indicator without data still shows its name and parameters.
  if (last < 0) return;

  int32_t count = 0;
  const fc::OutputRecord* d = o->kernel ? o->kernel->GetOutputs(&count) : nullptr;
  // Descriptors and value arrays are read by the same index, so the shorter of the two sets the
  // limit.
  const int32_t n = std::min(count, static_cast<int32_t>(o->outputs.size()));
  const int limit = strip.right - (is_main ? 80 : 40);
  int32_t last_call = INT_MIN;
  bool first = true;
  int palette = 0;
  for (int32_t k = 0; d && k < n; ++k) {
    // The size test guards the read below: an output may hold fewer bars than the window.
    if (IsDrawing(d[k]) || static_cast<int32_t>(o->outputs[k].size()) <= bar) continue;
    const float v = o->outputs[k][bar];
    if (fc::IsInvalid(v) || std::strstr(d[k].name, "DUMP") || std::strstr(d[k].name, "IFF")) continue;
    // Neighbouring outputs of one call show a single value. last_call is set only after drawing,
    // so an output skipped earlier does not hide the next one of its call.
    if (d[k].call_id == last_call) continue;
    int colour;
    if (d[k].line_type == 2) {
      colour = Palette(v > 0.001 ? kPaletteRise : kPaletteFall);
    } else if (d[k].own_colour) {
      colour = static_cast<int>(d[k].colour);
    } else if (first) {
      colour = text_colour;
    } else {
      // With two plain outputs that have no colour of their own, the first value takes the text
      // colour and the second LineColour(1), the same colour PaintOutputs gives the second line.
      colour = LineColour(++palette);
    }
    // The unsigned cast turns a negative colour into a large number, so one test catches both
    // kinds of value outside 24 bits.
    if (static_cast<uint32_t>(colour) > 0xFFFFFFu) colour = LineColour(palette);
    std::wstring text = AnsiToWide(d[k].name) + L" : " + Fixed(v, o->decimals);
    UpperAscii(text);
    const int width = label.Measure(text).cx;
    // Ends the row at the first value that does not fit, even if a later, shorter one would.
    if (x + width > limit) break;
    RECT value_box{x, strip.top, x + width, strip.bottom};
    DrawChartText(hdc, &value_box, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
    x += width + kTextGap;
    last_call = d[k].call_id;
    first = false;
  }
}

void tagTREGION::PaintAxis(HDC hdc) const {
  const int height = plot.bottom - plot.top;
  // The height limit also ensures at least one grid line, so the division by lines below cannot be
  // by zero.
  if (!hdc || is_main || objects.empty() || height <= 20) return;
  const int lines = height / 20;
  const int step = height / lines;
  const bool wide_left = plot.left - rect.left == 150;
  for (int k = 1; k <= lines; ++k) {
    const int y = plot.bottom - k * step;
    DrawStyleLine(hdc, plot.left, y, plot.right, y, Palette(kPaletteGrid), PS_SOLID);
    if (wide_left) DrawStyleLine(hdc, rect.left + 70, y, plot.left, y, Palette(kPaletteWideMargin), PS_SOLID);
  }
  const bool unset = min_value == kZBNoMin || max_value == kZBNoMax;
  const int decimals = objects[0]->decimals;
  LabelText label(hdc);
  // There is one label more than there are lines. The bottom label stands on the plot's edge and
  // the top one hangs from it, so both stay inside; those between are centred on their lines.
  for (int k = 0; k <= lines; ++k) {
    double value;
    int y;
    if (k == 0) {
      value = min_value;
      y = plot.bottom - kAxisLabelHeight;
    } else if (k == lines) {
      value = max_value;
      y = plot.top;
    } else {
      // The inverse of ValueY: with step 22, scale 2 and minimum 10, the first line is labelled 22
      // / 2 + 10 = 21.
      value = scale > 0 && std::isfinite(scale) ? k * step / scale + min_value : min_value;
      y = plot.bottom - k * step - kAxisLabelHeight / 2;
    }
    // An unset bound is a marker and not a number to show, so the labels read 0 then.
    if (unset) value = 0;
    RECT box{rect.left, y, rect.left + kAxisLabelWidth, y + kAxisLabelHeight};
    // From 10000 upwards the decimals are dropped, which keeps long numbers short in the narrow
    // column.
    DrawChartText(hdc, &box, Fixed(value, std::fabs(value) < 10000 ? decimals : 0),
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, Palette(kPaletteAxisText));
  }
}

void tagTREGION::PaintCursor(HDC hdc, int colour, bool draw_lines) const {
  if (!hdc || EmptyRect(plot)) return;
  int x;
  if (cursor_bar == INT_MAX) {
    // The line follows the mouse but stops at the window's last bar.
    x = std::min(BarX(end_bar - 1), static_cast<int>(mouse.x));
  } else {
    // With left 100 and step 2, cursor_bar 11 gives x 120, since counting starts at 1.
    x = cursor_bar > day_offset ? ToPixel(plot.left + BarStep() * (static_cast<double>(cursor_bar) - 1))
                                : plot.left;
  }
  if (draw_lines) DrawStyleLine(hdc, x, plot.top, x, plot.bottom, colour, PS_DASHDOT);
  // The horizontal line and the value box need a free mouse position inside the plot. PtInRect
  // leaves out the right and bottom edges.
  if (cursor_bar != INT_MAX || !PtInRect(&plot, mouse)) return;
  if (draw_lines) DrawStyleLine(hdc, plot.left, mouse.y, plot.right, mouse.y, colour, PS_DASHDOT);

  // Centres the box on the mouse and keeps it within the plot: for a plot from 100 to 300 and
  // mouse y 295, the top moves from 286 to 282. In a plot lower than the box, the outer max wins
  // and the box starts at the plot's top.
  const int top = std::max(plot.top, std::min(mouse.y - kCursorBoxHeight / 2, plot.bottom - kCursorBoxHeight));
  const RECT box{rect.left, top, rect.left + kCursorBoxWidth, top + kCursorBoxHeight};
  HBRUSH back = CreateChartBrush(Palette(kPaletteLabelBack));
  FillRect(hdc, &box, back);
  DeleteObject(back);
  const bool unset = min_value == kZBNoMin || max_value == kZBNoMax;
  double value = 0;
  // The inverse of ValueY: with bottom 300, mouse y 250, scale 2 and minimum 10, the box shows 35.
  if (!unset) value = scale > 0 && std::isfinite(scale) ? (plot.bottom - mouse.y) / scale + min_value : min_value;
  const int decimals = objects.empty() ? 2 : objects[0]->decimals;
  LabelText label(hdc);
  RECT text_box{box.left, box.top, box.right - 4, box.bottom};
  DrawChartText(hdc, &text_box, Fixed(value, std::fabs(value) < 10000 ? decimals : 0),
                DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 0xFFFFFF);
}

namespace {

// The outputs of one object over one region's window [first, end). What stays near its bar
// (lines, sticks, dots, fills) starts at `from`, the first bar a caller's clip can show; texts
// and icons, which reach right of their bars, start at `first`.
class OutputPainter {
 public:
  // Keeps a reference to the region, so a painter must not outlive it; PaintOutputs makes one on
  // its stack for each object.
  OutputPainter(const tagTREGION& region, HDC hdc, int32_t first, int32_t from, int32_t end)
      : r_(region), hdc_(hdc), first_(first), from_(from), end_(end) {}

  void Line(const float* values, int colour, int width) {
    Gdiplus::Graphics g(hdc_);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000u | static_cast<uint32_t>(colour)),
                     static_cast<Gdiplus::REAL>(std::max(width, 1)));
    std::vector<Gdiplus::Point> piece;
    // A line needs two points, so a valid bar with invalid neighbours on both sides leaves no
    // mark.
    auto flush = [&] {
      if (piece.size() >= 2) g.DrawLines(&pen, piece.data(), static_cast<INT>(piece.size()));
      piece.clear();
    };
    // A long window breaks into pieces counted from its first bar: a later start would move
    // the breaks.
    const int32_t start = end_ - first_ <= static_cast<int32_t>(kMaxPiecePoints) ? from_ : first_;
    for (int32_t i = start; i < end_; ++i) {
      // An invalid value breaks the line and is not bridged: 1, 2, invalid, 4, 5 is drawn as two
      // separate strokes.
      if (!Valid(values, i)) {
        flush();
        continue;
      }
      if (piece.size() == kMaxPiecePoints) {
        // The last point also opens the next piece, so that no gap shows between them; each
        // following piece thus takes at most 2479 new points.
        const Gdiplus::Point joint = piece.back();
        flush();
        piece.push_back(joint);
      }
      piece.emplace_back(r_.BarX(i), r_.ValueY(values[i]));
    }
    flush();
  }

  void Sticks(const float* values, int width) {
    HPEN rise = CreateChartPen(Palette(kPaletteRise), std::max(width, 1));
    HPEN fall = CreateChartPen(Palette(kPaletteFall), std::max(width, 1));
    // The old pen is remembered because a pen must be out of the device context before
    // DeleteObject can free it.
    HGDIOBJ old = GetCurrentObject(hdc_, OBJ_PEN);
    // Sticks start from the row of value 0, which lies outside the plot when the range does not
    // include 0.
    const int zero = r_.ValueY(0);
    for (int32_t i = from_; i < end_; ++i) {
      if (!Valid(values, i)) continue;
      // Zero and anything up to 0.001 counts as a fall.
      SelectObject(hdc_, values[i] > 0.001f ? rise : fall);
      const int x = r_.BarX(i);
      MoveToEx(hdc_, x, zero, nullptr);
      LineTo(hdc_, x, r_.ValueY(values[i]));
    }
    SelectObject(hdc_, old);
    DeleteObject(rise);
    DeleteObject(fall);
  }

  // Dots in the output's colour: discs of the line width above 3 pixels, else single pixels.
  void Dots(const float* values, int colour, int width) {
    if (width > 3) {
      ScopedSelect pen(hdc_, CreateChartPen(colour, 1), true);
      ScopedSelect brush(hdc_, CreateChartBrush(colour), true);
      for (int32_t i = from_; i < end_; ++i) {
        if (!Valid(values, i)) continue;
        // Integer halving puts a disc of width 5 from 2 pixels left of the point to 3 right of it.
        const int x = r_.BarX(i) - width / 2, y = r_.ValueY(values[i]) - width / 2;
        Ellipse(hdc_, x, y, x + width, y + width);
      }
      return;
    }
    // SetPixel takes a COLORREF, with red in the low byte, so the 0xRRGGBB colour is taken apart
    // and rebuilt.
    const COLORREF c = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    for (int32_t i = from_; i < end_; ++i)
      if (Valid(values, i)) SetPixel(hdc_, r_.BarX(i), r_.ValueY(values[i]), c);
  }

  void StickLine(const fc::OutputRecord& d, int colour) {
    const float *on = Arg(d, 0), *a = Arg(d, 1), *b = Arg(d, 2);
    ScopedSelect pen(hdc_, CreateChartPen(colour, 1), true);
    const COLORREF c = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    for (int32_t i = from_; i < end_; ++i) {
      // Any condition clearly different from 0 draws here, so 2 and -1 do as well, whereas Holds,
      // used for texts and icons, accepts only 1. An argument that is absent reads as invalid and
      // draws nothing.
      if (!Valid(on, i) || std::fabs(on[i]) <= 0.001f || !Valid(a, i) || !Valid(b, i)) continue;
      const int x = r_.BarX(i), y1 = r_.ValueY(a[i]), y2 = r_.ValueY(b[i]);
      // LineTo over no distance draws nothing, so a stick whose two ends share a row is set as one
      // pixel.
      if (y1 == y2) {
        SetPixel(hdc_, x, y1, c);
        continue;
      }
      MoveToEx(hdc_, x, y1, nullptr);
      LineTo(hdc_, x, y2);
    }
  }

  void Text(const fc::OutputRecord& d, int colour) {
    const float *on = Arg(d, 0), *price = Arg(d, 1);
    LabelText label(hdc_);
    for (int32_t i = first_; i < end_; ++i) {
      if (!Holds(on, i) || !Valid(price, i)) continue;
      // Arguments are condition, price and text. The text starts 8 pixels left of its bar and
      // reaches right from there.
      TextOutNarrow(hdc_, r_.BarX(i) - 8, r_.ValueY(price[i]), colour, TextAt(d, 2, i));
    }
  }

  // DRAWTEXTEX and DRAWNUMBER_FIX: once, from the window's last bar, at a place given in parts
  // of the plot.
  void PlacedText(const fc::OutputRecord& d, int colour, bool number) {
    const int32_t last = end_ - 1;
    const float* on = Arg(d, 0);
    if (last < first_ || !Valid(on, last) || std::fabs(on[last]) <= 0.001f) return;
    double fx, fy, align;
    // The two functions order their arguments differently: DRAWTEXTEX has condition, align, x, y,
    // text, and DRAWNUMBER_FIX has condition, x, y, align, value. Place and alignment are read at
    // bar 0, condition and content at the window's last bar.
    if (!FirstValue(Arg(d, number ? 1 : 2), &fx) || !FirstValue(Arg(d, number ? 2 : 3), &fy) ||
        !FirstValue(Arg(d, number ? 3 : 1), &align))
      return;
    std::string text;
    if (number) {
      const float* value = Arg(d, 4);
      char buffer[64];
      // An invalid or absent value is printed as 0.00; the number is not left out.
      std::snprintf(buffer, sizeof buffer, "%.2f", Valid(value, last) ? value[last] : 0.0f);
      text = buffer;
    } else {
      text = TextAt(d, 4, last);
    }
    if (align != 1 && align != 2) align = 0;
    // With left 100 and a width of 400, fx 0.5 gives x 300. Parts outside 0 to 1 are not cut, so
    // the text may then lie outside the plot.
    const int x = ToPixel(r_.plot.left + (r_.plot.right - r_.plot.left) * fx);
    const int y = ToPixel(r_.plot.top + (r_.plot.bottom - r_.plot.top) * fy);
    LabelText label(hdc_);
    DrawAlignedNarrow(hdc_, x, y, colour, text, align);
  }

  void Icon(const fc::OutputRecord& d) {
    double number;
    // The icon number comes from bar 0, so one picture serves all bars. The limits keep the cast
    // to int defined, and NaN fails them.
    if (!FirstValue(Arg(d, 2), &number) || !(number >= 0 && number < 1e6)) return;
    const std::string path =
        ZBMgr::GetInstance().GetFolder() + "/icon/" + std::to_string(static_cast<int>(number)) + ".ico";
    const std::wstring wide = Utf8ToWide(path);
    // Loaded once for the whole window and without LR_SHARED, so this method owns the icon and
    // destroys it after the loop.
    HICON icon = static_cast<HICON>(
        LoadImageW(nullptr, wide.c_str(), IMAGE_ICON, kIconSize, kIconSize, LR_LOADFROMFILE));
    if (!icon) return;
    double raise = 0;
    // A positive fourth argument lifts the icon by its full height, so that it stands on the price
    // and does not hang from it.
    const int lift = FirstValue(Arg(d, 3), &raise) && raise > 0 ? kIconSize : 0;
    const float *on = Arg(d, 0), *price = Arg(d, 1);
    for (int32_t i = first_; i < end_; ++i) {
      if (!Holds(on, i) || !Valid(price, i)) continue;
      DrawIconEx(hdc_, r_.BarX(i) - 8, r_.ValueY(price[i]) - lift, icon, kIconSize, kIconSize, 0, nullptr,
                 DI_NORMAL);
    }
    DestroyIcon(icon);
  }

  // The result's first four values in thousandths of the plot, the fifth the fill colour.
  void RectRel(const fc::OutputRecord& d, int32_t data_length) {
    // The five values sit in the result's first five bars, whatever the window shows, so the data
    // must be at least that long.
    if (data_length < 5 || !d.values) return;
    for (int i = 0; i < 5; ++i)
      if (fc::IsInvalid(d.values[i])) return;
    const double w = r_.plot.right - r_.plot.left, h = r_.plot.bottom - r_.plot.top;
    // With left 100 and a width of 400, the value 250 gives x 200.
    const int left = ToPixel(r_.plot.left + w * d.values[0] / 1000);
    const int top = ToPixel(r_.plot.top + h * d.values[1] / 1000);
    const int right = ToPixel(r_.plot.left + w * d.values[2] / 1000);
    const int bottom = ToPixel(r_.plot.top + h * d.values[3] / 1000);
    ScopedSelect brush(hdc_, CreateChartBrush(RgbOfValue(d.values[4])), true);
    // The outline uses whichever pen the device context holds, since only a brush is selected
    // here.
    Rectangle(hdc_, left, top, right, bottom);
  }

  void FillRgn(const fc::OutputRecord& d) {
    const float *p1 = Arg(d, 0), *p2 = Arg(d, 1);
    struct Pair {
      const float* condition;
      int colour;
    };
    std::vector<Pair> pairs;
    for (int j = 0; j < 15; ++j) {
      // Condition and colour pairs follow the two prices: pair 0 is arguments 2 and 3, pair 14 is
      // 30 and 31. The first incomplete pair ends the list.
      const float *condition = Arg(d, 2 + 2 * j), *colour = Arg(d, 3 + 2 * j);
      if (!condition || !colour) break;
      pairs.push_back({condition, Valid(colour, 0) ? RgbOfValue(colour[0]) : 0});
    }
    // When several conditions hold at a bar, the last pair wins. No match gives 0, which fill
    // takes as nothing to draw.
    auto colour_at = [&](int32_t i) {
      int c = 0;
      for (const Pair& p : pairs)
        if (Valid(p.condition, i) && std::fabs(p.condition[i] - 1.0f) < 0.0001f) c = p.colour;
      return c;
    };
    // An invalid price counts as 0 here, so the strip is not interrupted at that bar.
    auto price = [](const float* v, int32_t i) { return Valid(v, i) ? static_cast<double>(v[i]) : 0.0; };
    auto fill = [&](const std::vector<POINT>& pts, int colour) {
      if (colour != 0) FillPolygonColor(hdc_, pts.data(), static_cast<int>(pts.size()), colour);
    };
    int previous = from_ < end_ ? colour_at(from_) : 0;
    // Each step fills the strip between bars i - 1 and i, so the loop starts one bar after from_.
    for (int32_t i = from_ + 1; i < end_; ++i) {
      const int current = colour_at(i);
      const double a1 = price(p1, i - 1), a2 = price(p2, i - 1), b1 = price(p1, i), b2 = price(p2, i);
      const int xa = r_.BarX(i - 1), xb = r_.BarX(i);
      const POINT pa1{xa, r_.ValueY(a1)}, pa2{xa, r_.ValueY(a2)}, pb1{xb, r_.ValueY(b1)}, pb2{xb, r_.ValueY(b2)};
      const double da = a1 - a2, db = b1 - b2;
      // Opposite signs mean the lines change places. If they only touch at a bar, one difference
      // is 0 and the plain four-point fill handles it.
      if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
        // The price lines cross between the bars: the older side keeps the previous colour.
        const double t = da / (da - db);
        // With da 2 and db -1, t is 2 / 3, so the crossing lies two thirds of the way from the
        // older bar to the newer.
        const POINT cross{ToPixel(xa + (xb - xa) * t), r_.ValueY(a1 + (b1 - a1) * t)};
        fill({pa1, cross, pa2}, previous);
        fill({cross, pb1, pb2}, current);
      } else {
        // The corners run round the outline, along the first line and back along the second, so
        // that the shape does not cross itself.
        fill({pa1, pb1, pb2, pa2}, current);
      }
      previous = current;
    }
  }

 private:
  const tagTREGION& r_;
  HDC hdc_;
  int32_t first_, from_, end_;
};

}  // namespace

void tagTREGION::PaintOutputs(HDC hdc, ZBModul* o, int32_t from_bar) const {
  // Only objects of group 0 are painted, and the check below skips one whose formula name the
  // library does not find.
  if (!hdc || !o || !o->kernel || o->group != 0 || EmptyRect(plot)) return;
  fc::IFormulaRoot* root = ZBMgr::GetInstance().Root();
  if (!root || !root->GetFormula(0, o->name.c_str())) return;
int32_t count = 0;
const fc::OutputRecord* d = o->PaintedOutputs(&count);
  if (!d || count <= 0) return;
  const int32_t first = std::max(first_bar, 0);
  const int32_t end = std::min(end_bar, o->data_length);
  if (first >= end) return;

  // Drawing functions in a region centred on zero are drawn as plain lines of their line type.
  const bool by_function = std::fabs((max_value + min_value) / 2) > 0.0001;
  // first < end is assured by the return above, so the clamp's bounds are in order; from_bar can
  // only move the start later within the window.
  OutputPainter paint(*this, hdc, first, std::clamp(from_bar, first, end), end);
  int32_t last_call = INT_MIN;
  bool first_output = true;
  int palette = 0;
  for (int32_t k = 0; k < count && k < static_cast<int32_t>(o->outputs.size()); ++k) {
    // Of neighbouring records with the same call_id, only the first usable one is painted; a
    // drawing function reads its further inputs through its arguments.
    if (!d[k].values || d[k].call_id == last_call) continue;
    const std::vector<float>& values = o->outputs[k];
    // The painter reads these values up to end - 1 without checking the length again, so a shorter
    // array is skipped here.
    if (static_cast<int32_t>(values.size()) < end) continue;
    int colour;
    if (d[k].own_colour) colour = static_cast<int>(d[k].colour);
    else if (first_output) colour = LineColour(palette);
    else colour = LineColour(++palette);
    if (static_cast<uint32_t>(colour) > 0xFFFFFFu) colour = LineColour(palette);
    last_call = d[k].call_id;
    first_output = false;

    if (IsDrawing(d[k]) && by_function) {
      const char* f = d[k].function;
      if (NameIs(f, "STICKLINE")) paint.StickLine(d[k], colour);
      else if (NameIs(f, "DRAWTEXT")) paint.Text(d[k], colour);
      else if (NameIs(f, "DRAWTEXTEX")) paint.PlacedText(d[k], colour, false);
      else if (NameIs(f, "DRAWNUMBER_FIX")) paint.PlacedText(d[k], colour, true);
      else if (NameIs(f, "DRAWICON")) paint.Icon(d[k]);
      else if (NameIs(f, "DRAWRECTREL")) paint.RectRel(d[k], o->data_length);
      else if (NameIs(f, "FILLRGN")) paint.FillRgn(d[k]);
      // A drawing function not named above draws nothing, and does not fall through to the line
      // types.
      continue;
    }
    switch (d[k].line_type) {
      case 2: paint.Sticks(values.data(), d[k].line_width); break;
      case 8: paint.Dots(values.data(), colour, d[k].line_width); break;
      // These line types draw nothing, while a type without a case here becomes an ordinary line.
      case 1: case 3: case 4: case 5: case 6: case 7: case 255: break;
      default: paint.Line(values.data(), colour, d[k].line_width); break;
    }
  }
}

void tagTREGION::CreateButtons(int32_t list_mode) {
  // drop_button doubles as the mark that the buttons exist, so a repeated call does nothing.
  if (!paint_window || drop_button) return;
  auto make = [&](int width, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                  const wchar_t* tip) {
    auto button = std::make_unique<EvntButton>();
    // Every button starts at 0, 0; PlaceButtons moves it to its place in the header.
    button->Create(paint_window, 0, 0, width, kButtonSize, "");
    button->width = width;
    button->height = kButtonSize;
    button->SetImages(SkinImage(normal), SkinImage(hover), SkinImage(pressed));
    if (tip) button->SetTipTextById(tip);
    // The handler keeps a plain pointer to this region, so the region must stay at its address as
    // long as the button can be clicked.
    button->AddClickHandler(new MemHandler<tagTREGION>(this, &tagTREGION::OnButtonClick));
    return button;
  };
  drop_button = make(kButtonSize, L"drop_normal.png", L"drop_hover.png", L"drop_hover.png", nullptr);
  if (list_mode != 1) {
    settings_button = make(kSettingsWidth, L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png",
                           L"IDR_TEXT_KLINE_ZBSET_COMM");
    close_button = make(kButtonSize, L"close_normal.png", L"close_hover.png", L"close_hover.png",
                        L"IDR_TEXT_KLINE_SUBREGION_CLOSE");
  }
  NumberButtons();
}

// A button's id is the region's index plus an offset for its kind, so the ids must be set again
// whenever index changes.
void tagTREGION::NumberButtons() {
  if (drop_button) drop_button->SetId(index);
  if (settings_button) settings_button->SetId(index + kZBSettingsButton);
  if (close_button) close_button->SetId(index + kZBCloseButton);
}

void tagTREGION::PlaceButtons() {
  if (is_main) return;
  const RECT strip = GetHeaderRect();
  // Centres the button in the strip: a height of 20 leaves 8 pixels, so it sits 4 below the top,
  // shifted by header_y.
  const int y = strip.top + (strip.bottom - strip.top - kButtonSize) / 2 + header_y;
  const int close_x = strip.right + header_x - 20;
  if (close_button && close_button->IsVisible()) close_button->Move(close_x, y, kButtonSize, kButtonSize);
  // With strip.right 500 and header_x 0, the close button starts at 480 and this one covers 398 to
  // 472, leaving a gap of 8. Its place stays the same when the close button is hidden.
  if (settings_button && settings_button->IsVisible())
    settings_button->Move(close_x - 82, y, kSettingsWidth, kButtonSize);
  if (drop_button && drop_button->IsVisible())
    drop_button->Move(strip.left + header_x + 8, y, kButtonSize, kButtonSize);
}

void tagTREGION::OnButtonClick(INT_PTR id, INT_PTR) {
  // The last argument asks for queued delivery, so the owner acts on the click, which may close
  // the region, after the button's own handler has returned. Without a manager or an owner the
  // click is dropped.
  if (pm && owner) pm->SendNotify(owner, L"ZB_BTN_CLICK", static_cast<WPARAM>(id), 0, true);
}

void ZBRegionList::PaintAll(HDC hdc) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (tagTREGION* r : regions_) {
    // The axis goes first so that the grid lies beneath the outputs; later objects are drawn over
    // earlier ones.
    r->PaintAxis(hdc);
    for (ZBModul* o : r->objects) r->PaintOutputs(hdc, o);
  }
}

void ZBRegionList::PaintButtons(HDC hdc) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (mode_ == 1 || !hdc) return;
  // Starts at 1 because the first region shows no buttons. The drop button is not painted here.
  for (size_t i = 1; i < regions_.size(); ++i) {
    if (regions_[i]->settings_button) regions_[i]->settings_button->Paint(hdc, 0, 0);
    if (regions_[i]->close_button) regions_[i]->close_button->Paint(hdc, 0, 0);
  }
}

int ZBRegionList::ForwardMsgToButtons(UINT message, WPARAM wparam, LPARAM lparam) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (size_t i = 1; i < regions_.size(); ++i) {
    tagTREGION* r = regions_[i];
    if (r->drop_button) r->drop_button->ProcessMsg(message, wparam, lparam);
    // In mode 1 only the drop button gets messages, matching CreateButtons, which makes no others
    // in that mode.
    if (mode_ == 1) continue;
    if (r->settings_button) r->settings_button->ProcessMsg(message, wparam, lparam);
    if (r->close_button) r->close_button->ProcessMsg(message, wparam, lparam);
  }
  // The result is 1 whether or not a button used the message, so it tells the caller nothing about
  // handling.
  return 1;
}
