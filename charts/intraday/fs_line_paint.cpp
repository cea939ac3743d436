// CFSLineChartPanelUI: painting. Everything that depends only on the data (background, time
// axis, price and volume axes, call auction, curves, volumes, market-index labels, overlays and
// indicator regions) goes into a cached bitmap that is rebuilt only when m_bDataChanged is set,
// or from m_nDirtyFromX rightwards (and the bands of m_uMovedBands whole) when a push changed
// only the newest minutes or one band's scale;
// each paint copies it and draws the per-pass layers (region headers or legend, cursor, user
// drawings) over the copy, so a mouse move costs one copy plus the cursor layer.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_region.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/fs_line_util.h"
#include "data_center/store/ptdb_engine.h"
#include "gdiplus.h"
#include "platform/respack/string_bundle.h"
#include "ui/grid/mf_button.h"

using namespace fsline;  // NOLINT: the panel files' shared helpers

namespace {

// Rise, fall or flat colour of a value against a reference.
uint32_t ValueColour(double value, double reference, uint32_t rise, uint32_t fall, uint32_t flat) {
  // IsZero decides equality before the comparison, so a difference it counts as zero takes the
  // flat colour rather than a rise or fall.
  if (IsZero(value - reference)) return flat;
  return value > reference ? rise : fall;
}

// The rise, fall and flat pens of one pass of 1-pixel bars, made once for the pass.
class BarPens {
 public:
  // The pens are stored in the order fall, flat, rise because Bar indexes them with direction + 1;
  // reordering them here changes the colours there.
  explicit BarPens(HDC hdc) : hdc_(hdc) {
    pens_[0] = CreateChartPen(Colour(kChartPalette[kPaletteFall]), 1);
    pens_[1] = CreateChartPen(Colour(kChartPalette[kPaletteFlat]), 1);
    pens_[2] = CreateChartPen(Colour(kChartPalette[kPaletteRise]), 1);
  }
  // GDI does not delete a pen that is still selected, so the pen found in the DC goes back first.
  // If no bar was drawn, old_ is null and there is nothing to put back.
  ~BarPens() {
    if (old_) SelectObject(hdc_, old_);
    for (HPEN pen : pens_) DeleteObject(pen);
  }
  // The destructor owns the three pens, so a copy would delete them a second time.
  BarPens(const BarPens&) = delete;
  BarPens& operator=(const BarPens&) = delete;
  // direction: 1 rise, -1 fall, 0 flat.
  void Bar(int x, int y1, int y2, int direction) {
    // Neighbouring bars mostly share a colour: the pen changes only when the colour does.
    if (direction != selected_) {
      // Directions -1, 0 and 1 become indexes 0, 1 and 2.
      HGDIOBJ prev = SelectObject(hdc_, pens_[direction + 1]);
      // Only the first selection returns the DC's own pen; later ones return one of pens_, which
      // must not overwrite it.
      if (!old_) old_ = prev;
      selected_ = direction;
    }
    // LineTo leaves out its end point, so the pixel at y2 stays unpainted and a bar with y1 equal
    // to y2 draws nothing.
    MoveToEx(hdc_, x, y1, nullptr);
    LineTo(hdc_, x, y2);
  }

 private:
  HDC hdc_;
  HPEN pens_[3]{};
  HGDIOBJ old_ = nullptr;
  // INT_MIN is no valid direction, so the first bar of the pass selects its pen whatever its
  // colour.
  int selected_ = INT_MIN;
};

constexpr uint32_t kPreCloseLine = 0xFF383E47;
constexpr uint32_t kTopVolumeLine = 0xFF323840;
constexpr uint32_t kJhjjDivider = 0x00353C40;  // red 0x35, green 0x3C, blue 0x40
constexpr uint32_t kIndexUpper = 0xFFEA2828, kIndexLower = 0xFF62C86A;
constexpr UINT kLabelLeft = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kLabelRight = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
constexpr UINT kLabelCentre = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

}  // namespace

// ---- Paint pass -----------------------------------------------------------------------------

void CFSLineChartPanelUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  if (hDC == nullptr || !IsVisible()) return;
  const int w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return;
  // The font has to exist before the cache DC is set up below, because it is selected into that DC
  // once and stays there.
  if (m_hFont == nullptr) m_hFont = CreateChartFont(m_nFontSize, FW_NORMAL, m_strFontName.c_str());
  // The off-screen bitmap is kept while the control keeps its size: a repaint then costs no
  // allocation, only the drawing.
  const bool resized = w != m_szBuffers.cx || h != m_szBuffers.cy;
  if (resized || m_hCacheDC == nullptr) {
    ReleasePaintBuffers();
    m_hCacheDC = CreateCompatibleDC(hDC);
    m_hCacheBitmap = CreateCompatibleBitmap(hDC, w, h);
    SelectObject(m_hCacheDC, m_hCacheBitmap);
    SetBkMode(m_hCacheDC, TRANSPARENT);
    SelectObject(m_hCacheDC, m_hFont);
    m_szBuffers = SIZE{w, h};
    // A new bitmap holds no picture yet, so a partial repaint has nothing to build on and the full
    // one is forced.
    m_bDataChanged = true;
  }
  // The full rebuild covers whatever a partial one would have repainted, so the pending dirty edge
  // and moved bands are dropped with it. The flags are cleared before painting, so a change
  // flagged during the painting is kept for the next pass.
  if (m_bDataChanged) {
    m_bDataChanged = false;
    m_nDirtyFromX = INT_MAX;
    m_uMovedBands = 0;
    PaintCache(m_hCacheDC);
    // Overlays go in after PaintCache so that they lie over the curves and grid, and they become
    // part of the cached picture.
    if (m_nPeriod == 100 && m_bOverlayReq) DrawOverlays(m_hCacheDC);
  } else if (m_nDirtyFromX != INT_MAX || m_uMovedBands != 0) {
    // The pending state is taken into locals and reset before the repaint. If only bands moved,
    // from stays INT_MAX, meaning no columns are dirty; otherwise an edge left of the bitmap is
    // raised to 0.
    const int from = std::max(m_nDirtyFromX, 0);
    const uint32_t moved = m_uMovedBands;
    m_nDirtyFromX = INT_MAX;
    m_uMovedBands = 0;
    PaintCacheFrom(from, moved, w, h);
  }
  // The cache goes straight to the target, already off-screen, and the moving parts are drawn
  // over it there: no second full-size copy through a scratch bitmap.
  BitBlt(hDC, left, top, w, h, m_hCacheDC, 0, 0, SRCCOPY);
  {
    // The braces end the scope before the child buttons and toolkit children paint, so it covers
    // only the header, cursor and drawing layers.
    ChartTargetScope scope(hDC, RECT{left, top, right, bottom}, m_hFont);
    DrawRegionHeaders(hDC);
    DrawCursorLayer(hDC);
    // User drawings come last of the three layers and so lie over the headers and the cursor.
    if (m_drawObjMgr.shown()) m_drawObjMgr.Draw(hDC, m_rcBand);
  }
  PaintChildButtons(hDC);
  // The toolkit children (the indicator tab bar of the simple display) paint themselves.
  if (GetCount() > 0) CVerticalLayoutUI::DoPaint(hDC, rcPaint);
}

