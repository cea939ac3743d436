// kline::RegionPainter: the indicator regions in the chart's bar geometry.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <initializer_list>

#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/region_painter.h"
#include "data_center/store/ptdb_engine.h"
#include "gdiplus.h"
#include "win32/format.h"

namespace {

// Colours here travel as 0xRRGGBB ints, so the mask drops whatever the palette entry holds above
// the low 24 bits. The titles use it, and OutputColours starts from it.
constexpr int kTitleColour = static_cast<int>(kChartPalette[kPaletteLineFirst] & 0xFFFFFF);

// The position wraps round the line colours, so a formula with more outputs than the palette has
// entries starts again at the first one. Positions must not be negative.
int LinePalette(int position) {
  return static_cast<int>(kChartPalette[kPaletteLineFirst + position % kPaletteLineCount] & 0xFFFFFF);
}

// Compares whole names, bounded by the record's field: a name that fills the field without a
// terminator is not read past, and "STICKLINE" does not match "STICKLINE3DEX".
bool FunctionIs(const char* function, const char* name) {
  return std::strncmp(function, name, sizeof(fc::OutputRecord::function)) == 0;
}

// The output colour rule, walked once over a formula's outputs: a repeated call id is the same
// drawing call (no colour of its own); an own colour never moves the palette.
class OutputColours {
 public:
  // False for an output that repeats the previous call id.
  bool Next(const fc::OutputRecord& d, int* colour) {
    // Only the call id just before is remembered, so outputs of one call must stand next to each
    // other. The first_ test keeps an opening output whose id is 0 from being taken for a repeat
    // of the initial last_call_.
    if (!first_ && d.call_id == last_call_) return false;
    last_call_ = d.call_id;
    if (d.own_colour) {
      colour_ = static_cast<int>(d.colour & 0xFFFFFF);
    } else {
      // The palette steps before use, except on the first output. Three outputs that are plain,
      // own-coloured and plain take palette position 0, their own colour, and position 1.
      if (!first_) position_ = (position_ + 1) % kPaletteLineCount;
      colour_ = LinePalette(position_);
    }
    first_ = false;
    *colour = colour_;
    return true;
  }

