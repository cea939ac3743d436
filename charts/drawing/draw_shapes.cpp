/*
 * Implements the shapes spanned by two or more anchors: boxes and ellipses, wave polygons,
 * triangles and parallelograms, and sets of parallel lines. Geometry is worked out in pixels from
 * the anchors on demand, so shapes follow the chart's scale. Some points are derived instead of
 * placed: CDrawPolygonal stores them as further anchors, while CDrawTriangle computes its fourth
 * corner when needed. CheckPoints tells the store whether such points still fall on a usable time,
 * and the store goes back to the earlier anchor if they do not. CDrawParallel differs in hit
 * testing against the segments its last Draw recorded.
 */
#include "charts/drawing/draw_shapes.h"

#include <cmath>
#include <cstdlib>

#include "charts/drawing/draw_geometry.h"
#include "charts/drawing/draw_pixels.h"
#include "win32/wingdi.h"

namespace {

constexpr int kRectToolRect = 41;
constexpr int kRectToolCircle = 44;
constexpr int kTriangleToolParallelogram = 42;
constexpr int kParallelToolEquidistant = 24;
constexpr int kPolyFree = 59;
// A shift this far has long left any drawing surface; it also keeps the sums within 32 bits.
constexpr long long kMaxParallelShiftPixels = 100000000;

// Toward zero, held to the pixel range so a far-off anchor cannot overflow the cast.
LONG TruncL(double v) {
  // Written as a negation so that NaN, for which every comparison is false, also ends here and
  // never reaches the cast.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<LONG>(std::trunc(v));
}

}  // namespace

// ---- CDrawRect ----

void CDrawRect::ComputeBox(CDrawObjMgr& store) {
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  LONG far_x = p1.x, far_y = p1.y;
  // The circle takes the shorter side for both directions and keeps the side of p0 on which p1
  // lies. Anchors (100,100) and (160,140) differ by 60 and 40, so far_x becomes 140, the box is 40
  // by 40 and the radius 20.
  if (m_type == kRectToolCircle) {
    const LONG dx = std::abs(p1.x - p0.x), dy = std::abs(p1.y - p0.y);
    if (dx < dy) {
      far_y = p1.y < p0.y ? p0.y - dx : p0.y + dx;
    } else {
      far_x = p1.x < p0.x ? p0.x - dy : p0.x + dy;
    }
    m_radius = std::abs(far_y - p0.y) / 2;
  }
  // The first anchor always supplies left and top, so left may exceed right and top may exceed
  // bottom when the second anchor lies to the left or above.
  m_left = p0.x;
  m_top = p0.y;
  m_right = far_x;
  m_bottom = far_y;
}

void CDrawRect::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  ComputeBox(store);
  const RECT box{m_left, m_top, m_right, m_bottom};
  if (m_type == kRectToolRect) {
    drawing::DrawRectOutline(hdc, *this, box);
  } else {
    drawing::DrawEllipseOutline(hdc, *this, box);
  }
}

bool CDrawRect::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  // Anchors are tried before the outline, because an ellipse's anchors are corners of its box and
  // lie away from the curve.
  if (*anchor >= 0) return true;
  // Computed again here, so the test matches the current anchors even if Draw has not run since
  // they changed.
  ComputeBox(store);
  if (m_type == kRectToolRect) {
    const POINT tl{m_left, m_top}, tr{m_right, m_top}, br{m_right, m_bottom}, bl{m_left, m_bottom};
    return drawing::NearSegment(pt, tl, tr, 6) || drawing::NearSegment(pt, tr, br, 6) ||
           drawing::NearSegment(pt, br, bl, 6) || drawing::NearSegment(pt, bl, tl, 6);
  }
  if (m_type == kRectToolCircle) {
    const double cx = (m_left + m_right) / 2, cy = (m_top + m_bottom) / 2;
    // Only a ring 6 pixels to either side of the circle is hit. With centre (120,120) and radius
    // 20 the point (145,120) is 25 away and hits, but the centre itself misses.
    return std::fabs(std::hypot(pt.x - cx, pt.y - cy) - m_radius) <= 6;
  }
  const POINT on = drawing::EllipsePointTowards(drawing::ToD(pt), drawing::ToD(RECT{m_left, m_top, m_right, m_bottom}));
  return std::hypot(static_cast<double>(pt.x - on.x), static_cast<double>(pt.y - on.y)) <= 6;
}