// The DC is deleted before the bitmap because a bitmap cannot be deleted while it is selected into
// a DC. The zero size and null handles make the next paint create both again.
void CFSLineChartPanelUI::ReleasePaintBuffers() {
  if (m_hCacheDC) DeleteDC(m_hCacheDC);
  if (m_hCacheBitmap) DeleteObject(m_hCacheBitmap);
  m_hCacheDC = nullptr;
  m_hCacheBitmap = nullptr;
  m_szBuffers = SIZE{0, 0};
}

// Builds the cached picture from back to front: the background erases, the grid and labels follow,
// then the curves, then the indicator regions. The band tests let the same sequence serve a pass
// over part of the chart, skipping what lies wholly outside it.
void CFSLineChartPanelUI::PaintCache(HDC hdc) {
  DrawBackground(hdc);
  DrawTimeAxis(hdc);
  DrawAxes(hdc);
  // The curves, the call auction and the volume bars stay in the main chart's rows.
  if (InPaintedBand(m_rcClient.top, std::max(m_rcPrice.bottom, m_rcVolume.bottom) + kBandSpill)) {
    if (m_bShowJhjj) DrawJhjj(hdc);
    DrawMinuteCurves(hdc);
  }
  if (m_pZBRegionList) {
    for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
      tagTREGION* r = m_pZBRegionList->GetRegion(n);
      if (!RegionInPaintedBand(*r)) continue;
      r->PaintAxis(hdc);
      // On a partial pass the outputs start at the last bar before the repainted part instead of
      // the first bar of the region.
      const int32_t from_bar = FirstPaintedBar(*r);
      for (ZBModul* o : r->objects) r->PaintOutputs(hdc, o, from_bar);
    }
    // The sticks are drawn after the other outputs of all regions, so they cover them where they
    // meet.
    DrawRegionVolSticks(hdc);
  }
}

// The plot is widened by kBandSpill above and below, so a region just outside the band is still
// repainted when its strokes could reach into it.
bool CFSLineChartPanelUI::RegionInPaintedBand(const tagTREGION& r) const {
  return InPaintedBand(r.plot.top - kBandSpill, r.plot.bottom + kBandSpill);
}

// INT_MIN in m_nPaintLeft means the pass has no left limit. It is returned as it is, since
// subtracting the margin from it would overflow.
int CFSLineChartPanelUI::PartialStrokeLimit() const {
  return m_nPaintLeft == INT_MIN ? INT_MIN : m_nPaintLeft - kPartialStrokeMargin;
}

// Finds where line drawing must start so that the stroke entering the repainted part is complete.
// With bars at x 10, 20, 30 and 40 and a limit of 35 it returns the bar at 30. This relies on BarX
// not decreasing from bar to bar.
int32_t CFSLineChartPanelUI::FirstPaintedBar(const tagTREGION& r) const {
  const int limit = PartialStrokeLimit();
  int32_t bar = std::max(r.first_bar, 0);
  if (limit == INT_MIN) return bar;
  // The last bar left of the limit, where the lines come in from outside the clip.
  while (bar + 1 < r.end_bar && r.BarX(bar + 1) < limit) ++bar;
  return bar;
}

