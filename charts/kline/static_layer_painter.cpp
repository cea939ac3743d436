// kline::StaticLayerPainter: the K-line chart's cached layer: the frame, the value and date axes,
// the candles, the overlay candles, the gaps, the highest and lowest labels and the indicator
// regions' frames and outputs.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/region_painter.h"
#include "charts/kline/static_layer_painter.h"
#include "gdiplus.h"
#include "win32/format.h"

namespace {

// The mask drops the top byte of the palette entry, which leaves a 24-bit value that fits an int
// without turning negative. PaletteRgb masks the same way, so equal colours compare equal in
// CandleTools' lookups.
constexpr int kRise = static_cast<int>(kChartPalette[kPaletteRise] & 0xFFFFFF);
constexpr int kFall = static_cast<int>(kChartPalette[kPaletteFall] & 0xFFFFFF);
constexpr int kFlat = static_cast<int>(kChartPalette[kPaletteFlat] & 0xFFFFFF);

// An index outside 0 to 31 falls back to the flat colour instead of reading past the table, so an
// overlay with an odd colour slot is still drawn.
int PaletteRgb(int index) {
  return index >= 0 && index < 32 ? static_cast<int>(kChartPalette[index] & 0xFFFFFF) : kFlat;
}

// Prices and bounds are doubles that may come out of arithmetic, so equality is tested within an
// absolute 1e-6: 10.0000005 counts as 10, while 10.01 does not.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6; }

// The pens and brushes of one candle pass, made once per pass rather than once per bar.
class CandleTools {
 public:
  // Looks the colour up first and makes a pen the first time it is asked for. A linear search is
  // enough because a pass uses a handful of colours. The handle stays owned by this object, so
  // callers must not delete it.
  HPEN Pen(int colour) {
    for (const auto& p : pens_) {
      if (p.first == colour) return p.second;
    }
    pens_.emplace_back(colour, CreateChartPen(colour, 1));
    return pens_.back().second;
  }
  HBRUSH Brush(int colour) {
    for (const auto& b : brushes_) {
      if (b.first == colour) return b.second;
    }
    brushes_.emplace_back(colour, CreateChartBrush(colour));
    return brushes_.back().second;
  }
  // GDI does not delete a pen or brush while it is selected into a device context. Both candle
  // passes therefore select the old objects back before their CandleTools goes out of scope.
  ~CandleTools() {
    for (const auto& p : pens_) DeleteObject(p.second);
    for (const auto& b : brushes_) DeleteObject(b.second);
  }

 private:
  std::vector<std::pair<int, HPEN>> pens_;
  std::vector<std::pair<int, HBRUSH>> brushes_;
};

// One candle with the chart's geometry: hollow when rising, filled otherwise.
void DrawCandle(HDC hdc, CandleTools& tools, int left, int cx, int right, int yOpen, int yHigh, int yLow, int yClose,
                int colour, bool hollow, int fillColour) {
  SelectObject(hdc, tools.Pen(colour));
  SelectObject(hdc, hollow ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : tools.Brush(fillColour));
  // With no fill to cover it, a wick running from high to low would show through a hollow body, so
  // it is drawn in two parts that stop at the body. A filled body is painted over its wick, so one
  // line is enough there. LineTo leaves out its end point, hence the -1 on the lower part: with
  // the body's bottom at 50, the line from the low ends on pixel 50.
  if (hollow) {
    MoveToEx(hdc, cx, yHigh, nullptr);
    LineTo(hdc, cx, std::min(yClose, yOpen));
    MoveToEx(hdc, cx, yLow, nullptr);
    LineTo(hdc, cx, std::max(yOpen, yClose) - 1);
  } else {
    MoveToEx(hdc, cx, yHigh, nullptr);
    LineTo(hdc, cx, yLow);
  }
  // An open and close on the same pixel row, or a candle one pixel wide, has no area for a
  // rectangle, so the body becomes a line. The test is on pixels, not prices: a small rise at a
  // coarse scale ends up here too.
  if (left == right || yOpen == yClose) {
    MoveToEx(hdc, left, yOpen, nullptr);
    LineTo(hdc, right, yClose);
  } else {
    // Rectangle leaves out its right and bottom edges, so right + 1 is what brings the column at
    // right into the body.
    Rectangle(hdc, left, std::min(yOpen, yClose), right + 1, std::max(yOpen, yClose));
  }
}

}  // namespace

