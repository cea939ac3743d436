/*
 * Draws grids, vertical time lines and ray fans from two anchors and answers mouse hits on them.
 * Each Draw turns the anchors into pixels, derives the lines and keeps what HitTest needs:
 * segments, x positions, ray ends or just a line count. HitTest works from that record, so it
 * answers for the last Draw and finds no lines before the first one. The record arrays have fixed
 * sizes, which limit how many lines can be hit.
 */
#include "charts/drawing/draw_studies.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "charts/drawing/draw_geometry.h"
#include "charts/drawing/draw_pixels.h"
#include "win32/wingdi.h"

namespace {

constexpr int kGridToolSquare = 8;
constexpr int kCycleToolEqual = 11;
constexpr int kGoldenTimeRepeated = 14;
constexpr int kGannToolSpeed = 32;
constexpr int kGannToolSector = 33;
constexpr double kGoldenTimeRatios[] = {0, 0.382, 0.5, 0.618, 1};
constexpr double kFanRatios[] = {0.125, 0.25, 0.333333, 0.5};
constexpr double kSectorRatios[] = {0.382, 0.5, 0.618};
constexpr double kSpeedRatios[] = {0.33333333, 0.666666666};
constexpr int kCycleLabelRow = 40;
// A family of diagonal-grid lines ends here at the latest (the recorded segments end sooner).
constexpr int kMaxGridShifts = 2000;
// A shift this far has long left any drawing surface; it also keeps the sums within 32 bits.
constexpr long long kMaxGridShiftPixels = 100000000;

// Remainder of integer division with the dividend's sign, as C's %.
int Mod(int a, int b) { return b == 0 ? 0 : a % b; }

std::wstring IntText(long long v) { return std::to_wstring(v); }

}  // namespace

// ---- CDrawGrid ----

void CDrawGrid::SetPoint(const POINT& pt, int index, CDrawObjMgr& store) {
  // Only anchors 0 and 1 have a counterpart to measure against; any other index goes straight to
  // the base class.
  if (index < 0 || index > 1) {
    CDrawBase::SetPoint(pt, index, store);
    return;
  }
  const POINT other = drawing::AnchorPixel(*this, 1 - index, store);
  // A refused position leaves the anchor where it was. With the other anchor at (100, 100), a move
  // to (140, 120) is dropped because the vertical gap is only 20.
  if (std::abs(pt.x - other.x) < 30 || std::abs(pt.y - other.y) < 30) return;
  CDrawBase::SetPoint(pt, index, store);
}

// Stores the segment before drawing it, so no line appears that HitTest cannot find. False means
// the array is full, and callers must stop.
bool CDrawGrid::Record(HDC hdc, POINT a, POINT b) {
  if (m_segmentCount >= kMaxSegments) return false;
  int32_t* s = m_segments[m_segmentCount++];
  s[0] = a.x;
  s[1] = a.y;
  s[2] = b.x;
  s[3] = b.y;
  DrawStyledLine(hdc, a, b, PS_SOLID);
  return true;
}

void CDrawGrid::DrawSquare(HDC hdc, const RECT& region, POINT p0, POINT p1) {
  // The floor of 4 pixels keeps the divisors below from being zero when the anchors share a column
  // or row.
  const int w = std::max(std::abs(p0.x - p1.x), 4);
  const int h = std::max(std::abs(p0.y - p1.y), 4);
  // The offset puts one line of the grid on the first anchor. With left 0, right 100 and anchors
  // at x 37 and 67, w is 30, the offset 7 and n 3, giving lines at 7, 37 and 67.
  const int phi_x = Mod(p0.x - region.left, w);
  const int n = (region.right - region.left) / w;
  for (int k = 0; k < n; ++k) {
    const LONG x = region.left + k * w + phi_x;
    if (!Record(hdc, POINT{x, region.top}, POINT{x, region.bottom})) return;
  }
  const int phi_y = Mod(p0.y - region.top, h);
  const int m = (region.bottom - region.top) / h;
  for (int k = 0; k < m; ++k) {
    const LONG y = region.top + k * h + phi_y;
    if (!Record(hdc, POINT{region.left, y}, POINT{region.right, y})) return;
  }
}