 private:
  bool first_ = true;
  int32_t last_call_ = 0;
  int position_ = 0;
  int colour_ = kTitleColour;
};

std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Measures with the font currently selected into the HDC, so the caller must have selected the one
// it will draw with. The size stays 0 by 0 when the measuring fails.
SIZE TextSize(HDC hdc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// The text of a 256-byte slot: never read past the slot, even without a terminator.
std::wstring SlotText(const char* slot) {
  if (!slot) return std::wstring();
  return AnsiToWide(std::string(slot, strnlen(slot, fc::kTextBytes)));
}

// Same bound as SlotText, but the bytes stay narrow because ColorFromName is given the name in
// that form.
std::string SlotTextNarrow(const char* slot) {
  return slot ? std::string(slot, strnlen(slot, fc::kTextBytes)) : std::string();
}

}  // namespace

std::wstring FormatFloatWithUnit(float value) { return FormatValueWithUnit(static_cast<double>(value)); }

namespace kline {

// Paints region by region, the frame before the outputs, so that lines and sticks lie over the
// header fill. The titles are not part of this pass; PaintRegionTitles draws them separately
// because they follow the cursor. With no bars shown only a K-line period stops here; other
// periods still paint.
void RegionPainter::PaintIndicators(HDC hdc) const {
  if (!s_.regions) return;
  if (kline::IsKLinePeriod(s_.bars.Period()) && s_.ShownCount() == 0) return;
  for (int i = 0; i < s_.regions->GetRegionCount(); ++i) {
    if (s_.showMode == 0) PaintRegionFrame(hdc, i);
    PaintRegionOutputs(hdc, i);
  }
}

// Draws the header band and its lines. A maximised region gets another fill and an outline that
// runs down to the date strip, and returns before the normal header lines.
void RegionPainter::PaintRegionFrame(HDC hdc, int region) const {
  const tagTREGION* r = s_.regions ? s_.regions->GetRegion(region) : nullptr;
  if (!r) return;
  RECT h = r->GetHeaderRect();
  Gdiplus::Graphics g(hdc);
  auto fill = [&](int c) {
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    g.FillRectangle(&brush, h.left, h.top, h.right - h.left, h.bottom - h.top);
  };
  if (s_.regions->MaximisedIndex() == region) {
    const int c = s_.colours->maximised;
    fill(c);
    DrawStyleLine(hdc, r->rect.left, r->rect.top, r->rect.left, s_.dateStrip.top, c, PS_SOLID);
    // A rectangle's right edge lies one past its last column, so the line goes at right - 1: with
    // right at 800 it is drawn at x 799, still inside the region.
    DrawStyleLine(hdc, r->rect.right - 1, r->rect.top, r->rect.right - 1, s_.dateStrip.top, c, PS_SOLID);
    DrawStyleLine(hdc, r->rect.left, s_.dateStrip.top, r->rect.right, s_.dateStrip.top, c, PS_SOLID);
    return;
  }
  fill(s_.colours->headerFill);
  // The first region has no region above it to be divided from, so it gets no top line.
  if (region > 0) DrawStyleLine(hdc, h.left, h.top, h.right, h.top, s_.colours->headerLine, PS_SOLID);
  DrawStyleLine(hdc, h.left, h.bottom, h.right, h.bottom, s_.colours->headerLine, PS_SOLID);
}

void RegionPainter::PaintRegionTitles(HDC hdc) const {
  if (!s_.regions) return;
  for (int i = 0; i < s_.regions->GetRegionCount(); ++i) {
    const int x = PaintRegionTitle(hdc, i);
    // The overlay legend continues the first region's title row, so it starts at the x that
    // PaintRegionTitle hands back. It belongs to the day period and show mode 0 only.
    if (i == 0 && s_.showMode == 0 && s_.bars.Period() == kline::kPeriodDay) PaintOverlayLegend(hdc, x);
  }
}

// Writes the first indicator's name, its parameters and its output values at one bar, from left to
// right. Text that would pass the limit is dropped whole rather than clipped, and the values after
// it are dropped too. Other indicators in the region get no title.
int RegionPainter::PaintRegionTitle(HDC hdc, int region) const {
  if (s_.showMode != 0 || s_.ShownCount() == 0 || !s_.regions) return 0;
  const tagTREGION* r = s_.regions->GetRegion(region);
  if (!r || r->objects.empty()) return 0;
  ZBModul* o = r->objects[0];
  // The bar whose values are shown: the cursor's bar, otherwise the one under the mouse. When that
  // is no bar or lies outside the view, the last shown bar is used; with bars 100 to 199 in view
  // and the mouse beside the chart, that is 199.
  int d = s_.cursorBar != INT_MAX ? s_.cursorBar : s_.view.XToIndex(s_.mouse.x);
  if (d == INT_MAX || d < s_.view.First() || d > s_.view.Last()) d = s_.view.Last();
  const RECT h = r->GetHeaderRect();
  int x = h.left + 10;
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  // Centres the text in the header by the selected font's height: a 20 pixel header with 16 pixel
  // text leaves 2 pixels above.
  const int y = h.top + (h.bottom - h.top - tm.tmHeight) / 2;
  const int limit = TitleLimitOf(s_.regions, region, s_.showMode);
  std::wstring title = AnsiToWide(o->name);
  int32_t paramCount = 0;
  fc::ParamRecord* params = o->kernel ? o->kernel->GetParams(&paramCount) : nullptr;
  bool any = false;
  for (int32_t k = 0; params && k < paramCount; ++k) {
    const int v = static_cast<int>(params[k].value);
    // Values are cut to whole numbers first, so 0.5 is left out like 0 or a negative one.
    // Parameters 12, 26 and 9 give "(12,26,9) ": the first one printed brings the bracket, the
    // later ones a comma.
    if (v <= 0) continue;
    title += platform::FormatW(any ? L",%d" : L"(%d", v);
    any = true;
  }
  if (paramCount > 0 && params) title += L") ";
  title = Upper(title);
  const SIZE ts = TextSize(hdc, title);
  if (x + ts.cx > limit) return ts.cx;
  TextOutColor(hdc, x, y, kTitleColour, title);
  x += ts.cx + 13;
  int32_t count = 0;
  const fc::OutputRecord* outputs = o->kernel ? o->kernel->GetOutputs(&count) : nullptr;
  // Module and output names are narrow ANSI text, so the Chinese literals are converted once to
  // that encoding and compared as bytes below.
  const std::string privateFund = WideToAnsi(L"私募变动");
  const std::string holding = WideToAnsi(L"持股量");
  OutputColours colours;
  // k indexes the kernel's records and the module's value vectors alike, so it has to stay inside
  // both counts.
  for (int32_t k = 0; outputs && k < count && k < static_cast<int32_t>(o->outputs.size()); ++k) {
    const fc::OutputRecord& out = outputs[k];
    int colour = 0;
    if (!out.values) continue;
    // Next runs before the filters below on purpose. Drawing calls and outputs without a value at
    // this bar print nothing but still use their palette turn, as they do in PaintRegionOutputs;
    // filtering first would give the titles other colours than the lines.
    if (!colours.Next(out, &colour)) continue;
    const std::vector<float>& values = o->outputs[static_cast<size_t>(k)];
    // The range test comes before the element is read: the values can be fewer than the bars, and
    // d can be negative in an empty view.
    if (out.is_drawing || d < 0 || d >= static_cast<int>(values.size()) || fc::IsInvalid(values[d])) continue;
    const std::string name(out.name, strnlen(out.name, sizeof(out.name)));
    if (name.find("DUMP") != std::string::npos || name.find("IFF") != std::string::npos) continue;
    double v = values[static_cast<size_t>(d)];
    if (v == 0) v = 0;  // -0 reads 0
    std::wstring text;
    if (o->name == "MA") {
      // Output k of MA is paired with parameter k, so with parameters 5 and 10 the second output
      // reads "MA10 : " and its value. An output beyond the parameters is labelled with 0.
      const int p = params && k < paramCount ? static_cast<int>(params[k].value) : 0;
      text = platform::FormatW(L"MA%d : %.2f", p, v);
    } else if (o->name == privateFund) {
      // For this indicator only the holding output is given text, without its name and in a fixed
      // colour instead of the palette's.
      if (name == holding) {
        text = platform::FormatW(L"%s  %s", std::wstring(), FormatFloatWithUnit(static_cast<float>(v)));
        colour = 0xFFCC00;
      }
    } else {
      text = platform::FormatW(L"%s : %s", AnsiToWide(name), FormatFloatWithUnit(static_cast<float>(v)));
    }
    text = Upper(text);
    const SIZE s = TextSize(hdc, text);
    if (x + s.cx > limit) return x;
    TextOutColor(hdc, x, y, colour, text);
    x += s.cx + 13;
  }
  if (o->name == privateFund) {
    const KLineBar* bar = s_.Bar(d);
    // Dates are decimal yyyymmdd, so 20240930 gives month 9 from date / 100 % 100 and year 2024
    // from date / 10000, and the label reads 2024年三季报. The months up to 3, 6 and 9 fall in the
    // first three reports, later ones in the annual report.
    const int date = bar ? bar->iDate : 0, m = date / 100 % 100;
    const wchar_t* season = m <= 0 ? L"年报" : m <= 3 ? L"一季报" : m <= 6 ? L"半年报" : m <= 9 ? L"三季报" : L"年报";
    const std::wstring text = Upper(platform::FormatW(L"%d年%s", date / 10000, season));
    const SIZE s = TextSize(hdc, text);
    if (x + s.cx <= limit) {
      TextOutColor(hdc, x, y, 0xFFFFFF, text);
      return x + s.cx + 13;
    }
  }
  return x;
}

// Appends one bracketed name for each overlay, in the container's order and in the overlay's own
// palette slot. It needs s_.overlays set, and it does not compare x with the title limit.
void RegionPainter::PaintOverlayLegend(HDC hdc, int x) const {
  // On the main region's title row, which starts under the period tab bar.
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  // Uses the same centring as PaintRegionTitle, so both texts share one baseline as long as the
  // font is unchanged between them.
  int y = 0;
  if (main) {
    const RECT h = main->GetHeaderRect();
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    y = h.top + (h.bottom - h.top - tm.tmHeight) / 2;
  }
  for (const auto& entry : (*s_.overlays)) {
    const KLineOverlay& o = entry.second;
    std::wstring name = AnsiToWide(o.code);
    data_center::MarketCodeInfo info;
    // The security's name replaces the code only when the lookup succeeds; otherwise the code
    // itself is shown.
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(o.market, o.code, info)) name = AnsiToWide(info.sName);
    const std::wstring text = platform::FormatW(L"【%s】", name);
    TextOutColor(hdc, x, y, static_cast<int>(kChartPalette[o.colorSlot] & 0xFFFFFF), text);
    x += TextSize(hdc, text).cx + 13;
  }
}

// Walks the region's indicators and sends each output to the routine for its drawing function or
// its line type. Each routine finds its data again through ViewOf from the region, indicator and
// output indexes, so those indexes must not be renumbered on the way.
void RegionPainter::PaintRegionOutputs(HDC hdc, int region) const {
  const tagTREGION* r = s_.regions ? s_.regions->GetRegion(region) : nullptr;
  if (!r || r->objects.empty()) return;
  // A plot rectangle of all zeros has no area to draw in.
  if (r->plot.left == 0 && r->plot.top == 0 && r->plot.right == 0 && r->plot.bottom == 0) return;
  for (int zb = 0; zb < static_cast<int>(r->objects.size()); ++zb) {
    ZBModul* o = r->objects[static_cast<size_t>(zb)];
    // Only group 0 modules with a kernel are painted, and only while the manager still finds their
    // name in that group.
    if (!o || o->group != 0 || !o->kernel || !ZBMgr::GetInstance().GetZB(0, o->name.c_str())) continue;
  int32_t count = 0;
  const fc::OutputRecord* d = o->PaintedOutputs(&count);
    if (!d || count <= 0) continue;
    // With maximum and minimum practically equal, values cannot be spread over the plot's height.
    // DRAWTEXTEX is let through below all the same, because it places its text by fractions of the
    // plot and never by value.
    const bool spread = r->max_value - r->min_value > 0.0001;
    OutputColours colours;
    for (int32_t k = 0; k < count && k < static_cast<int32_t>(o->outputs.size()); ++k) {
      if (!d[k].values) continue;
      int colour = 0;
      // A call that fills several outputs is drawn once, from its first one; that routine reads
      // the call's other data through the arguments.
      if (!colours.Next(d[k], &colour)) continue;
      const char* f = d[k].function;
      if (d[k].is_drawing && (spread || FunctionIs(f, "DRAWTEXTEX"))) {
        if (FunctionIs(f, "STICKLINE")) DrawStickLine(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "STICKLINE3DEX")) DrawStickLine3DEx(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "DRAWTEXT")) DrawOutputText(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "DRAWTEXTEX")) DrawOutputTextEx(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "DRAWICON")) DrawOutputIcons(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "FILLRGN")) DrawFillRgn(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "FILLBACK")) DrawFillBack(hdc, region, zb, k, colour);
        else if (FunctionIs(f, "PARTLINE")) DrawPartLine(hdc, region, zb, k, colour, d[k].line_width);
        else {
          // Names this painter recognises but draws nothing for. A function found neither in the
          // chain above nor in this list is drawn as a plain line, so a new one that should stay
          // invisible must be added here.
          static const char* const kSilent[] = {"DRAWKLINE",   "POLYLINE",    "PLOYLINE",    "DRAWLINE",
                                                "DRAWNUMBER",  "DRAWBMP",     "DRAWGBK",     "DRAWGBKLAST",
                                                "DRAWTEXTABS", "DRAWTEXTREL", "STRIP",       "TIPTEXT",
                                                "VERTLINE",    "PLOTNUMERIC", "STICKLINE3D", "FILLALLBACK"};
          bool silent = false;
          for (const char* name : kSilent) silent = silent || FunctionIs(f, name);
          if (!silent) DrawOutputLine(hdc, region, zb, k, colour, d[k].line_width);
        }
        // The drawing function has settled this output; falling into the switch would draw it a
        // second time by its line type.
        continue;
      }
      switch (d[k].line_type) {
        case 1: DrawOutputSticks(hdc, region, zb, k, colour, d[k].own_colour != 0); break;
        case 2: DrawColorSticks(hdc, region, zb, k, colour); break;
        case 8: DrawOutputDots(hdc, region, zb, k, colour, d[k].line_width); break;
        case 9: DrawOutputTriangles(hdc, region, zb, k, colour, d[k].line_width); break;
        // These types draw nothing here, while any type not listed in the switch becomes a plain
        // line.
        case 3: case 4: case 5: case 6: case 7: case 255: break;
        default: DrawOutputLine(hdc, region, zb, k, colour, d[k].line_width); break;
      }
    }
  }
}