// The generic indicator painter leaves volume sticks (line type 1) to the chart: on minutes
// they are one pixel wide, coloured by the minute's price against the minute before unless the
// formula gives its own colour.
void CFSLineChartPanelUI::DrawRegionVolSticks(HDC hdc) {
  const std::vector<fc::BarRecord>& bars = m_pZBRegionList->bars();
  for (int n = 0; n < m_pZBRegionList->GetRegionCount(); ++n) {
    const tagTREGION* r = m_pZBRegionList->GetRegion(n);
    if (!RegionInPaintedBand(*r)) continue;
    for (ZBModul* o : r->objects) {
      if (!o || !o->kernel) continue;
      int32_t count = 0;
      const fc::OutputRecord* d = o->kernel->GetOutputs(&count);
      const int32_t first = std::max(r->first_bar, 0);
      // The end is the smallest of the region's range, the indicator's computed length and the
      // number of price bars, because the loop below indexes both the values and the bars.
      const int32_t end = std::min({r->end_bar, o->data_length, static_cast<int32_t>(bars.size())});
      // The test of d sits in the loop condition, so an indicator without outputs is passed over;
      // k is also held within the value arrays.
      for (int32_t k = 0; d && k < count && k < static_cast<int32_t>(o->outputs.size()); ++k) {
        if (d[k].line_type != 1 || d[k].is_drawing) continue;
        const std::vector<float>& values = o->outputs[k];
        // An output with fewer values than the range to draw is skipped whole, since the loop
        // reads up to index end - 1.
        if (static_cast<int32_t>(values.size()) < end) continue;
        // Sticks start at the zero line, but when zero lies below the plot they start at its
        // bottom edge. Screen y grows downwards, so min picks the higher of the two.
        const int base = std::min<int>(r->plot.bottom, r->ValueY(0));
        BarPens pens(hdc);
        HPEN own = d[k].own_colour ? CreateChartPen(static_cast<int>(d[k].colour), 1) : nullptr;
        for (int32_t i = first; i < end; ++i) {
          if (fc::IsInvalid(values[i])) continue;
          const int x = r->BarX(i);
          // A one-pixel bar left of a partial repaint's clip draws nothing.
          if (x < m_nPaintLeft) continue;
          // A value above the scale is cut at the top of the plot so that the stick does not run
          // into the region above.
          const int y = std::max<int>(r->ValueY(values[i]), r->plot.top);
          if (own) {
            // The own pen is taken out again after each bar, so it is not selected when it is
            // deleted below.
            HGDIOBJ old = SelectObject(hdc, own);
            MoveToEx(hdc, x, base, nullptr);
            LineTo(hdc, x, y);
            SelectObject(hdc, old);
            continue;
          }
          // The first bar of the data is compared with itself and comes out flat. When the region
          // starts later, its first stick still uses the bar before it, although that bar is not
          // shown.
          const double c = bars[i].close, p = i > 0 ? bars[i - 1].close : c;
          pens.Bar(x, base, y, IsZero(c - p) ? 0 : c > p ? 1 : -1);
        }
        if (own) DeleteObject(own);
      }
    }
  }
}

// The legend stands in for the main region's header when that region is absent or has no
// indicators. In simple mode 1 the region headers are left out, but the legend can still be drawn.
void CFSLineChartPanelUI::DrawRegionHeaders(HDC hdc) {
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (main == nullptr || main->objects.empty()) DrawLegend(hdc);
  if (!m_pZBRegionList || m_nSimpleMode == 1) return;
  for (int i = 0; i < m_pZBRegionList->GetRegionCount(); ++i) m_pZBRegionList->GetRegion(i)->PaintHeader(hdc);
}

void CFSLineChartPanelUI::PaintChildButtons(HDC hdc) {
  // The loop starts at index 1, so the first header button is not painted here. Buttons with an
  // empty rectangle are skipped.
  for (size_t i = 1; i < std::size(m_btnHeader); ++i) {
    if (!m_btnHeader[i]) continue;
    const RECT r = m_btnHeader[i]->GetRect();
    if (r.right > r.left && r.bottom > r.top) m_btnHeader[i]->Paint(hdc, 0, 0);
  }
  if (m_pZBRegionList) m_pZBRegionList->PaintButtons(hdc);
  if (m_btnZB) m_btnZB->Paint(hdc, 0, 0);
}

// ---- Cached layer ---------------------------------------------------------------------------

void CFSLineChartPanelUI::DrawBackground(HDC hdc) {
  FillArea(hdc, m_rcClient, m_clrBack);
  if (m_bShowJhjj) FillArea(hdc, m_rcJhjj, m_clrJhjjBack);
}

// Draws a label under the chart and its divider through the chart. prev_right carries the right
// edge of the last label from call to call, with INT_MIN for none yet, so calls must run from left
// to right.
void CFSLineChartPanelUI::DrawTimeLabel(HDC hdc, int x, const std::wstring& text, int line_colour, bool centred,
                                        int* prev_right) {
  const int strip = m_rcClient.bottom - m_nTimeAxisHeight + 5;
  if (!InPaintedBand(strip, strip + 20)) {
    // A pass over a band above the labels: only the divider shows, and it does not move.
    DrawSolidLine(hdc, x, m_rcJhjj.top, x, m_rcChart.bottom, line_colour, 1);
    return;
  }
  const int width = TextWidth(hdc, text);
  int l = centred ? x - width / 2 : x;
  // A centred label that would overlap the one before it moves to 2 pixels after it. With the last
  // label ending at 100, a 30-pixel label for x 110 would start at 95 and is moved to 102, while
  // its divider stays at 110.
  if (centred && prev_right && *prev_right != INT_MIN && l < *prev_right) l = *prev_right + 2;
  RECT r{l, strip, l + width, strip + 20};
  DrawChartTextCopy(text, hdc, &r, kLabelLeft, Colour(m_clrAxisText));
  if (prev_right) *prev_right = r.right;
  DrawSolidLine(hdc, x, m_rcJhjj.top, x, m_rcChart.bottom, line_colour, 1);
}