namespace kline {

// The calls run from back to front, since each piece paints over what is already there: grid lines
// lie under the candles, and overlay candles, gaps and the high and low labels come on top. Moving
// a call changes what covers what.
void StaticLayerPainter::Paint(HDC hdc, StaticLayerOut* out) const {
  if (kline::IsIntradayPeriod(s_.bars.Period()) || s_.ShownCount() == 0) return;
  PaintPriceFrame(hdc);
  PaintValueAxes(hdc);
  PaintDateAxis(hdc);
  PaintCandles(hdc, out);
  if (s_.overlayEnable && s_.showMode == 0 && s_.bars.Period() == kline::kPeriodDay) PaintOverlayCandles(hdc);
  if (s_.gapCount > 0) PaintGaps(hdc);
  PaintHighLow(hdc);
  RegionPainter(s_).PaintIndicators(hdc);
}

// The frame starts at the top of region 0 but ends at the date strip, so it encloses the regions
// between them as well as the prices. Its right side sits 5 pixels inside the chart area.
void StaticLayerPainter::PaintPriceFrame(HDC hdc) const {
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  if (!main) return;
  const RECT column = s_.chartArea;
  const int t = main->rect.top, b = s_.dateStrip.top;
  DrawStyleLine(hdc, column.left, t, column.left, b, s_.colours->gridV, PS_SOLID);
  DrawStyleLine(hdc, column.left, t, column.right - 5, t, s_.colours->gridH, PS_SOLID);
  DrawStyleLine(hdc, column.right - 5, t, column.right - 5, b, s_.colours->gridV, PS_SOLID);
  DrawStyleLine(hdc, column.left, b, column.right - 5, b, s_.colours->gridH, PS_SOLID);
}

// The percent scale can replace region 0's values when overlays exist on the day chart in show
// mode 0; the other regions keep their own values.
void StaticLayerPainter::PaintValueAxes(HDC hdc) const {
  if (!s_.regions) return;
  for (int i = 0; i < s_.regions->GetRegionCount(); ++i) {
    const bool percent = i == 0 && s_.percentAxis && s_.showMode == 0 && s_.bars.Period() == kline::kPeriodDay &&
                         !(*s_.overlays).empty();
    if (percent) {
      PaintPercentAxis(hdc, i);
    } else {
      PaintValueAxis(hdc, i);
    }
  }
}

void StaticLayerPainter::PaintValueAxis(HDC hdc, int region) const {
  const tagTREGION* r = s_.regions->GetRegion(region);
  const RegionGrid* grid = GridOf(*s_.grids, region);
  if (!r || !grid) return;
  const double M = r->max_value, m = r->min_value;
  // Bounds that are both zero, or still at one of the limit markers, give no usable scale, so the
  // region gets neither labels nor grid lines.
  if ((Near(M, 0) && Near(m, 0)) || M == DBL_MAX || m == DBL_MAX || M == kZBNoMax || m == kZBNoMin) return;
  RECT leftCol = LeftAxisColumn(*r), rightCol = RightAxisColumn(*r);
  const int height = leftCol.bottom - leftCol.top;
  if (height < 40) return;
  int64_t divisor = 1;
  std::wstring unit;
  // Spacing is the wanted distance in pixels between labels. Region 0 widens it from 36 to 60 once
  // its values carry a unit.
  int spacing = 36;
  if (region == 0) {
    unit = GetUnitDivisorLarge((M + m) / 2, &divisor);
    spacing = unit.empty() ? 36 : 60;
  } else {
    unit = GetUnitDivisor(std::max(std::fabs(M), std::fabs(m)), &divisor);
  }
  if (divisor == 0) divisor = 1;
  if (!unit.empty()) {
    RECT rl = leftCol;
    DrawChartText(hdc, &rl, unit, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, s_.colours->valueLabel);
    RECT rr = rightCol;
    rr.left += 5;
    DrawChartText(hdc, &rr, unit, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, s_.colours->valueLabel);
  }
  const int decimals = s_.Decimals(region);
  const std::wstring format = platform::FormatW(L"%%.%dlf", decimals);
  // A flat range or a zero step cannot be divided into grid lines, so a single label with the
  // minimum is centred in the column. Returning here also keeps the loop below from putting all
  // its labels on one row.
  if (M == m || std::fabs(grid->stepPixels) <= 1e-6) {
    const int mid = (leftCol.top + leftCol.bottom) / 2;
    RECT box{leftCol.left, mid - 15, leftCol.right, mid + 15};
    const std::wstring text = platform::FormatW(format.c_str(), m / static_cast<double>(divisor));
    DrawChartText(hdc, &box, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    if (s_.rightAxisLabels) {
      RECT rbox{rightCol.left + 5, mid - 15, rightCol.right, mid + 15};
      DrawChartText(hdc, &rbox, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    }
    return;
  }
  // Picks which grid steps get a label. With 10 steps, a height of 180 and a spacing of 36, k is
  // 5, and steps 2, 4, 6, 8 and 10 are labelled. With k at 2 the stride is one shorter than the
  // start, giving steps 5 and 9. With k at 1 a second label would not fit, so the start moves to
  // step 5, the middle.
  const int k = std::max(1, height / spacing);
  int start = grid->steps / k;
  int stride = k == 2 ? start - 1 : start;
  if (grid->steps < start + stride) start = grid->steps / 2;
  // With fewer steps than k the integer division gives 0, and a stride of 0 would keep the loop
  // from ending.
  stride = std::max(1, stride);
  const int half = region == 0 ? 8 : 6;
  for (int j = start; j <= grid->steps; j += stride) {
    const int y = static_cast<int>(r->plot.bottom - j * grid->stepPixels);
    RECT box{leftCol.left, y - half, leftCol.right, y + half};
    // A label that would stick out of the column is skipped together with its grid line.
    if (box.top < leftCol.top || box.bottom > leftCol.bottom) continue;
    const double value = (j * grid->stepValue + m) / static_cast<double>(divisor);
    const std::wstring text = platform::FormatW(format.c_str(), value);
    DrawChartText(hdc, &box, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    if (s_.rightAxisLabels) {
      RECT rbox{rightCol.left + 5, y - half, rightCol.right, y + half};
      DrawChartText(hdc, &rbox, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    }
    DrawStyleLine(hdc, s_.chartArea.left, y, rightCol.left, y, s_.colours->gridH, PS_SOLID);
  }
}

// Labels region 0 by the change from one bar's open, placing 0 at that price and counting steps up
// and down from it. The base is the bar under the view's remembered first key; if it is not among
// the shown bars, or its open is not positive, no axis is drawn.
void StaticLayerPainter::PaintPercentAxis(HDC hdc, int region) const {
  const tagTREGION* r = s_.regions->GetRegion(region);
  const RegionGrid* grid = GridOf(*s_.grids, region);
  if (!r || !grid) return;
  const double M = r->max_value, m = r->min_value;
  if (Near(M, 0) && Near(m, 0)) return;
  const auto base = s_.bars.Shown() ? s_.bars.Shown()->find(s_.view.RememberedFirstKey()) : KLineBarMap::const_iterator();
  if (!s_.bars.Shown() || base == s_.bars.Shown()->end()) return;
  const double b = base->second.dOpen;
  if (b <= 0) return;
  const RECT leftCol = LeftAxisColumn(*r), rightCol = RightAxisColumn(*r);
  const int colHeight = std::max(1, static_cast<int>(leftCol.bottom - leftCol.top));
  const double f = M == m ? 0 : (r->plot.bottom - r->plot.top) / (M - m);
  const int y0 = r->plot.bottom - static_cast<int>((b - m) * f);
  // Percent per grid step. With a range of 5 to 15, a base of 10, a column of 200 pixels and steps
  // of 40 pixels, this is 10 / 10 * 100 / 200 * 40 = 20, so the labels read 20%, 40% and so on.
  const int p = static_cast<int>((M - m) / b * 100 / colHeight * grid->stepPixels);
  auto label = [&](int y, const std::wstring& text) {
    RECT lb{leftCol.left, y - 8, leftCol.right, y + 8};
    DrawChartText(hdc, &lb, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    RECT rb{rightCol.left + 5, y - 8, rightCol.right, y + 8};
    DrawChartText(hdc, &rb, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, s_.colours->valueLabel);
    DrawStyleLine(hdc, s_.chartArea.left, y, rightCol.left, y, s_.colours->gridH, PS_SOLID);
  };
  label(y0, L"0");
  // Shares the steps out between the two sides of the zero line by its position in the column.
  // With 5 steps and zero halfway down, u is 2, which leaves 5 - 2 - 1 = 2 labels below.
  const int u = static_cast<int>(static_cast<double>(y0 - leftCol.top) / colHeight * (grid->steps - 1));
  for (int k = 1; k <= u; ++k) {
    label(static_cast<int>(y0 - k * grid->stepPixels), platform::FormatW(L"%d%%", k * p));
  }
  for (int k = 1; k <= grid->steps - u - 1; ++k) {
    label(static_cast<int>(y0 + k * grid->stepPixels), platform::FormatW(L"-%d%%", k * p));
  }
}

void StaticLayerPainter::PaintDateAxis(HDC hdc) const {
  int lastDrawn = INT_MAX;
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  const int frameTop = main ? main->rect.top : s_.chartArea.top;
  const std::vector<DateLabel>& labels = s_.view.DateLabels();
  // Walks from the last label to the first so that the newest date gets its place and older ones
  // give way. A text box is 70 pixels wide, so a label 69 pixels or less from the last one drawn
  // is dropped: of x = 100, 160 and 300, those at 300 and 160 are drawn. INT_MAX in lastDrawn
  // means that none has been drawn yet.
  for (size_t k = labels.size(); k-- > 0;) {
    const DateLabel& label = labels[k];
    if (label.x == INT_MAX) continue;
    const bool newest = lastDrawn == INT_MAX;
    if (!newest && lastDrawn - label.x <= 69) continue;
    // The newest label measures its distance to the right edge and the others to the left edge.
    // Within 69 pixels of that edge the vertical line is left out, but the text is still drawn.
    const int edge = newest ? s_.chartArea.right - label.x : label.x - s_.chartArea.left;
    if (edge > 69) DrawStyleLine(hdc, label.x, frameTop, label.x, s_.dateStrip.top, s_.colours->gridV, PS_SOLID);
    RECT box{label.x, s_.dateStrip.top, label.x + 70, s_.dateStrip.bottom};
    DrawChartText(hdc, &box, label.text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, s_.colours->dateLabel);
    lastDrawn = label.x;
  }
}

// Draws the visible candles and refills all three lists in out, clearing them first so that
// nothing from an earlier paint remains.
void StaticLayerPainter::PaintCandles(HDC hdc, StaticLayerOut* out) const {
  out->visibleKeys->clear();
  out->qxMarks->clear();
  out->candles.clear();
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  const int n = s_.ShownCount();
  const int first = std::max(s_.view.First(), 0), last = std::min(s_.view.Last(), n - 1);
  CandleTools tools;
  const HGDIOBJ oldPen = GetCurrentObject(hdc, OBJ_PEN), oldBrush = GetCurrentObject(hdc, OBJ_BRUSH);
  for (int i = first; i <= last; ++i) {
    const KLineBar& bar = *s_.Bar(i);
    // The key is stored before the position check, so visibleKeys can hold more entries than
    // candles. CandlePlace carries its own bar index for that reason; the two lists must not be
    // matched by position.
    out->visibleKeys->push_back(s_.Key(i));
    const int l = s_.view.IndexToX(i), cx = s_.view.IndexToCenterX(i);
    // The centre line lies midway between the edges, so the right edge is the left one mirrored:
    // left 100 and centre 103 give 106.
    const int r = 2 * cx - l;
    const int yo = s_.ValueToY(bar.dOpen, 0), yh = s_.ValueToY(bar.dHigh, 0);
    const int yl = s_.ValueToY(bar.dLow, 0), yc = s_.ValueToY(bar.dClose, 0);
    if (l == INT_MAX || yo == INT_MAX || yh == INT_MAX || yl == INT_MAX || yc == INT_MAX) continue;
    int colour = kFlat;
    bool rising = false;
    if (Near(bar.dOpen, bar.dClose)) {
      // An open equal to the close has no direction of its own, so the colour comes from the
      // previous close. The candle still counts as not rising.
      colour = bar.dClose > bar.dPreClose ? kRise : bar.dClose < bar.dPreClose ? kFall : kFlat;
    } else if (bar.dOpen > bar.dClose) {
      colour = kFall;
    } else {
      colour = kRise;
      rising = true;
    }
    DrawCandle(hdc, tools, l, cx, r, yo, yh, yl, yc, colour, rising, kFall);
    out->candles.push_back(CandlePlace{i, cx, yl, yh});
    if (s_.showMode == 0 && main && !s_.bars.QXRecords().empty()) {
      // Ex-rights marks: one window per trading day (the first bar of each date).
      const KLineBar* before = i > 0 ? s_.Bar(i - 1) : nullptr;
      // The bar before is read even when it lies left of the view, so a day whose first bar is
      // scrolled off does not get its mark on a later bar. The candle itself is already drawn and
      // recorded by now.
      if (before && before->iDate == bar.iDate && !kline::IsDayLikePeriod(s_.bars.Period())) continue;
      // The window runs to the date of the next bar with another date, which lets events on days
      // without a bar be offered to this one. The last date has no such bar and stays open-ended.
      int64_t end = INT64_MAX;
      for (int j = i + 1; j < n; ++j) {
        if (s_.Bar(j)->iDate != bar.iDate) {
          end = s_.Bar(j)->iDate;
          break;
        }
      }
      for (std::wstring& text :
           kline::BuildQXEventTexts(s_.bars.QXRecords(), s_.bars.Period(), bar.iDate, end, bar.iDate)) {
        out->qxMarks->push_back(
            QXEventMark{std::move(text), RECT{cx - 7, main->plot.bottom - 15, cx + 7, main->plot.bottom}});
      }
    }
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
}

// Overlay bars are matched to the chart's own by key, so a bar the overlay lacks leaves a hole and
// does not shift the rest. Prices are multiplied by the overlay's ratio to fit the main scale: at
// a ratio of 0.5, a price of 20 is drawn at 10. The entry for the chart's own security is skipped.
void StaticLayerPainter::PaintOverlayCandles(HDC hdc) const {
  CandleTools tools;
  const HGDIOBJ oldPen = GetCurrentObject(hdc, OBJ_PEN), oldBrush = GetCurrentObject(hdc, OBJ_BRUSH);
  for (const auto& entry : (*s_.overlays)) {
    const KLineOverlay& o = entry.second;
    if (o.market == s_.market && o.code == s_.codeA) continue;
    const int colour = PaletteRgb(o.colorSlot);
    for (int i = std::max(s_.view.First(), 0); i <= s_.view.Last() && i < s_.ShownCount(); ++i) {
      const auto it = o.shown->find(s_.Key(i));
      if (it == o.shown->end()) continue;
      const KLineBar& b = it->second;
      const double k = o.ratio;
      const int l = s_.view.IndexToX(i), cx = s_.view.IndexToCenterX(i), r = 2 * cx - l;
      const int yo = s_.ValueToY(b.dOpen * k, 0), yh = s_.ValueToY(b.dHigh * k, 0);
      const int yl = s_.ValueToY(b.dLow * k, 0), yc = s_.ValueToY(b.dClose * k, 0);
      if (l == INT_MAX || yo == INT_MAX || yh == INT_MAX || yl == INT_MAX || yc == INT_MAX) continue;
      const bool cross = Near(b.dOpen, b.dClose);
      DrawCandle(hdc, tools, l, cx, r, yo, yh, yl, yc, cross ? kFlat : colour, !cross && b.dClose > b.dOpen, colour);
    }
  }
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
}

// Finds the price gaps between neighbouring visible bars, narrows or removes them as later bars
// trade into them, and draws up to gapCount of those left, newest first. The scan also reads the
// bar just after the last visible one.
void StaticLayerPainter::PaintGaps(HDC hdc) const {
  const int n = s_.ShownCount();
  std::map<int, double> rising, falling;  // bar before the gap -> open edge
  const int first = std::max(s_.view.First(), 0), last = std::min(s_.view.Last(), n - 1);
  for (int i = first; i <= last && i + 1 < n; ++i) {
    const KLineBar& next = *s_.Bar(i + 1);
    for (auto it = rising.begin(); it != rising.end();) {
      const KLineBar& k = *s_.Bar(it->first);
      // Example: a bar with high 10 followed by one with low 12 opens the gap 10 to 12. A later
      // low of 12.5 leaves it alone, a low of 11 shrinks it to 10 to 11, and a low of 10 or less
      // closes it. Falling gaps mirror this with the highs.
      if (it->second <= next.dLow) {
        ++it;
      } else if (k.dHigh < next.dLow) {
        it->second = next.dLow;
        ++it;
      } else {
        // Erase returns the next iterator, which is why the loop header does not advance it.
        it = rising.erase(it);
      }
    }
    for (auto it = falling.begin(); it != falling.end();) {
      const KLineBar& k = *s_.Bar(it->first);
      if (next.dHigh <= it->second) {
        ++it;
      } else if (next.dHigh < k.dLow) {
        it->second = next.dHigh;
        ++it;
      } else {
        it = falling.erase(it);
      }
    }
    const KLineBar& bar = *s_.Bar(i);
    if (bar.dHigh < next.dLow) rising[i] = next.dLow;
    if (next.dHigh < bar.dLow) falling[i] = next.dHigh;
  }
  std::vector<int> order;
  for (const auto& g : rising) order.push_back(g.first);
  for (const auto& g : falling) order.push_back(g.first);
  // Newest first, so the gapCount limit drops the oldest gaps. The sort also puts equal indexes
  // side by side, as unique requires.
  std::sort(order.rbegin(), order.rend());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  HFONT font = CreateChartFont(15, FW_BOLD, L"宋体");
  ScopedSelect fontGuard(hdc, font, true);
  HPEN pen = CreateChartPen(0x71737B, 1);
  ScopedSelect penGuard(hdc, pen, true);
  HBRUSH brush = CreateChartBrush(0x71737B);
  ScopedSelect brushGuard(hdc, brush, true);
  int drawn = 0;
  for (int k : order) {
    for (int kind = 0; kind < 2 && drawn < s_.gapCount; ++kind) {
      const std::map<int, double>& gaps = kind == 0 ? rising : falling;
      const auto it = gaps.find(k);
      if (it == gaps.end()) continue;
      const KLineBar& bar = *s_.Bar(k);
      const double lower = kind == 0 ? bar.dHigh : it->second;
      const double upper = kind == 0 ? it->second : bar.dLow;
      const int cx = s_.view.IndexToCenterX(k);
      const int yU = s_.ValueToY(upper, 0), yL = s_.ValueToY(lower, 0);
      // A gap that has no position on screen is passed over without using up one of the gapCount
      // places.
      if (cx == INT_MAX || yU == INT_MAX || yL == INT_MAX) continue;
      Rectangle(hdc, cx, yU, s_.price.right - 5, yL);
      // The two prices are written in the direction of the move: lower to upper for a rising gap,
      // upper to lower for a falling one. The text goes on the side of the bar before the gap,
      // below a rising gap and above a falling one.
      const std::wstring text = kind == 0 ? platform::FormatW(L"%.2f-%.2f", lower, upper)
                                          : platform::FormatW(L"%.2f-%.2f", upper, lower);
      const int x = 2 * cx - s_.view.IndexToX(k) + 4;
      RECT box = kind == 0 ? RECT{x, yL + 1, s_.price.right, yL + 17} : RECT{x, yU - 18, s_.price.right, yU - 2};
      DrawChartText(hdc, &box, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, 0xD9E8FF);
      ++drawn;
    }
    if (drawn >= s_.gapCount) break;
  }
}

void StaticLayerPainter::PaintHighLow(HDC hdc) const {
  const int n = s_.ShownCount();
  // Both indexes must be valid; otherwise neither label is drawn.
  if (s_.lowestIndex < 0 || s_.lowestIndex >= n || s_.highestIndex < 0 || s_.highestIndex >= n) return;
  const std::wstring format = platform::FormatW(L"%%.%dlf", s_.Decimals(0));
  auto mark = [&](int index, double value, int lift) {
    const int y = s_.ValueToY(value, 0), cx = s_.view.IndexToCenterX(index);
    if (y == INT_MAX || cx == INT_MAX) return;
    // With less than 100 pixels left to the right edge, arrow and text flip to the left of the
    // bar. The text then has to end at the arrow, which is why its width is measured first.
    const bool toLeft = cx + 100 > s_.price.right;
    const int x = toLeft ? cx - 20 : cx + 20;
    DrawArrowLine(hdc, s_.colours->highLow, x, y - lift, cx, y, 30);
    const std::wstring text = platform::FormatW(format.c_str(), value);
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    const int tx = toLeft ? x - 2 - size.cx : x + 2;
    TextOutColor(hdc, tx, y - lift - size.cy / 2, s_.colours->highLow, text);
  };
  const KLineBar& low = *s_.Bar(s_.lowestIndex);
  const KLineBar& high = *s_.Bar(s_.highestIndex);
  mark(s_.lowestIndex, low.dLow, 0);
  // When one bar holds both extremes and they fall on the same pixel row, the two labels would
  // overlap, so the low's label stands for both.
  if (!(s_.highestIndex == s_.lowestIndex && s_.ValueToY(high.dHigh, 0) == s_.ValueToY(low.dLow, 0))) {
    mark(s_.highestIndex, high.dHigh, 5);
  }
}

}  // namespace kline