// ---- drawing operations ----------------------------------------------------------------------

namespace {

// One output's region, module, record and values, gathered for a single drawing routine. The
// pointers are borrowed from the region list and the kernel, so a view must not be kept after the
// call that filled it.
struct OutputView {
  const tagTREGION* region = nullptr;
  const ZBModul* zb = nullptr;
  const fc::OutputRecord* desc = nullptr;
  const std::vector<float>* values = nullptr;
  // Argument k (1-based) of a drawing call, its value at bar i; invalid when missing.
  float Arg(int k, int i) const {
    // A missing argument and a bar outside the data both answer with the invalid float, so callers
    // need one IsInvalid test instead of their own range checks. zb is read without a check
    // because ViewOf sets it together with desc.
    if (!desc || k < 1 || k > desc->arg_count) return fc::InvalidFloat();
    const fc::DrawArg& a = desc->args[k - 1];
    if (!a.values || i < 0 || i >= zb->data_length) return fc::InvalidFloat();
    return a.values[i];
  }
  // For arguments whose text or kind is wanted. Unlike Arg it does not look at the values, so they
  // may be null in the record it returns.
  const fc::DrawArg* ArgRecord(int k) const {
    return desc && k >= 1 && k <= desc->arg_count ? &desc->args[k - 1] : nullptr;
  }
  float Value(int i) const {
    return values && i >= 0 && i < static_cast<int>(values->size()) ? (*values)[static_cast<size_t>(i)]
                                                                      : fc::InvalidFloat();
  }
};

// Checks every index before it writes, so a false return leaves the view as it was. The output
// index has to fit the module's value vectors and the kernel's records both, since the view points
// into each.
bool ViewOf(ZBRegionList* list, int region, int zb, int output, OutputView* view) {
  const tagTREGION* r = list ? list->GetRegion(region) : nullptr;
  if (!r || zb < 0 || zb >= static_cast<int>(r->objects.size())) return false;
  const ZBModul* o = r->objects[static_cast<size_t>(zb)];
  if (!o || !o->kernel || output < 0 || output >= static_cast<int>(o->outputs.size())) return false;
  int32_t count = 0;
  const fc::OutputRecord* d = o->kernel->GetOutputs(&count);
  if (!d || output >= count) return false;
  view->region = r;
  view->zb = o;
  view->desc = &d[output];
  view->values = &o->outputs[static_cast<size_t>(output)];
  return true;
}

// The point outputs' walk: each shown bar with a valid value at a place in the region gets
// the output's mark when its width is over 3 pixels, one pixel of its colour otherwise.
template <typename Mark>
void ForEachPoint(HDC hdc, const LayerScene& s, const OutputView& v, int region, int colour, int width,
                  Mark&& mark) {
  // A COLORREF keeps red in its lowest byte, the reverse of the ints used here, so the channels
  // are taken apart and put together again: 0xFFCC00 becomes 0x00CCFF.
  const COLORREF pixel = RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
  for (int i = s.view.First(); i <= s.view.Last(); ++i) {
    const float value = v.Value(i);
    if (fc::IsInvalid(value)) continue;
    const int x = s.view.IndexToCenterX(i), y = s.ValueToY(value, region);
    // Both mappings answer INT_MAX when there is no place for the bar or value. It has to be
    // caught before the coordinates are used in arithmetic, which would overflow.
    if (x == INT_MAX || y == INT_MAX) continue;
    if (width > 3) mark(x, y);
    else SetPixel(hdc, x, y, pixel);
  }
}

Gdiplus::Color GdiColour(int c) { return Gdiplus::Color(255, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

// Joins neighbouring valid points into runs and strokes each run on its own, so an invalid value
// leaves a gap. The values 1, 2, invalid, 3, 4, 5 give one stroke through two points and one
// through three.
void RegionPainter::DrawOutputLine(HDC hdc, int region, int zb, int output, int colour, int width) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(GdiColour(colour), static_cast<float>(std::max(1, width)));
  std::vector<Gdiplus::Point> run;
  // The count is held at 0 or more because a negative one would turn into a huge size_t.
  run.reserve(static_cast<size_t>(std::max(0, s_.view.Count())));
  auto flush = [&]() {
    // A line needs two points, so a valid value standing alone between gaps is not drawn.
    if (run.size() > 1) g.DrawLines(&pen, run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    const float value = v.Value(i);
    const int y = fc::IsInvalid(value) ? INT_MAX : s_.ValueToY(value, region);
    const int x = s_.view.IndexToCenterX(i);
    if (y == INT_MAX || x == INT_MAX) {
      flush();
      continue;
    }
    run.emplace_back(x, y);
  }
  // The loop flushes only at a gap, so the run that reaches the last bar is still waiting here.
  flush();
}

// Draws a stick from each value down to the plot's bottom. Without an own colour it copies the
// look of the bar above it: a hollow outline in the rise colour or a solid body in the fall
// colour. The three GDI objects are shared by all sticks.
void RegionPainter::DrawOutputSticks(HDC hdc, int region, int zb, int output, int colour, bool ownColour) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const int bottom = v.region->plot.bottom;
  HPEN rise = CreateChartPen(static_cast<int>(kChartPalette[kPaletteRise] & 0xFFFFFF), 1);
  HPEN fall = CreateChartPen(static_cast<int>(kChartPalette[kPaletteFall] & 0xFFFFFF), 1);
  HBRUSH fallBrush = CreateChartBrush(static_cast<int>(kChartPalette[kPaletteFall] & 0xFFFFFF));
  HGDIOBJ oldPen = SelectObject(hdc, rise);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  const KLineBar* firstBar = s_.Bar(s_.view.First());
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    const float value = v.Value(i);
    if (fc::IsInvalid(value)) continue;
    int t = s_.ValueToY(value, region);
    if (t == INT_MAX) continue;
    // A clearly positive value that lands on or below the bottom edge keeps a stick one pixel
    // high. With t equal to bottom, the own-colour rectangle would be empty and the volume would
    // seem to be missing.
    if (t >= bottom && value > 0.1) t = bottom + 1;
    const int l = s_.view.IndexToX(i);
    if (l == INT_MAX) continue;
    // The right edge mirrors the left one about the centre c: with l at 100 and a body fifth of
    // 1.5, c is 103 and the right edge 106. The minimum of 1 keeps sticks two pixels wide when
    // zoomed far out.
    const int c = l + std::max(1, static_cast<int>(2 * s_.view.BodyFifth()));
    const int rgt = 2 * c - l;
    if (ownColour) {
      RECT rc{l, std::min(t, bottom), rgt, std::max(t, bottom)};
      HBRUSH own = CreateChartBrush(colour);
      FillRect(hdc, &rc, own);
      DeleteObject(own);
      continue;
    }
    const KLineBar* bar = s_.Bar(i);
    bool hollow = true;
    if (bar) {
      // Open and close within 1e-6 count as equal, and then the close before decides. The first
      // shown bar is compared with itself and so counts as a rise, as does a bar that has no data.
      if (std::fabs(bar->dOpen - bar->dClose) > 1e-6) {
        hollow = bar->dClose > bar->dOpen;
      } else {
        const KLineBar* before = i > s_.view.First() ? s_.Bar(i - 1) : firstBar;
        hollow = !before || bar->dClose >= before->dClose;
      }
    }
    SelectObject(hdc, hollow ? rise : fall);
    SelectObject(hdc, hollow ? GetStockObject(NULL_BRUSH) : fallBrush);
    // A rectangle without height would show nothing, so a value exactly on the bottom edge becomes
    // a flat line.
    if (l == rgt || t == bottom) {
      MoveToEx(hdc, l, t, nullptr);
      LineTo(hdc, rgt, bottom);
    } else {
      Rectangle(hdc, l, t, rgt, bottom);
    }
  }
  // The old objects go back first, since a pen or brush must not be deleted while it is selected
  // into an HDC.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(rise);
  DeleteObject(fall);
  DeleteObject(fallBrush);
}

// Draws a one pixel stick from the zero line to each value, upward or downward. Nothing is drawn
// when zero has no place in the region.
void RegionPainter::DrawColorSticks(HDC hdc, int region, int zb, int output, int) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const int y0 = s_.ValueToY(0, region);
  if (y0 == INT_MAX) return;
  // One pen a pass, not one a stick: a zoomed-out MACD has hundreds of sticks.
  for (int pass = 0; pass < 2; ++pass) {
    const int colour = static_cast<int>(kChartPalette[pass == 0 ? kPaletteRise : kPaletteFall] & 0xFFFFFF);
    HPEN pen = CreateChartPen(colour, 1);
    HGDIOBJ old = SelectObject(hdc, pen);
    for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
      const float value = v.Value(i);
      // Each valid value belongs to exactly one pass: 0.5 to the rise pass, while 0, 0.0005 and
      // -0.2 go to the fall pass. Where several bars share a pixel column, the fall pass is drawn
      // last and covers.
      if (fc::IsInvalid(value) || (pass == 0) != (value >= 0.001f)) continue;
      const int x = s_.view.IndexToCenterX(i), y = s_.ValueToY(value, region);
      if (x == INT_MAX || y == INT_MAX) continue;
      MoveToEx(hdc, x, y0, nullptr);
      LineTo(hdc, x, y);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
  }
}