// Draws two line families with opposite slopes, each repeated sideways in steps of twice the
// anchors' horizontal distance. The step is at least 8 pixels, so the copies always move.
void CDrawGrid::DrawDiagonal(HDC hdc, const RECT& region, POINT p0, POINT p1) {
  auto at_least_eight = [](int v) { return std::abs(v) >= 8 ? v : (v < 0 ? -8 : 8); };
  const int s = at_least_eight(2 * (p0.x - p1.x));
  const int v = at_least_eight(2 * (p0.y - p1.y));
  // The second base starts at the first anchor mirrored across the second one's height. For (100,
  // 100) and (140, 130), v is -60, so it runs from (100, 160) to (140, 130).
  const POINT bases[2][2] = {{p0, p1}, {POINT{p0.x, p0.y - v}, p1}};
  for (const auto& base : bases) {
    // A horizontal family is shifted along itself and would never leave the region: one line.
    const bool horizontal = base[0].y == base[1].y;
    for (int dir : {1, -1}) {
      for (int k = 0; k < kMaxGridShifts; ++k) {
        // The product is formed in 64 bits and checked before the narrowing cast to LONG.
        const long long shift = static_cast<long long>(dir) * k * s;
        if (shift > kMaxGridShiftPixels || shift < -kMaxGridShiftPixels) break;
        const LONG dx = static_cast<LONG>(shift);
        POINT a, b;
        // The first copy the clip rejects ends this direction, since later copies lie still
        // further out.
        if (!drawing::ClipLineToRect(POINT{base[0].x + dx, base[0].y}, POINT{base[1].x + dx, base[1].y}, region, &a,
                                     &b)) {
          break;
        }
        if (!Record(hdc, a, b)) return;
        if (horizontal) break;
      }
    }
  }
}

void CDrawGrid::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  // Reset before the early return, so an object without anchors keeps no old segments to hit.
  m_segmentCount = 0;
  if (m_count < 1) return;
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  if (m_type == kGridToolSquare) {
    DrawSquare(hdc, region, p0, p1);
  } else {
    DrawDiagonal(hdc, region, p0, p1);
  }
}

bool CDrawGrid::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  for (int i = 0; i < m_segmentCount; ++i) {
    const int32_t* s = m_segments[i];
    if (drawing::NearSegment(pt, POINT{s[0], s[1]}, POINT{s[2], s[3]}, 6)) return true;
  }
  return false;
}

// ---- CDrawCycle ----

void CDrawCycle::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (m_count < 1 || owner == nullptr) return;
  const int x0 = owner->TimeToX(m_points[0].time);
  const int x1 = owner->TimeToX(m_points[1].time);
  const int d = x1 - x0;
  // This also keeps d from being 0, with which neither loop below would advance to its end.
  if (std::abs(d) < 3) return;
  m_lineCount = 0;
  m_regionTop = region.top;
  m_regionBottom = region.bottom;
  if (m_type == kCycleToolEqual) {
    const int bars = owner->BarsBetween(x0, x0 + d);
    // The room is measured from the first anchor towards the side of the drag. With 200 pixels of
    // room and d 50, covered runs 0, 50, 100, 150 and stops at 200, so four lines are drawn.
    const int room = d < 0 ? x0 - region.left : region.right - x0;
    if (room < 21) return;
    int x = x0;
    for (int i = 0, covered = 0; covered < room - 20; ++i) {
      DrawStyledLine(hdc, POINT{x, region.top}, POINT{x, region.bottom}, PS_SOLID);
      if (i > 0) DrawLabel(hdc, x + 2, kCycleLabelRow, IntText(std::llabs(static_cast<long long>(i) * bars)));
      ++m_lineCount;
      covered += std::abs(d);
      x += d;
    }
    return;
  }
  long long f_prev = 0, f = 0;
  for (int i = 0;; ++i) {
    // 0, 1, 2, 3, 5, 8, ...: from the fourth on each the sum of the two before.
    long long mult;
    // The first three values are set by hand because sums starting from 0 and 0 would stay 0.
    if (i < 3) {
      mult = i;
    } else {
      mult = f_prev + f;
    }
    f_prev = f;
    f = mult;
    const long long x = x0 + mult * d;
    // Only the edge in the drag's direction ends the loop. Lines before the opposite edge still
    // count, which keeps the index in HitTest in step with this one.
    if ((d >= 1 && x > region.right) || (d < 1 && x < region.left)) break;
    DrawStyledLine(hdc, POINT{static_cast<LONG>(x), region.top}, POINT{static_cast<LONG>(x), region.bottom}, PS_SOLID);
    DrawLabel(hdc, static_cast<int>(x) + 2, kCycleLabelRow, IntText(mult));
    ++m_lineCount;
  }
}

// Recomputes each x from the current anchors instead of reading stored positions. The multiplier
// sequence must stay the same as in Draw, or hits would miss the visible lines.
bool CDrawCycle::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  IRectMapData* owner = store.owner();
  if (owner == nullptr || pt.y < m_regionTop || pt.y > m_regionBottom) return false;
  const long long x0 = owner->TimeToX(m_points[0].time);
  const long long d = owner->TimeToX(m_points[1].time) - x0;
  long long f_prev = 0, f = 0;
  for (int i = 0; i < m_lineCount; ++i) {
    long long mult = i;
    if (m_type != kCycleToolEqual) {
      mult = i < 3 ? i : f_prev + f;
      f_prev = f;
      f = mult;
    }
    if (std::llabs(pt.x - (x0 + mult * d)) < 6) return true;
  }
  return false;
}