// ---- CDrawPolygonal ----

int CDrawPolygonal::GetPointCount() {
  // These totals include the derived points and must agree with CheckPoints: type 35 has two
  // placed anchors and three derived ones, type 39 two and seven.
  switch (m_type) {
    case 35: return 5;
    case 36: return 7;
    case 37: return 4;
    case 38: return 6;
    case 39: return 9;
    default: return kMaxPoints;
  }
}

// Except for the free polygon the user places two anchors, and CheckPoints supplies the rest.
int CDrawPolygonal::GetPlacedCount() { return m_type == kPolyFree ? kMaxPoints : 2; }

// More than a test: for the fixed patterns it rewrites the anchors from index 2 on and sets
// m_count, so it has to run again whenever anchor 0 or 1 is changed or restored.
bool CDrawPolygonal::CheckPoints(CDrawObjMgr& store) {
  IRectMapData* owner = store.owner();
  if (owner == nullptr) return false;
  if (m_type != kPolyFree) {
    const POINT p0 = drawing::AnchorPixel(*this, 0, store);
    const POINT p1 = drawing::AnchorPixel(*this, 1, store);
    const LONG x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, dx = x1 - x0, dy = y1 - y0;
    // Keeps the derived points of types 38 and 39 apart, by one pixel each, when both anchors
    // share the same x.
    const LONG s = dx == 0 ? 1 : dx;
    // Room for the seven derived points of type 39, the longest pattern; a longer one needs a
    // larger array.
    POINT v[7];
    int n = 0;
    switch (m_type) {
      case 35:
        // Anchors (100,200) and (120,150) continue as (140,200), (160,150) and (180,200), so the
        // pattern alternates between the two heights.
        v[n++] = {x0 + 2 * dx, y0};
        v[n++] = {x0 + 3 * dx, y1};
        v[n++] = {x0 + 4 * dx, y0};
        break;
      case 36:
        v[n++] = {x0 + 2 * dx, y0};
        // The middle point goes twice as far from y0 as its neighbours: with y0 200 and y1 150 it
        // lies at 100.
        v[n++] = {x0 + 3 * dx, 2 * y1 - y0};
        v[n++] = {x0 + 4 * dx, y0};
        v[n++] = {x0 + 5 * dx, y1};
        v[n++] = {x0 + 6 * dx, y0};
        break;
      case 37:
        // The second leg repeats the first, shifted by a third of its height. With y0 200 and dy
        // -60 the points lie at 180 and 120.
        v[n++] = {x0 + 2 * dx, y0 + dy / 3};
        v[n++] = {x0 + 3 * dx, y0 + dy / 3 + dy};
        break;
      case 38:
        // Heights are multiples of the first leg. With y0 200 and dy -40 they come to 170, 85, 95
        // and 55.
        v[n++] = {x1 + s, y0 + dy * 3 / 4};
        v[n++] = {x1 + 2 * s, y0 + TruncL(dy * 11.5 * 0.25)};
        v[n++] = {x1 + 3 * s, y0 + TruncL(dy * 10.5 * 0.25)};
        v[n++] = {x1 + 4 * s, y0 + TruncL(dy * 14.5 * 0.25)};
        break;
      case 39:
        v[n++] = {x1 + s, y0 + 2 * dy / 3};
        v[n++] = {x1 + 2 * s, y0 + 8 * dy / 3};
        v[n++] = {x1 + 3 * s, y0 + TruncL(dy * 3.5 / 3)};
        v[n++] = {x1 + 4 * s, y0 + TruncL(dy * 10.25 / 3)};
        v[n++] = {x1 + 5 * s, y0 + TruncL(dy * 6.88 / 3)};
        v[n++] = {x1 + 6 * s, y0 + TruncL(dy * 8.55 / 3)};
        v[n++] = {x1 + 7 * s, y0 + TruncL(dy * 5.2 / 3)};
        break;
      default:
        break;
    }
    for (int i = 0; i < n; ++i) {
      // Stored as time and price like placed anchors, so they are drawn, hit and saved in the same
      // way.
      m_points[2 + i] = TimePricePoint{owner->XToTime(v[i].x), owner->YToPrice(v[i].y)};
    }
    m_count = 2 + n;
  }
  for (int i = 2; i < m_count && i < kMaxPoints; ++i) {
    // A time of zero or less means that the point fell where the chart has no usable time. Anchors
    // 0 and 1 are not examined here.
    if (m_points[i].time <= 0) return false;
  }
  return true;
}