void RegionPainter::DrawOutputDots(HDC hdc, int region, int zb, int output, int colour, int width) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  ForEachPoint(hdc, s_, v, region, colour, width, [&](int x, int y) {
    // The right and bottom edges are counted from the left and top ones, so an odd width is not
    // lost to the halving: width 5 spans x - 2 to x + 3.
    FillEllipseColor(hdc, x - width / 2, y - width / 2, x - width / 2 + width, y - width / 2 + width, colour);
  });
}

void RegionPainter::DrawOutputTriangles(HDC hdc, int region, int zb, int output, int colour, int width) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  // Half the height of an equilateral triangle with side width, which centres the mark on the bar.
  // For width 8 it is about 3.46, so at x 100 the upright edge stands at 97 and the tip points
  // right to 103.
  const double f = std::sqrt(width * width - (width / 2.0) * (width / 2.0)) / 2;
  ForEachPoint(hdc, s_, v, region, colour, width, [&](int x, int y) {
    const int xl = static_cast<int>(std::lround(x - f)), xr = static_cast<int>(std::lround(x + f));
    FillTriangleColor(hdc, xl, y - width / 2, xl, y + width / 2, xr, y, colour);
  });
}

namespace {

// The width argument is read at bar 0 and holds for all sticks of the output. With a body of 10
// and a fifth of 2.5, width 8 gives 5 and width 4 gives 0.5 * 12.5 * 4 / 10 = 2.5, cut to 2. A
// missing width gives 0, which ForEachStick turns into hair lines.
int StickHalfWidth(const OutputView& v, double bodyWidth, double bodyFifth) {
  const float w = v.Arg(4, 0);
  const double width = fc::IsInvalid(w) ? 0 : w;
  return static_cast<int>(0.5 * (width == 8 ? bodyWidth : (bodyFifth + bodyWidth) * width / 10));
}

// A stick is drawn where the condition is not zero, whatever its sign, and both prices are valid.
bool StickCounts(const OutputView& v, int i) {
  const float a1 = v.Arg(1, i), a2 = v.Arg(2, i), a3 = v.Arg(3, i);
  return !fc::IsInvalid(a1) && std::fabs(a1) > 0.001f && !fc::IsInvalid(a2) && !fc::IsInvalid(a3);
}

// Falls back to the argument's value at bar 0 where this bar has none. The result is still invalid
// when both are missing, so callers have to test it.
float PerBarOrFirst(const OutputView& v, int k, int i) {
  const float value = v.Arg(k, i);
  return fc::IsInvalid(value) ? v.Arg(k, 0) : value;
}

// Both stick kinds skip the same bars and draw a hair line when the sticks are too thin for a
// body; `body(i, cx, y2, y3)` draws the rest.
template <typename Body>
void ForEachStick(HDC hdc, const LayerScene& s, const OutputView& v, int region, int h, int colour, Body&& body) {
  for (int i = s.view.First(); i <= s.view.Last(); ++i) {
    if (!StickCounts(v, i)) continue;
    const int cx = s.view.IndexToCenterX(i);
    const int y2 = s.ValueToY(v.Arg(2, i), region), y3 = s.ValueToY(v.Arg(3, i), region);
    if (cx == INT_MAX || y2 == INT_MAX || y3 == INT_MAX) continue;
    // Equal prices would make a line of no length, so its end moves one pixel to keep a dot
    // visible.
    if (h <= 0) DrawStyleLine(hdc, cx, y2, cx, y3 == y2 ? y3 + 1 : y3, colour, PS_SOLID);
    else body(i, cx, y2, y3);
  }
}

}  // namespace

