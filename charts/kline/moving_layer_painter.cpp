// kline::MovingLayerPainter: what the K-line chart draws over its cached layer on every paint.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "charts/common/chart_draw.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/moving_layer_painter.h"
#include "charts/kline/region_painter.h"
#include "gdiplus.h"
#include "win32/format.h"

namespace kline {

// Draws the parts of the K-line chart that follow the mouse, the cursor or a selection, reading
// the chart's state from s_ and painting straight into the given HDC. PaintBody picks between an
// intraday chart, an empty one and one with bars, and for the last runs badges, titles, interval
// and marks in turn. The header lines and the rubber bands are separate calls. INT_MAX stands for
// a missing index or coordinate and DBL_MAX for a missing value, so both are tested before they
// enter any arithmetic.
void MovingLayerPainter::PaintHeaderLines(HDC hdc) const {
  if (s_.header.bottom > s_.header.top) {
    DrawStyleLine(hdc, s_.header.left, s_.header.top, s_.header.right, s_.header.top, 0x000000, PS_SOLID);
    DrawStyleLine(hdc, s_.header.left, s_.header.bottom - 1, s_.header.right, s_.header.bottom - 1, 0x000000,
                  PS_SOLID);
  }
}

bool MovingLayerPainter::PaintBody(HDC hdc, IntervalPlace* interval) const {
  const bool intraday = kline::IsIntradayPeriod(s_.bars.Period());
  if (s_.ShownCount() == 0 && !intraday) {
    PaintEmptyGrid(hdc);
    return false;
  }
  if (intraday) return false;
  // The order decides what lies on top: the interval's tint goes over the badges and titles, and
  // the marks go over the tint.
  PaintCursorBadges(hdc);
  RegionPainter(s_).PaintRegionTitles(hdc);
  PaintIntervalHighlight(hdc, interval);
  PaintQXMarks(hdc);
  return true;
}

void MovingLayerPainter::PaintEmptyGrid(HDC hdc) const {
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  const int frameTop = main ? main->rect.top : s_.chartArea.top;
  // Lines run upward from the date strip in steps of 25 and stop short of the frame's top. With
  // the strip at 400 and the top at 300 they fall on 400, 375 and 350.
  for (int y = s_.dateStrip.top; y > frameTop + 25; y -= 25) {
    DrawStyleLine(hdc, s_.chartArea.left + 70, y, s_.chartArea.right - 60, y, s_.colours->gridH, PS_SOLID);
  }
}

void MovingLayerPainter::PaintCursorBadges(HDC hdc) const {
  int bar = s_.cursorBar != INT_MAX ? s_.cursorBar : s_.view.XToIndex(s_.mouse.x);
  if (bar == INT_MAX || !s_.Bar(bar)) return;
  // A set cursor bar belongs to the main region, 0, whatever the mouse is over. The hovered region
  // counts only while the mouse leads.
  const int region = s_.cursorBar != INT_MAX || s_.hoverRegion == INT_MAX ? 0 : s_.hoverRegion;
  const KLineBar& b = *s_.Bar(bar);
  const int x = s_.cursorBar != INT_MAX ? s_.view.IndexToCenterX(bar) : s_.mouse.x;
  if (x == INT_MAX) return;
  std::wstring date;
  if (kline::IsDayLikePeriod(s_.bars.Period())) {
    date = platform::FormatW(L"%.4d-%.2d-%.2d/%s", b.iDate / 10000, b.iDate / 100 % 100, b.iDate % 100,
                             GetWeekdayChar(b.iDate / 10000, b.iDate / 100 % 100, b.iDate % 100));
  } else {
    // The minute counts from midnight, so 570 reads "09:30".
    date = platform::FormatW(L"%.2d-%.2d %.2d:%.2d", b.iDate / 100 % 100, b.iDate % 100, b.shtMinute / 60,
                             b.shtMinute % 60);
  }
  auto badge = [&](RECT box, const std::wstring& text, int fill, int colour) {
    HBRUSH border = CreateChartBrush(s_.colours->badgeBorder);
    FillRect(hdc, &box, border);
    DeleteObject(border);
    RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    HBRUSH inside = CreateChartBrush(fill);
    FillRect(hdc, &inner, inside);
    DeleteObject(inside);
    DrawChartText(hdc, &inner, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
  };
  badge(RECT{x - 50, s_.dateStrip.top, x + 50, s_.dateStrip.bottom - 1}, date, s_.colours->dateBadgeFill,
        s_.colours->dateBadgeText);
  const tagTREGION* r = s_.regions ? s_.regions->GetRegion(region) : nullptr;
  if (!r) return;
  int y = s_.mouse.y;
  double value = DBL_MAX;
  // With followClose and a set cursor bar the close gives the height. Otherwise the mouse height
  // gives the value.
  if (s_.followClose && s_.cursorBar != INT_MAX) {
    value = b.dClose;
    y = s_.ValueToY(value, region);
  } else {
    value = s_.YToValue(region, y);
  }
  if (value == DBL_MAX || y == INT_MAX) return;
  int64_t divisor = 1;
  // The unit follows the middle of the region's range and not the value itself, so it does not
  // change while the cursor moves up and down.
  const double mid = (r->max_value + r->min_value) / 2;
  if (region == 0) {
    GetUnitDivisorLarge(mid, &divisor);
  } else {
    GetUnitDivisor(mid, &divisor);
  }
  if (divisor == 0) divisor = 1;
  // Builds the format first: two decimals give "%.2lf", which then prints the value.
  const std::wstring format = platform::FormatW(L"%%.%dlf", s_.Decimals(region));
  const std::wstring text = platform::FormatW(format.c_str(), value / static_cast<double>(divisor));
  const RECT leftCol = LeftAxisColumn(*r);
  badge(RECT{leftCol.left, y - 18, leftCol.right, y}, text, s_.colours->valueBadgeFill, s_.colours->valueBadgeText);
  if (s_.rightAxisLabels) {
    const RECT rightCol = RightAxisColumn(*r);
    badge(RECT{rightCol.left, y - 18, rightCol.right, y}, text, s_.colours->valueBadgeFill, s_.colours->valueBadgeText);
  }
  if (!s_.crossCursorOn) return;
  for (int i = 0; i < s_.regions->GetRegionCount(); ++i) {
    const tagTREGION* each = s_.regions->GetRegion(i);
    DrawStyleLine(hdc, x, each->plot.top, x, each->plot.bottom, s_.colours->badgeBorder, PS_DOT);
  }
  DrawStyleLine(hdc, r->plot.left, y, r->plot.right, y, s_.colours->badgeBorder, PS_DOT);
}

// Writes *place only when both ends are found and have a position. On the early returns it keeps
// what the caller put there, so the caller must set it beforehand and pass a valid pointer.
void MovingLayerPainter::PaintIntervalHighlight(HDC hdc, IntervalPlace* place) const {
  if (s_.intervalBeginKey == 0 || s_.intervalEndKey == 0 || !s_.bars.Shown()) return;
  auto indexOf = [&](int64_t key) {
    const int at = s_.bars.ShownPosition(key);
    return at < 0 ? INT_MAX : at;
  };
  const int a = indexOf(s_.intervalBeginKey), b = indexOf(s_.intervalEndKey);
  if (a == INT_MAX || b == INT_MAX) return;
  int x1 = 0, x2 = 0;
  if (s_.intervalCenterLines) {
    x1 = s_.view.IndexToCenterX(a);
    x2 = s_.view.IndexToCenterX(b);
  } else {
    // Without centre lines the band takes in the end bars. A left bar at x 100 with a BodyFifth of
    // 4 starts at 98, but not left of the price area, and a right bar centred on 205 with slots of
    // 10 ends at 210.
    x1 = s_.view.IndexToX(a) == INT_MAX ? INT_MAX
                                : std::max(static_cast<int>(s_.price.left),
                                           static_cast<int>(s_.view.IndexToX(a) - s_.view.BodyFifth() / 2));
    x2 = s_.view.IndexToCenterX(b) == INT_MAX ? INT_MAX : static_cast<int>(s_.view.IndexToCenterX(b) + s_.view.SlotWidth() / 2);
  }
  if (x1 == INT_MAX || x2 == INT_MAX) return;
  const tagTREGION* main = s_.regions ? s_.regions->GetRegion(0) : nullptr;
  const int t = (main ? main->rect.top : s_.chartArea.top) + (s_.showMode == 1 ? 0 : 20);
  const int bottom = s_.dateStrip.top;
  DrawStyleLine(hdc, x1, t, x1, bottom, s_.colours->interval, PS_DOT);
  DrawStyleLine(hdc, x2, t, x2, bottom, s_.colours->interval, PS_DOT);
  *place = IntervalPlace{true, x1, x2, RECT{x1 - 2, t, x1 + 3, bottom}, RECT{x2 - 2, t, x2 + 3, bottom}};
  if (s_.intervalHandles) {
    const int mid = (t + bottom) / 2;
    for (int x : {x1, x2}) {
      // The right and bottom edges are exclusive, so -5 and +6 make an 11-pixel square centred on
      // the line.
      RECT handle{x - 5, mid - 5, x + 6, mid + 6};
      HBRUSH brush = CreateChartBrush(s_.colours->interval);
      FillRect(hdc, &handle, brush);
      DeleteObject(brush);
    }
  }
  Gdiplus::Graphics g(hdc);
  const int c = s_.colours->intervalFill;
  // An alpha of 20 out of 255 keeps the bars readable under the tint. GDI+ is used because
  // FillRect does not blend.
  Gdiplus::SolidBrush fill(Gdiplus::Color(20, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
  // The ends may come in either order, so the left edge and the width are taken with min and abs.
  g.FillRectangle(&fill, std::min(x1, x2), t, std::abs(x2 - x1), bottom - t);
}

void MovingLayerPainter::PaintQXMarks(HDC hdc) const {
  if (s_.showMode != 0) return;
  int lastLeft = INT_MAX;
  // Runs from the last mark to the first. The test comes before the decrement, so the unsigned
  // index does not wrap inside the loop and an empty list draws nothing.
  for (size_t k = (*s_.qxMarks).size(); k-- > 0;) {
    const QXEventMark& mark = (*s_.qxMarks)[k];
    // Distance is measured from the last mark drawn, not the last one seen. With left edges 100,
    // 106 and 114, 114 and 106 are drawn and 100 is skipped, being 6 away.
    if (lastLeft != INT_MAX && std::abs(lastLeft - mark.rect.left) <= 7) continue;
    const bool hot = s_.mouse.x >= mark.rect.left && s_.mouse.x < mark.rect.right &&
                     s_.mouse.y >= mark.rect.top && s_.mouse.y < mark.rect.bottom;
    HFONT font = CreateChartFont(hot ? 22 : 19, FW_NORMAL, s_.fontFace.c_str());
    ScopedSelect guard(hdc, font, true);
    RECT box = mark.rect;
    DrawChartText(hdc, &box, L"q", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF0000);
    lastLeft = mark.rect.left;
  }
}

void MovingLayerPainter::PaintRubberBands(HDC hdc) const {
  if (s_.showMode == 1) return;
  auto box = [&](POINT a, POINT b) {
    DrawStyleLine(hdc, a.x, a.y, b.x, a.y, s_.colours->rubberBand, PS_DOT);
    DrawStyleLine(hdc, b.x, a.y, b.x, b.y, s_.colours->rubberBand, PS_DOT);
    DrawStyleLine(hdc, b.x, b.y, a.x, b.y, s_.colours->rubberBand, PS_DOT);
    DrawStyleLine(hdc, a.x, b.y, a.x, a.y, s_.colours->rubberBand, PS_DOT);
  };
  const bool set = s_.press.x != INT_MAX && s_.mouse.x != INT_MAX;
  // A press without movement draws no box, so a plain click leaves no dot behind.
  if (s_.lButtonDown && set && (s_.press.x != s_.mouse.x || s_.press.y != s_.mouse.y)) box(s_.press, s_.mouse);
  if (s_.rbDragging && s_.rbStart.x != INT_MAX && s_.mouse.x != INT_MAX) box(s_.rbStart, s_.mouse);
}

}  // namespace kline