void CFSLineChartPanelUI::DrawTimeAxis(HDC hdc) {
  int prev_right = INT_MIN;
  if (m_bShowJhjj) {
    for (int t : {91500, 92000}) {
      // The time is packed as hours, minutes and seconds, and 33300 is 09:15 in seconds. The strip
      // runs at 2 pixels per 15 seconds, so 92000 gives 33600 and lands 40 pixels from the left
      // edge.
      const int s = t / 10000 * 3600 + t / 100 % 100 * 60;
      const int x = m_rcJhjj.left + (s - 33300) * 2 / 15;
      DrawTimeLabel(hdc, x, Fmt(L"%02d:%02d", t / 10000, t / 100 % 100), static_cast<int>(kJhjjDivider), true,
                    &prev_right);
    }
  }
  if (m_mapDayMin.empty()) {
    const int w4 = (m_rcPrice.right - m_rcPrice.left) / 4;
    for (int k = 0; k < 4; ++k) {
      const int x = m_rcPrice.left + k * w4;
      DrawSolidLine(hdc, x, m_rcPrice.top, x, m_rcChart.bottom, Colour(m_clrGrid), 1);
      if (k == 0 || k == 2) DrawSolidLine(hdc, x + 1, m_rcPrice.top, x + 1, m_rcChart.bottom, Colour(m_clrGrid), 1);
    }
    // The right edge gets its own line because the loop stops at the fourth column's start, and
    // the integer division can leave a few pixels over.
    DrawSolidLine(hdc, m_rcPrice.right, m_rcPrice.top, m_rcPrice.right, m_rcChart.bottom, Colour(m_clrGrid), 1);
    return;
  }
  const int per_day = GetDayMinuteCount(m_nMarket);
  const int last_slot = GetShownSlotCount() - 1;
  // Slots past the last one shown are held at the right edge, so surplus minutes cannot draw
  // outside the price area.
  auto x_of = [&](int i) {
    return i > last_slot ? static_cast<int>(m_rcPrice.right) : static_cast<int>(m_rcPrice.left + i * m_dPixelPerMin);
  };
  const int loaded = static_cast<int>(m_mapDayMin.size());
  // When fewer days are loaded than shown, the empty slots go on the left. With 5 days shown, 3
  // loaded and 240 minutes a day, the first loaded day starts at slot 480.
  int i = loaded < m_nDayNum ? (m_nDayNum - loaded) * per_day : 0;
  auto day = m_mapDayMin.begin();
  // When more days are loaded than shown, the oldest are skipped: 7 loaded and 5 shown starts at
  // the third. DrawMinuteCurves picks its days and first slot the same way, and the two must agree
  // for labels to match the curves.
  std::advance(day, loaded - std::min(loaded, std::max(m_nDayNum, 0)));
  const auto periods = m_mapTradePeriod.find(m_nMarket);
  const bool extra_market = m_nMarket == 0 || m_nMarket == 1;
  for (; day != m_mapDayMin.end(); ++day) {
    if (day->first != m_nTradeDate) {
      // The divider stands on the last slot of the day before; the very first day has none, so it
      // uses the left edge.
      const int x = i == 0 ? static_cast<int>(m_rcPrice.left) : x_of(i - 1);
      // The date is packed as year, month and day, so 20240315 is shown as 03-15. Such a day gets
      // one label and moves on by a full day of slots, without going through its sessions.
      DrawTimeLabel(hdc, x, Fmt(L"%.02d-%.02d", day->first / 100 % 100, day->first % 100),
                    Colour(kChartPalette[30]), false, &prev_right);
      i += per_day;
      continue;
    }
    if (periods == m_mapTradePeriod.end()) continue;
    const std::vector<TradePeriod>& list = periods->second;
    for (size_t p = 0; p < list.size(); ++p) {
      // Both ends of a session count as slots, so i advances once for every minute, including
      // those that get no label.
      for (int m = list[p].iBegin; m <= list[p].iEnd; ++m, ++i) {
        // From six days up only the first opening and the last close of the day are labelled, as
        // there is no room for session breaks.
        const bool all = m_nDayNum < 6;
        const bool start = m == list[p].iBegin && (all || p == 0);
        const bool end = m == list[p].iEnd && (all || p + 1 == list.size());
        // Minutes count from midnight, so 630 is 10:30 and 840 is 14:00. These two are added only
        // when one or two days are shown.
        const bool extra = extra_market && (m_nDayNum == 1 || m_nDayNum == 2) && (m == 630 || m == 840);
        // Most minutes carry no label: their text is not formatted.
        if (!start && !(end && p + 1 == list.size()) && !extra) continue;
        const std::wstring text = Fmt(L"%02d:%02d", m / 60, m % 60);
        if (start && p == 0) {
          DrawTimeLabel(hdc, x_of(i), text, Colour(kChartPalette[30]), true, &prev_right);
        } else if (start) {
          // A break between sessions takes one label, on the last slot of the earlier session.
          // With sessions ending at 690 and starting at 780 it reads 11:30/13:00 for one or two
          // days and 11:30 for more.
          const int pe = list[p - 1].iEnd;
          const std::wstring prev = Fmt(L"%02d:%02d", pe / 60, pe % 60);
          DrawTimeLabel(hdc, x_of(i - 1), m_nDayNum <= 2 ? prev + L"/" + text : prev, Colour(m_clrGrid), true,
                        &prev_right);
        } else if (end && p + 1 == list.size()) {
          DrawTimeLabel(hdc, x_of(i), text, Colour(m_clrGrid), true, &prev_right);
        } else if (extra) {
          DrawTimeLabel(hdc, x_of(i), text, Colour(m_clrGrid), true, &prev_right);
        }
      }
    }
  }
}