void RegionPainter::DrawStickLine(HDC hdc, int region, int zb, int output, int colour) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const int h = StickHalfWidth(v, s_.view.BodyWidth(), s_.view.BodyFifth());
  // The edges cx - h and cx + h are 2h apart; the extra pixel makes up what halving lost. A body
  // of 7 with h 3 gets width 7, and a body of 6 stays at 6. Sticks narrower than the body are
  // widened by one pixel as well.
  const int e = s_.view.BodyWidth() > 2 * h ? 1 : 0;
  ForEachStick(hdc, s_, v, region, h, colour, [&](int i, int cx, int y2, int y3) {
    if (y2 == y3) {
      DrawStyleLine(hdc, cx - h, y2, cx + h + e, y2, colour, PS_SOLID);
      return;
    }
    RECT rc{cx - h, std::min(y2, y3), cx + h + e, std::max(y2, y3)};
    const float fill = PerBarOrFirst(v, 5, i);
    // Only a fill argument of 0 gives a solid stick; a missing one or any other value gives an
    // outline.
    if (!fc::IsInvalid(fill) && std::fabs(fill) <= 0.0001f) {
      HBRUSH brush = CreateChartBrush(colour);
      FillRect(hdc, &rc, brush);
      DeleteObject(brush);
    } else {
      rc.bottom -= 1;
      DrawRectLine(hdc, rc, colour);
    }
  });
}