// ---- CDrawGoldenTime ----

void CDrawGoldenTime::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (m_count < 1 || owner == nullptr) return;
  const int x0 = owner->TimeToX(m_points[0].time);
  const int d = owner->TimeToX(m_points[1].time) - x0;
  // Besides skipping cramped spans, this keeps d from being zero where it divides the region's
  // width below.
  if (std::abs(d) < 30) return;
  m_regionTop = region.top;
  m_regionBottom = region.bottom;
  m_lineCount = 0;
  auto span = [&](int a) {
    for (size_t k = 0; k < std::size(kGoldenTimeRatios); ++k) {
      const double r = kGoldenTimeRatios[k];
      // With a 100 and d 200 the lines fall at 100, 176, 200, 223 and 300, fractions being cut
      // off.
      const LONG x = static_cast<LONG>(std::trunc(r * d + a));
      DrawStyledLine(hdc, POINT{x, region.top}, POINT{x, region.bottom}, (r == 0 || r == 1) ? PS_SOLID : PS_DOT);
      if (m_lineCount < kMaxLines) m_lineX[m_lineCount++] = x;
    }
  };
  if (m_type != kGoldenTimeRepeated) {
    span(x0);
    return;
  }
  // Counts the whole spans that fit; a span wider than the region gives 0 and draws nothing.
  const int n = (region.right - region.left) / d;
  if (n < 1) return;
  // Aligns the repeats with the first anchor: for left 0, x0 250 and d 100 the spans start at 50,
  // 150, 250 and so on.
  const int phi = Mod(x0 - region.left, d);
  // Spans past what can be recorded would draw lines that cannot be hit: stop with the record.
  for (int k = 0; k < n && m_lineCount < kMaxLines; ++k) span(region.left + phi + k * d);
}

bool CDrawGoldenTime::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  if (pt.y < m_regionTop || pt.y > m_regionBottom) return false;
  for (int i = 0; i < m_lineCount && i < kMaxLines; ++i) {
    if (std::abs(pt.x - m_lineX[i]) < 6) return true;
  }
  return false;
}

// ---- CDrawGannLine ----

void CDrawGannLine::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  m_endCount = 0;
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  m_origin = p0;
  // Extends the line from the first anchor through the given point to the region's edge and
  // records its end. It does not check the array's bound, so m_ends must have a row for every ray
  // of a tool.
  auto ray = [&](double tx, double ty) {
    const POINT through{static_cast<LONG>(tx), static_cast<LONG>(ty)};
    const POINT end = drawing::ClipRayToRect(p0, through, region);
    DrawStyledLine(hdc, p0, end, PS_SOLID);
    m_ends[m_endCount][0] = end.x;
    m_ends[m_endCount][1] = end.y;
    ++m_endCount;
  };
  const double dy = p1.y - p0.y, dx = p1.x - p0.x;
  if (m_type == kGannToolSpeed) {
    // For anchors (100, 100) and (160, 200) the rays pass through (160, 133), (160, 166) and (160,
    // 200).
    for (double f : kSpeedRatios) ray(p1.x, p0.y + f * dy);
    ray(p1.x, p1.y);
  } else if (m_type == kGannToolSector) {
    for (double f : kSectorRatios) ray(p1.x, p0.y + f * dy);
    // This line stops at the second anchor instead of running to the edge, so it is recorded here
    // and not through ray.
    DrawStyledLine(hdc, p0, p1, PS_SOLID);
    m_ends[m_endCount][0] = p1.x;
    m_ends[m_endCount][1] = p1.y;
    ++m_endCount;
  } else {
    // Four flatter rays, the diagonal and four steeper ones fill all nine rows of m_ends. More
    // ratios need a larger array and a higher limit in HitTest.
    for (double f : kFanRatios) ray(p1.x, p0.y + f * dy);
    ray(p1.x, p1.y);
    for (double f : kFanRatios) ray(p0.x + f * dx, p1.y);
  }
}

// Anchors are looked up only once a ray is hit, and *anchor is left unwritten on a miss, so
// callers must check the result first.
bool CDrawGannLine::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  for (int i = 0; i < m_endCount && i < 9; ++i) {
    if (drawing::NearSegment(pt, m_origin, POINT{m_ends[i][0], m_ends[i][1]}, 6)) {
      *anchor = HitAnchor(pt, store);
      return true;
    }
  }
  return false;
}