void CFSLineChartPanelUI::DrawAxes(HDC hdc) {
  const int grid = Colour(m_clrGrid);
  // Without a previous close there is nothing to measure percentages against, and without data
  // there is no scale, so only unlabelled rows are drawn. DBL_MAX marks a close that has not been
  // set.
  if (m_dPreClose == DBL_MAX || IsZero(m_dPreClose) || m_mapDayMin.empty()) {
    DrawSolidLine(hdc, m_rcPrice.left, m_rcPrice.top, m_rcPrice.right, m_rcPrice.top, grid, 1);
    const int height = m_rcPrice.bottom - m_rcPrice.top;
    int rows = height / 20;
    // An even number of rows puts a line in the middle, which is drawn double. A height of 250
    // gives 12 rows of 20 pixels; a height of 30 gives 1, then 0, and the clamp brings it back to
    // 1 so that the division below works.
    rows -= rows % 2;
    rows = std::clamp(rows, 1, 16);
    const int h = height / rows;
    for (int k = 0; k < rows; ++k) {
      const int y = m_rcPrice.bottom - k * h;
      DrawSolidLine(hdc, m_rcPrice.left, y, m_rcPrice.right, y, grid, 1);
      if (k == rows / 2) DrawSolidLine(hdc, m_rcPrice.left, y + 1, m_rcPrice.right, y + 1, grid, 1);
    }
    const int vh = m_rcVolume.bottom - m_rcVolume.top;
    if (m_bShowVolume && vh > 0) {
      const int v = std::min(vh / 20, 6);
      // For a height under 20 pixels v is 0 and the loop body never runs, so the division by v is
      // not reached.
      for (int k = 1; k <= v; ++k) {
        const int y = m_rcVolume.bottom - k * (vh / v);
        DrawSolidLine(hdc, m_rcVolume.left, y, m_rcVolume.right, y, grid, 1);
      }
      DrawSolidLine(hdc, m_rcVolume.left, m_rcChart.bottom, m_rcVolume.right, m_rcChart.bottom, grid, 1);
    }
    return;
  }
  const bool plain_index = (m_bIsIndex || m_bIsBlock) && m_nSimpleMode == 1;
  const int decimals = plain_index ? 0 : m_nDecimals;
  // The topmost labels are moved down by a quarter of the font size, rounded up: 3 pixels for size
  // 12. Only the text moves; the row line stays in place.
  const int top_shift = static_cast<int>(std::ceil(std::abs(m_nFontSize) * 0.25));
  // A pass over one band of the chart draws a scale's rows and labels only where it shows:
  // the labels reach half their height past the scale's outer rows.
  const bool price_rows = InPaintedBand(m_rcPrice.top - kScaleLabelReach, m_rcPrice.bottom + kScaleLabelReach);
  for (int k = 0; price_rows && k <= m_nPriceRows; ++k) {
    const double value = m_dAxisBottom + k * m_dPriceStep;
    // d is the bottom of a 16-pixel label box centred on the row, so the row's line is at d - 8.
    // With the bottom at 300, rows of 20 and k = 2, d is 268, the box spans 252 to 268 and the
    // line is at 260.
    const int d = static_cast<int>(m_rcPrice.bottom - k * m_dRowHeight + 8);
    const int shift = k == m_nPriceRows ? top_shift : 0;
    RECT l{m_rcCurves.left - 70, d - 16 + shift, m_rcCurves.left - 5, d + shift};
    RECT r{m_rcCurves.right + 5, d - 16 + shift, m_rcCurves.right + 60, d + shift};
    const int colour = Colour(ValueColour(value, m_dPreClose, m_clrRise, m_clrFall, m_clrFlat));
    DrawChartTextCopy(Fmt(L"%.*lf", decimals, value), hdc, &l, kLabelRight, colour);
    // The percentage is shown without a sign; the colour alone tells a rise from a fall.
    DrawChartTextCopy(Fmt(L"%.2lf%%", std::fabs(value - m_dPreClose) / m_dPreClose * 100), hdc, &r, kLabelLeft,
                      colour);
    const bool pre_close = IsZero(value - m_dPreClose);
    DrawSolidLine(hdc, m_rcPrice.left, d - 8, m_rcPrice.right, d - 8, pre_close ? Colour(kPreCloseLine) : grid,
                  pre_close ? 2 : 1);
    if (m_bShowJhjj) DrawSolidLine(hdc, m_rcJhjj.left, d - 8, m_rcJhjj.right, d - 8, Colour(m_clrJhjjGrid), 1);
  }
  DrawSolidLine(hdc, m_rcCurves.left, m_rcChart.top, m_rcCurves.right, m_rcChart.top, grid, 1);
  DrawSolidLine(hdc, m_rcCurves.left, m_rcChart.bottom, m_rcCurves.right, m_rcChart.bottom, grid, 1);
  if (!m_bShowVolume || m_llVolAxisMax <= 0) return;
  if (!InPaintedBand(m_rcVolume.top - kScaleLabelReach, m_rcVolume.bottom + 1)) return;
  const int unit = GetVolumeUnit();
  const std::wstring hand = StringBundle::GetText(L"IDR_TEXT_BIZ_HAND");
  for (int k = 0; k <= m_nVolRows; ++k) {
    const int d = static_cast<int>(m_rcVolume.bottom - k * m_dVolRowHeight + 8);
    // The bottom row shows the unit in place of a zero, on the left side only, and draws no line.
    // Its box ends at the volume area's bottom instead of being centred on it.
    if (k == 0) {
      const std::wstring text =
          unit == 0 ? hand
                    : StringBundle::GetText(unit == 1 ? L"IDR_TEXT_BIZ_WAN" : L"IDR_TEXT_BIZ_YI") + hand;
      RECT l{m_rcCurves.left - 70, m_rcVolume.bottom - 16, m_rcCurves.left - 5, m_rcVolume.bottom};
      DrawChartTextCopy(text, hdc, &l, kLabelRight, Colour(m_clrVolAxisText));
      continue;
    }
    const double v = k * m_dVolStep;
    // Unit 0 shows whole numbers, unit 1 divides by ten thousand and the other by a hundred
    // million. In unit 1 a row at 25000 reads 2.50.
    const std::wstring text = unit == 0 ? Fmt(L"%d", static_cast<int>(v))
                                        : Fmt(L"%0.2lf", v / (unit == 1 ? 10000.0 : 100000000.0));
    RECT l{m_rcCurves.left - 70, d - 16, m_rcCurves.left - 5, d};
    RECT r{m_rcCurves.right + 5, d - 16, m_rcCurves.right + 60, d};
    DrawChartTextCopy(text, hdc, &l, kLabelRight, Colour(m_clrVolAxisText));
    DrawChartTextCopy(text, hdc, &r, kLabelLeft, Colour(m_clrVolAxisText));
    DrawSolidLine(hdc, m_rcPrice.left, d - 8, m_rcPrice.right, d - 8,
                  k == m_nVolRows ? Colour(kTopVolumeLine) : grid, 1);
    if (m_bShowJhjj) DrawSolidLine(hdc, m_rcJhjj.left, d - 8, m_rcJhjj.right, d - 8, Colour(m_clrJhjjGrid), 1);
  }
}