void RegionPainter::DrawStickLine3DEx(HDC hdc, int region, int zb, int output, int colour) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const int h = StickHalfWidth(v, s_.view.BodyWidth(), s_.view.BodyFifth());
  const fc::DrawArg* middleArg = v.ArgRecord(6);
  // The sixth argument names the colour for the middle of the gradient. Without it the stick's own
  // colour serves for both, which leaves the body in one shade.
  const int middle = middleArg ? static_cast<int>(ColorFromName(SlotTextNarrow(middleArg->text)) & 0xFFFFFF) : colour;
  ForEachStick(hdc, s_, v, region, h, colour, [&](int i, int cx, int y2, int y3) {
    if (y2 == y3) {
      DrawStyleLine(hdc, cx - h, y2, cx + h, y2, colour, PS_SOLID);
      return;
    }
    const float fill = PerBarOrFirst(v, 5, i);
    const RECT rc{cx - h, std::min(y2, y3), cx + h + 1, std::max(y2, y3) + 1};
    if (!fc::IsInvalid(fill) && std::fabs(fill) <= 0.0001f) FillMirrorGradient(hdc, rc, colour, middle, 1);
    else DrawRectLine(hdc, rc, colour);
  });
}

// Writes a text at the second argument's price on each bar where the condition is not zero. The
// text is the third argument, either one for all bars or one for each bar.
void RegionPainter::DrawOutputText(HDC hdc, int region, int zb, int output, int colour) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const fc::DrawArg* texts = v.ArgRecord(3);
  if (!texts || !texts->text) return;
  SetBkMode(hdc, TRANSPARENT);
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    const float a1 = v.Arg(1, i);
    if (fc::IsInvalid(a1) || std::fabs(a1) <= 0.001f || i >= v.zb->data_length) continue;
    const int x = s_.view.IndexToCenterX(i), y = s_.ValueToY(v.Arg(2, i), region);
    if (x == INT_MAX || y == INT_MAX || fc::IsInvalid(v.Arg(2, i))) continue;
    // Per-bar texts lie in one block of fixed slots, so bar 10 starts at 10 * kTextBytes. The
    // data_length test above keeps i inside that block.
    const char* slot = texts->kind == fc::ArgKind::BarText ? texts->text + static_cast<size_t>(i) * fc::kTextBytes
                                                            : texts->text;
    TextOutColor(hdc, x, y, colour, SlotText(slot));
  }
}