void CDrawPolygonal::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  for (int i = 1; i < m_count && i < kMaxPoints; ++i) {
    DrawStyledLine(hdc, drawing::AnchorPixel(*this, i - 1, store), drawing::AnchorPixel(*this, i, store), PS_SOLID);
  }
}

bool CDrawPolygonal::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  if (m_count < 2) return false;
  for (int i = 1; i < m_count && i < kMaxPoints; ++i) {
    if (drawing::NearSegment(pt, drawing::AnchorPixel(*this, i - 1, store), drawing::AnchorPixel(*this, i, store), 6)) {
      *anchor = HitAnchor(pt, store);
      return true;
    }
  }
  return false;
}

// ---- CDrawTriangle ----

int CDrawTriangle::Outline(CDrawObjMgr& store, POINT out[5]) {
  out[0] = drawing::AnchorPixel(*this, 0, store);
  out[1] = drawing::AnchorPixel(*this, 1, store);
  out[2] = drawing::AnchorPixel(*this, 2, store);
  // The parallelogram's last corner is computed from the other three and is not an anchor, so it
  // has to be checked separately wherever the shape changes.
  if (m_type != kTriangleToolParallelogram) return 3;
  out[3] = drawing::ParallelogramCorner(out[0], out[1], out[2]);
  return 4;
}

void CDrawTriangle::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  POINT corners[5];
  const int n = Outline(store, corners);
  drawing::DrawOutline(hdc, *this, corners, n);
}

bool CDrawTriangle::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  POINT corners[5];
  const int n = Outline(store, corners);
  for (int i = 0; i < n; ++i) {
    // The remainder closes the outline: with four corners the last edge runs from corner 3 to
    // corner 0.
    if (drawing::NearSegment(pt, corners[i], corners[(i + 1) % n], 6)) {
      *anchor = HitAnchor(pt, store);
      return true;
    }
  }
  return false;
}

bool CDrawTriangle::CheckPoints(CDrawObjMgr& store) {
  // Before the third anchor is placed, or without an owner, there is no fourth corner to judge, so
  // the shape is accepted.
  if (m_type != kTriangleToolParallelogram || m_count < 3 || store.owner() == nullptr) return true;
  POINT corners[5];
  Outline(store, corners);
  return store.owner()->XToTime(corners[3].x) > 0;
}

void CDrawTriangle::SetPoint(const POINT& pt, int index, CDrawObjMgr& store) {
  if (index < 0 || index >= GetPointCount()) return;
  // The anchor is changed first and then tested, since the fourth corner follows from the new
  // position; a refused change restores the old value. The index is checked above, before it is
  // used on m_points.
  const TimePricePoint kept = m_points[index];
  CDrawBase::SetPoint(pt, index, store);
  if (m_type == kTriangleToolParallelogram && !CheckPoints(store)) m_points[index] = kept;
}