// Maps a volume to its height on the volume scale. INT_MAX means the value is off the scale, and
// callers must test for it before drawing. With the area from 400 to 500 and a maximum of 2000, a
// volume of 500 gives y 475.
int CFSLineChartPanelUI::VolumeBarY(int64_t value) const {
  if (value < 0 || value > m_llVolAxisMax) return INT_MAX;
  // With a maximum of 0 only the value 0 gets this far; it is put on the base line without
  // dividing by zero.
  if (IsZero(static_cast<double>(m_llVolAxisMax))) return m_rcVolume.bottom;
  return static_cast<int>(m_rcVolume.bottom - std::abs(m_rcVolume.bottom - m_rcVolume.top) *
                                                  static_cast<double>(value) / static_cast<double>(m_llVolAxisMax));
}

void CFSLineChartPanelUI::DrawMinuteCurves(HDC hdc) {
  // Without an entry for the trade date nothing is drawn, even if earlier days are loaded.
  if (hdc == nullptr || m_mapDayMin.empty() || m_mapDayMin.count(m_nTradeDate) == 0) return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen avg_pen(Gdiplus::Color(m_clrAvgLine), 1);
  Gdiplus::Pen price_pen(Gdiplus::Color(m_clrPriceLine), 1);
  Gdiplus::GraphicsPath path;
  std::map<std::string, IndexLabel> upper, lower;
  // Indexes and blocks get no average line, whatever the setting. Its points are still collected
  // below, and flush then drops them undrawn.
  const bool avg_line = m_bShowAvgLine && !m_bIsIndex && !m_bIsBlock;
  const int per_day = GetDayMinuteCount(m_nMarket);
  const int last_slot = GetShownSlotCount() - 1;
  const int loaded = static_cast<int>(m_mapDayMin.size());
  int i = loaded < m_nDayNum ? (m_nDayNum - loaded) * per_day : 0;
  auto day = m_mapDayMin.begin();
  std::advance(day, loaded - std::min(loaded, std::max(m_nDayNum, 0)));
  bool any = false;
  POINT first{}, prev{};
  int last_day_start = i;
  // Each day's curves are one polyline each: the curves break between days, and a skipped
  // minute joins its neighbours.
  std::vector<Gdiplus::PointF> price_pts, avg_pts;
  auto flush = [&] {
    if (price_pts.size() >= 2) g.DrawLines(&price_pen, price_pts.data(), static_cast<INT>(price_pts.size()));
    if (avg_line && avg_pts.size() >= 2) g.DrawLines(&avg_pen, avg_pts.data(), static_cast<INT>(avg_pts.size()));
    price_pts.clear();
    avg_pts.clear();
  };
  BarPens bars(hdc);
  const int stroke_limit = PartialStrokeLimit();
  // A pass over one band of the chart draws the curves or the volume bars only where it shows.
  const bool price_rows = InPaintedBand(m_rcPrice.top - kBandSpill, m_rcPrice.bottom + kBandSpill);
  const bool volume_rows = m_bShowVolume && InPaintedBand(m_rcVolume.top, m_rcVolume.bottom + 1);
  for (; day != m_mapDayMin.end(); ++day) {
    // Flushing at the start of each day draws the day before it and empties the lists, which is
    // what breaks the curves between days. The last day is drawn by the flush after the loop.
    flush();
    last_day_start = i;
    const std::vector<MinItem>& minutes = day->second;
    // The slot advances in the loop header, so a minute skipped with continue still takes up its
    // place and later minutes keep their x.
    for (size_t n = 0; n < minutes.size(); ++n, ++i) {
      const MinItem& m = minutes[n];
      const int x = i > last_slot ? static_cast<int>(m_rcPrice.right) : static_cast<int>(m_rcPrice.left + i * m_dPixelPerMin);
      const int y = PriceToY(m.dPrice);
      const int ya = PriceToY(m.dAvgPrice);
      // A minute with either its price or its average off the scale is left out entirely,
      // including its volume bar and index labels.
      if (y == INT_MAX || ya == INT_MAX) continue;
      if (volume_rows) {
        // The scale counts in hundreds, and the cast drops the remainder: a volume of 250 becomes
        // 2.
        const int64_t lots = static_cast<int64_t>(m.lVolume * 0.01);
        const int yv = VolumeBarY(lots);
        if (yv != INT_MAX && x >= m_nPaintLeft) {
          const double ref = n == 0 ? m_dPreClose : minutes[n - 1].dPrice;
          bars.Bar(x, m_rcVolume.bottom, yv, IsZero(m.dPrice - ref) ? 0 : m.dPrice > ref ? 1 : -1);
        }
      }
      // Labels are collected before the price_rows test, because they are drawn after the loop
      // even when the curves are not.
      if (m_bShowMarketIndex) CollectIndexLabels(day->first, m.shtMinute, x, y, &upper, &lower);
      if (!price_rows) continue;
      // The fill outline takes every point of all the days without a break, and unlike the
      // polylines it is not shortened on a partial pass, because the closed shape needs its full
      // outline. It opens with a line of zero length at the first point.
      if (!any) {
        path.AddLine(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y));
        first = POINT{x, y};
        any = true;
      } else {
        path.AddLine(static_cast<float>(prev.x), static_cast<float>(prev.y), static_cast<float>(x),
                     static_cast<float>(y));
      }
      // Far left of a partial repaint's clip only the last point matters, where the curves
      // come in.
      if (x < stroke_limit) {
        price_pts.clear();
        avg_pts.clear();
      }
      price_pts.emplace_back(static_cast<float>(x), static_cast<float>(y));
      avg_pts.emplace_back(static_cast<float>(x), static_cast<float>(ya));
      prev = POINT{x, y};
    }
  }
  flush();
  if (any && i >= 2) {
    // The outline is closed by going down to the bottom edge, along it to the left edge and up to
    // the height of the first point. If the first point lies further right, closing the figure
    // joins it with a level line.
    path.AddLine(static_cast<float>(prev.x), static_cast<float>(prev.y), static_cast<float>(prev.x),
                 static_cast<float>(m_rcPrice.bottom));
    path.AddLine(static_cast<float>(prev.x), static_cast<float>(m_rcPrice.bottom), static_cast<float>(m_rcPrice.left),
                 static_cast<float>(m_rcPrice.bottom));
    path.AddLine(static_cast<float>(m_rcPrice.left), static_cast<float>(m_rcPrice.bottom),
                 static_cast<float>(m_rcPrice.left), static_cast<float>(first.y));
    path.CloseFigure();
    // The opacity is fixed at 0x50 at the top and 0x19 at the bottom; only red, green and blue
    // come from the configured colours.
    const Gdiplus::Color top_colour(0x50, (m_clrFillTop >> 16) & 0xFF, (m_clrFillTop >> 8) & 0xFF, m_clrFillTop & 0xFF);
    const Gdiplus::Color bottom_colour(0x19, (m_clrFillBottom >> 16) & 0xFF, (m_clrFillBottom >> 8) & 0xFF,
                                       m_clrFillBottom & 0xFF);
    // The gradient spans the whole price area rather than the height of the curve, so a given row
    // has the same tint whatever shape the curve takes.
    Gdiplus::LinearGradientBrush brush(
        Gdiplus::Rect(m_rcPrice.left, m_rcPrice.top, m_rcPrice.right - m_rcPrice.left, m_rcPrice.bottom - m_rcPrice.top),
        top_colour, bottom_colour, Gdiplus::LinearGradientModeVertical);
    g.FillPath(&brush, &path);
  }
  // The dot marks the opening price at the first slot of the last day drawn. m_rcOpenPrice is
  // updated only when the dot is drawn, and otherwise keeps its earlier value.
  if (m_bShowOpenTip && m_dOpen != DBL_MAX && price_rows) {
    const int x = last_day_start > last_slot ? static_cast<int>(m_rcPrice.right)
                                             : static_cast<int>(m_rcPrice.left + last_day_start * m_dPixelPerMin);
    const int y = PriceToY(m_dOpen);
    if (y != INT_MAX) {
      Gdiplus::SolidBrush dot{Gdiplus::Color(m_clrOpenDot)};
      g.FillEllipse(&dot, x - 4, y - 4, 8, 8);
      m_rcOpenPrice = RECT{x - 4, y - 4, x + 4, y + 4};
    }
  }
  DrawIndexLabels(hdc, upper, true);
  DrawIndexLabels(hdc, lower, false);
}