// Writes a single text for the whole plot rather than one for each bar, so all its arguments are
// read at bar 0.
void RegionPainter::DrawOutputTextEx(HDC hdc, int region, int zb, int output, int colour) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const float on = v.Arg(1, 0);
  if (fc::IsInvalid(on) || on == 0) return;
  const float align = v.Arg(2, 0);
  int a = fc::IsInvalid(align) ? 0 : static_cast<int>(align);
  // An alignment outside 0 to 2 is treated as 0, which starts the text at x.
  if (a < 0 || a > 2) a = 0;
  const fc::DrawArg* textArg = v.ArgRecord(5);
  const std::wstring text = textArg ? SlotText(textArg->text) : std::wstring();
  const RECT& p = v.region->plot;
  const float fx = v.Arg(3, 0), fy = v.Arg(4, 0);
  // The position is a fraction of the plot: 0.5 in a plot from 100 to 300 gives y 200. A missing
  // fraction counts as 0, the top or left edge.
  const int y = p.top + static_cast<int>((p.bottom - p.top) * (fc::IsInvalid(fy) ? 0.f : fy));
  int x = p.left + static_cast<int>((p.right - p.left) * (fc::IsInvalid(fx) ? 0.f : fx));
  const SIZE s = TextSize(hdc, text);
  // Alignment 1 ends the text at x and 2 centres it there. The vertical position is not changed by
  // either.
  if (a == 1) x -= s.cx;
  if (a == 2) x -= s.cx / 2;
  SetBkMode(hdc, TRANSPARENT);
  TextOutColor(hdc, x, y, colour, text);
}

// Loads the numbered icon file once, stamps it on the bars whose condition is 1 and destroys it at
// the end. Nothing between loading and destroying may return early, or the icon handle leaks.
void RegionPainter::DrawOutputIcons(HDC hdc, int region, int zb, int output, int) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const float number = v.Arg(3, 0);
  // Written as a negated range so that a NaN, which fails every comparison, is turned away too.
  // The upper bound keeps the conversion to int valid.
  if (fc::IsInvalid(number) || !(number >= 0 && number < 1e6f)) return;
  const std::wstring path = Utf8ToWide(ZBMgr::GetInstance().GetFolder() + "/icon/" +
                                       std::to_string(static_cast<int>(number)) + ".ico");
  // A file that does not load draws no icons.
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  if (!icon) return;
  // This size stands when the icon's colour bitmap cannot be read.
  int w = 16, h = 16;
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    BITMAP bm{};
    if (info.hbmColor && GetObject(info.hbmColor, sizeof bm, &bm)) w = bm.bmWidth, h = bm.bmHeight;
    // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted here; otherwise
    // each repaint would leak two GDI objects.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  const float raise = v.Arg(4, 0);
  const int lift = !fc::IsInvalid(raise) && raise > 0 ? 16 : 0;
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    const float on = v.Arg(1, i), at = v.Arg(2, i);
    // The condition has to be 1 within 0.001; the text and stick calls take anything that is not
    // zero.
    if (fc::IsInvalid(on) || std::fabs(on - 1.0f) > 0.001f || fc::IsInvalid(at)) continue;
    const int x = s_.view.IndexToCenterX(i), y = s_.ValueToY(at, region);
    if (x == INT_MAX || y == INT_MAX) continue;
    DrawIconEx(hdc, x - w / 2, y - lift, icon, w, h, 0, nullptr, DI_NORMAL);
  }
  DestroyIcon(icon);
}

// Fills bands over the plot's full height, each from a bar where the first argument is on to the
// next later bar where the second is on. With starts at bars 3 and 5 and an end at 8 there is one
// band from 3 to 8, since starts inside an open band are ignored. A band with no end in view is
// not drawn.
void RegionPainter::DrawFillBack(HDC hdc, int region, int zb, int output, int) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  const fc::DrawArg* c1 = v.ArgRecord(4);
  const fc::DrawArg* c2 = v.ArgRecord(5);
  const int from = c1 ? static_cast<int>(ColorFromName(SlotTextNarrow(c1->text)) & 0xFFFFFF) : 0;
  const int to = c2 ? static_cast<int>(ColorFromName(SlotTextNarrow(c2->text)) & 0xFFFFFF) : 0;
  const RECT& p = v.region->plot;
  Gdiplus::Graphics g(hdc);
  int open = INT_MAX;
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    if (open == INT_MAX) {
      const float a = v.Arg(1, i);
      if (!fc::IsInvalid(a) && a > 0.001f) open = i;
      // The bar that opens a band is not tested as its end, so a band reaches at least to the next
      // bar.
      continue;
    }
    const float b = v.Arg(2, i);
    if (fc::IsInvalid(b) || b <= 0.001f) continue;
    const int x1 = s_.view.IndexToCenterX(open), x2 = s_.view.IndexToCenterX(i);
    // Bars that fall on the same pixel column are skipped, because a gradient brush cannot be
    // built over a rectangle without width.
    if (x1 != INT_MAX && x2 != INT_MAX && x2 > x1) {
      // The direction is read at the closing bar, so bands of one output may differ in it.
      const float vertical = v.Arg(3, i);
      const bool down = !fc::IsInvalid(vertical) && vertical > 0.001f;
      Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(x1, p.top, x2 - x1, p.bottom - p.top), GdiColour(from),
                                         GdiColour(to),
                                         down ? Gdiplus::LinearGradientModeVertical
                                              : Gdiplus::LinearGradientModeHorizontal);
      g.FillRectangle(&brush, x1, p.top, x2 - x1, p.bottom - p.top);
    }
    open = INT_MAX;
  }
}