void CDrawTriangle::MoveBy(const POINT& offset, CDrawObjMgr& store) {
  if (m_type == kTriangleToolParallelogram && store.owner() != nullptr) {
    POINT corners[5];
    Outline(store, corners);
    // Tested before anything moves, so a refused move leaves the anchors untouched.
    if (store.owner()->XToTime(corners[3].x + offset.x) <= 0) return;
  }
  CDrawBase::MoveBy(offset, store);
}

// ---- CDrawParallel ----

bool CDrawParallel::Record(HDC hdc, POINT a, POINT b) {
  // When the table is full the line is neither stored nor drawn, so a recorded line and a painted
  // one go together; false tells the caller to stop.
  if (m_segmentCount >= kMaxSegments) return false;
  int32_t* s = m_segments[m_segmentCount++];
  s[0] = a.x;
  s[1] = a.y;
  s[2] = b.x;
  s[3] = b.y;
  DrawStyledLine(hdc, a, b, PS_SOLID);
  return true;
}

void CDrawParallel::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  // Reset before the early return below, so a base line outside the region leaves no old segments
  // to hit.
  m_segmentCount = 0;
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  const POINT p2 = drawing::AnchorPixel(*this, 2, store);
  POINT a, b;
  if (!drawing::ClipLineToRect(p0, p1, region, &a, &b)) return;  // the base misses the region
  const POINT d = drawing::ParallelogramCorner(a, b, p2);
  if (m_type != kParallelToolEquidistant) {
    Record(hdc, a, b);
    POINT c1, c2;
    // The second line runs through p2 and d and is clipped by itself, so either line may be drawn
    // at its own length.
    if (drawing::ClipLineToRect(p2, d, region, &c1, &c2)) Record(hdc, c1, c2);
    return;
  }
  // The step between neighbouring lines; never below 2 pixels a component, so a third anchor
  // on the base line still spreads the set.
  auto at_least_two = [](LONG c) -> LONG { return std::abs(c) >= 2 ? c : (c > 0 ? 2 : -2); };
  // With a at (50,100) and p2 at (51,130) the differences 1 and 30 give a step of (2,30); a
  // difference of 0 becomes -2.
  const POINT step{at_least_two(p2.x - a.x), at_least_two(p2.y - a.y)};
  DrawStyledLine(hdc, a, b, PS_SOLID);
  for (int dir : {1, -1}) {
    // The loop has no limit of its own and ends when a shifted line misses the region, the shift
    // grows too large or the table is full. The last two matter when the step runs along the base,
    // as the shifted line then never leaves the region.
    for (int k = 0;; ++k) {
      // Multiplied in 64 bits, so the limit is tested before the values are narrowed to LONG.
      const long long sx = static_cast<long long>(dir) * k * step.x, sy = static_cast<long long>(dir) * k * step.y;
      if (std::llabs(sx) > kMaxParallelShiftPixels || std::llabs(sy) > kMaxParallelShiftPixels) break;
      const POINT shift{static_cast<LONG>(sx), static_cast<LONG>(sy)};
      POINT c1, c2;
      if (!drawing::ClipLineToRect(POINT{a.x + shift.x, a.y + shift.y}, POINT{b.x + shift.x, b.y + shift.y}, region,
                                   &c1, &c2)) {
        break;
      }
      if (!Record(hdc, c1, c2)) return;
    }
  }
}

bool CDrawParallel::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  *anchor = HitAnchor(pt, store);
  if (*anchor >= 0) return true;
  // Matches the segments as they were last painted. The anchor index stays negative for such a
  // hit, so the store moves the whole object.
  for (int i = 0; i < m_segmentCount; ++i) {
    const int32_t* s = m_segments[i];
    if (drawing::NearSegment(pt, POINT{s[0], s[1]}, POINT{s[2], s[3]}, 6)) return true;
  }
  return false;
}