void CFSLineChartPanelUI::CollectIndexLabels(int date, int minute, int x, int y, std::map<std::string, IndexLabel>* upper,
                                             std::map<std::string, IndexLabel>* lower) const {
  auto records = m_mapMarketIdx.find(date);
  if (records == m_mapMarketIdx.end()) return;
  // Only the first record of the minute is used: the loop returns after it, even if it yields no
  // label.
  for (const MinPairItem& r : records->second) {
    if (r.shtMinute != minute) continue;
    auto* store = data_center::CPTDBEngine::GetInstance();
    std::string name;
    // A code that already has a label keeps its earliest position. That test comes before the name
    // lookup, so repeated codes cost no further lookups.
    if (!r.sCode.empty() && !upper->count(r.sCode) &&
        store->GetMarketCodeInfo(static_cast<int16_t>(r.iMarket), r.sCode, name)) {
      (*upper)[r.sCode] = IndexLabel{x, y, AnsiToWide(name)};
    }
    if (!r.sCode2.empty() && !lower->count(r.sCode2) &&
        store->GetMarketCodeInfo(static_cast<int16_t>(r.iMarket), r.sCode2, name)) {
      (*lower)[r.sCode2] = IndexLabel{x, y, AnsiToWide(name)};
    }
    return;
  }
}