// Fills the area between two price lines bar by bar, in a colour chosen by conditions. Where the
// lines cross between two bars the area is split into two triangles, one on each side of the
// crossing.
void RegionPainter::DrawFillRgn(HDC hdc, int region, int zb, int output, int) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  // Up to 15 condition and colour pairs after the two prices; the list ends at the first
  // missing argument. A bar takes the colour of the last pair whose condition is 1 there.
  struct Pair {
    int condition;
    int colour;
  };
  std::vector<Pair> pairs;
  for (int j = 0; j < 15; ++j) {
    // Pair j sits at arguments 3 + 2j and 4 + 2j: first 3 and 4, then 5 and 6, at most up to 31
    // and 32.
    const fc::DrawArg* condition = v.ArgRecord(3 + 2 * j);
    const fc::DrawArg* colour = v.ArgRecord(4 + 2 * j);
    if (!condition || !colour || !condition->values || !colour->values) break;
    // The colour is taken from bar 0 and holds for the whole pair; only the condition is read at
    // every bar.
    const float c = colour->values[0];
    int rgb = 0;
    if (!fc::IsInvalid(c) && c >= 0 && c <= 16777215.0f) {
      const uint32_t value = static_cast<uint32_t>(c);  // R + 256 G + 65536 B
      // Swaps red and blue to reach the 0xRRGGBB form: 255 becomes 0xFF0000, while 65280 stays
      // green.
      rgb = static_cast<int>(((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF));
    }
    pairs.push_back({3 + 2 * j, rgb});
  }
  auto colourAt = [&](int i) {
    // 0 stands for no colour and fill skips it, so a bar without a matching condition is left open
    // and a pair whose colour is 0 paints nothing.
    int c = 0;
    for (const Pair& p : pairs) {
      const float value = v.Arg(p.condition, i);
      if (!fc::IsInvalid(value) && std::fabs(value - 1.0f) < 0.0001f) c = p.colour;
    }
    return c;
  };
  auto price = [&](int k, int i) {
    const float value = v.Arg(k, i);
    return fc::IsInvalid(value) ? 0.0 : static_cast<double>(value);
  };
  // Prices off the region's scale are placed by the region's linear rule, like the lines.
  const tagTREGION* r = v.region;
  auto yOf = [&](double value) {
    const double M = r->max_value, m = r->min_value;
    // Equal limits would divide by zero, so everything then lies on the plot's middle.
    if (M == m) return (r->plot.top + r->plot.bottom) / 2;
    const double y = r->plot.bottom - std::abs(r->plot.bottom - r->plot.top) * (value - m) / (M - m);
    // The clamp keeps far-off prices within int range. In a plot from 100 to 300 with values 10 to
    // 20, a price of 15 gives 300 - 200 * 0.5 = 200, and 25 gives 0, above the plot.
    return static_cast<int>(std::max(-1e7, std::min(1e7, y)));
  };
  auto fill = [&](std::initializer_list<POINT> points, int colour) {
    if (colour == 0) return;
    const std::vector<POINT> pts(points);
    FillPolygonColor(hdc, pts.data(), static_cast<int>(pts.size()), colour);
  };
  int previous = colourAt(s_.view.First());
  for (int i = s_.view.First() + 1; i <= s_.view.Last(); ++i) {
    const int current = colourAt(i);
    const int xa = s_.view.IndexToCenterX(i - 1), xb = s_.view.IndexToCenterX(i);
    if (xa == INT_MAX || xb == INT_MAX) continue;
    const double a1 = price(1, i - 1), a2 = price(2, i - 1), b1 = price(1, i), b2 = price(2, i);
    const POINT pa1{xa, yOf(a1)}, pa2{xa, yOf(a2)}, pb1{xb, yOf(b1)}, pb2{xb, yOf(b2)};
    const double da = a1 - a2, db = b1 - b2;
    // Opposite signs mean that the line on top has changed. A difference of 0 at either end is no
    // crossing; the four-point shape then simply narrows to a triangle.
    if ((da > 0 && db < 0) || (da < 0 && db > 0)) {
      // The lines cross between the bars: the older triangle keeps the previous colour.
      const double t = da / (da - db);
      const POINT cross{static_cast<int>(xa + (xb - xa) * t), yOf(a1 + (b1 - a1) * t)};
      fill({pa1, cross, pa2}, previous);
      fill({cross, pb1, pb2}, current);
    } else {
      // The points go round the outline, along the first line and back along the second; any other
      // order would make the shape cross itself.
      fill({pa1, pb1, pb2, pa2}, current);
    }
    previous = current;
  }
}

// Draws one polyline whose colour can change from point to point, so the palette colour passed in
// is not used. Bars without a value or place add no point, and the list keeps no mark of the gap,
// unlike the separate runs in DrawOutputLine.
void RegionPainter::DrawPartLine(HDC hdc, int region, int zb, int output, int, int width) const {
  OutputView v;
  if (!ViewOf(s_.regions, region, zb, output, &v)) return;
  std::vector<ColorPoint> points;
  for (int i = s_.view.First(); i <= s_.view.Last(); ++i) {
    const float value = v.Arg(1, i), c = v.Arg(2, i);
    if (fc::IsInvalid(value)) continue;
    const int x = s_.view.IndexToCenterX(i), y = s_.ValueToY(value, region);
    if (x == INT_MAX || y == INT_MAX) continue;
    // The number is used directly as a COLORREF, with red in the low byte, so it needs no swap as
    // in DrawFillRgn. A missing colour counts as 0, black.
    points.push_back(ColorPoint{x, y, static_cast<COLORREF>(fc::IsInvalid(c) ? 0 : static_cast<int>(c))});
  }
  DrawColorPolyline(hdc, points, 0, std::max(1, width));
}

}  // namespace kline