// Labels alternate between two distances from the curve, in the order of their codes in the map,
// so that neighbours are less likely to cover each other.
void CFSLineChartPanelUI::DrawIndexLabels(HDC hdc, const std::map<std::string, IndexLabel>& labels, bool upper) {
  int j = 0;
  const uint32_t colour = upper ? kIndexUpper : kIndexLower;
  for (const auto& entry : labels) {
    const IndexLabel& p = entry.second;
    RECT box{p.x, 0, p.x + 55, 0};
    // A box that would reach the right edge of the price area is put to the left of its point.
    if (p.x + 55 >= m_rcPrice.right) box = RECT{p.x - 55, 0, p.x, 0};
    if (upper) {
      // For a point at y 200, even entries get a box from 170 to 185 and odd ones from 155 to 170,
      // so the two rows touch without overlapping. A box is not allowed above the client area.
      box.top = std::max<int>(p.y - (j % 2 == 0 ? 30 : 45), m_rcClient.top);
      box.bottom = box.top + 15;
      DrawSolidLine(hdc, p.x, box.bottom, p.x, p.y, Colour(colour), 1);
    } else {
      // This mirrors the upper case: for y 200 the boxes run from 215 to 230 and from 230 to 245,
      // held above the bottom of the client area.
      box.bottom = std::min<int>(p.y + (j % 2 == 0 ? 30 : 45), m_rcClient.bottom);
      box.top = box.bottom - 15;
      DrawSolidLine(hdc, p.x, p.y, p.x, box.top, Colour(colour), 1);
    }
    DrawRectLine(hdc, box, Colour(colour));
    DrawChartTextCopy(p.name, hdc, &box, kLabelCentre, Colour(colour));
    ++j;
  }
}

void CFSLineChartPanelUI::DrawJhjj(HDC hdc) {
  if (m_vecJhjj.empty()) return;
  Gdiplus::Graphics g(hdc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen(Gdiplus::Color(0xFFFFFFFFu), 1);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFFu));
  // The line starts at the left edge at the height of the previous close, so its first segment
  // shows the move from there to the first auction price. If that close is off the scale, the
  // segment is left out.
  int px = m_rcJhjj.left, py = PriceToY(m_dPreClose);
  for (const FSJhjjPoint& p : m_vecJhjj) {
    // A price off the scale is skipped without moving px and py, so the next point is joined to
    // the last one drawn.
    if (p.price < m_dAxisBottom || p.price > m_dAxisTop) continue;
    const int y = PriceToY(p.price);
    // Times outside 09:15 to 09:25 are held at the ends of the strip. A time of 92030 is 330
    // seconds after 09:15 and is drawn 44 pixels from the left edge.
    const int t = std::clamp(p.time, 91500, 92500);
    const int x = m_rcJhjj.left + (t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100 - 33300) * 2 / 15;
    if (m_bShowVolume) {
      const int ym = VolumeBarY(p.matched), yu = VolumeBarY(p.unmatched);
      // Both volumes must fit the scale; if one does not, neither bar is drawn, though the price
      // point still is.
      if (ym != INT_MAX && yu != INT_MAX) {
        // White means nothing was left unmatched; otherwise the side with the surplus picks the
        // colour, rise for buyers and fall for sellers.
        const uint32_t c = p.unmatched == 0 ? 0xFFFFFFFFu
                                            : kChartPalette[p.unmatched_buy ? kPaletteRise : kPaletteFall];
        DrawSolidLine(hdc, x, m_rcVolume.bottom, x, ym, Colour(c), 1);
        // The unmatched volume hangs from the top of the area with the length it would have when
        // standing on the bottom. With the area from 400 to 500 and yu at 475 it runs from 400 to
        // 425.
        DrawSolidLine(hdc, x, m_rcVolume.top, x, m_rcVolume.top + m_rcVolume.bottom - yu, Colour(c), 1);
      }
    }
    if (py != INT_MAX) g.DrawLine(&pen, px, py, x, y);
    g.FillEllipse(&brush, x - 2, y - 2, 4, 4);
    px = x;
    py = y;
  }
}

void CFSLineChartPanelUI::DrawOverlays(HDC hdc) {
  size_t n = 0;
  const int last_slot = GetShownSlotCount();
  for (const auto& overlay : m_mapOverlayData) {
    // Colours are handed out in map order, and overlays beyond the number of colours are not
    // drawn.
    if (n >= m_vecOverlayColor.size()) break;
    const int colour = static_cast<int>(m_vecOverlayColor[n++]);
    // A code missing from one of the maps yields 0 for that figure.
    auto value = [](const std::map<std::string, double>& m, const std::string& k) {
      auto it = m.find(k);
      return it == m.end() ? 0.0 : it->second;
    };
    const double pre = value(m_mapOverlayPreClose, overlay.first);
    const double hi = value(m_mapOverlayMax, overlay.first), lo = value(m_mapOverlayMin, overlay.first);
    ScopedSelect pen(hdc, CreateChartPen(colour, 1), true);
    // Slots count from 1 here, so the full slot count is the last valid one and x uses slot - 1.
    // Minutes are placed by their position in the map, not by their time.
    int slot = 1;
    bool started = false;
    for (const auto& minute : overlay.second) {
      const int x = IsZero(m_dPixelPerMin) ? static_cast<int>(m_rcPrice.left)
                    : slot > last_slot     ? static_cast<int>(m_rcPrice.right)
                                           : static_cast<int>(m_rcPrice.left + (slot - 1) * m_dPixelPerMin);
      // The slot advances before the scale test, so a minute that is not drawn still keeps its
      // place.
      ++slot;
      const int y = OverlayPriceToY(minute.second.dPrice, pre, hi, lo);
      // A point off the scale breaks the line, unlike the minute curves, which join across a
      // skipped minute. The next valid point only moves the pen and starts a new stretch.
      if (y == INT_MAX) {
        started = false;
        continue;
      }
      if (started) LineTo(hdc, x, y);
      else MoveToEx(hdc, x, y, nullptr);
      started = true;
    }
  }
}
