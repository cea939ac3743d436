/*
 * Computes the angles, crossings, distances and clipped lines from which the drawing objects are
 * built and hit-tested. The work is done in doubles; the integer versions convert their input,
 * call the double ones and cut the result back to pixels with Trunc. Clipping rests on
 * IntersectLines, whose result bits tell whether a crossing lies on the segments or only on their
 * extensions.
 */
#include "charts/drawing/draw_geometry.h"

#include <cmath>
#include <limits>

namespace drawing {

namespace {

// Widens atan's half circle to [0, 2 pi) by quadrant: for dx = -1, dy = -1 atan gives pi / 4, and
// adding pi gives 5 pi / 4. Two equal points give 0. As y grows downwards, the angle grows
// clockwise on screen.
double DirectionOf(DPoint o, DPoint q) {
  const double dx = q.x - o.x;
  const double dy = q.y - o.y;
  if (dx == 0) {
    if (dy > 0) return kHalfPi;
    if (dy < 0) return kThreeHalfPi;
    return 0;
  }
  double angle = std::atan(dy / dx);
  if (dx < 0) {
    angle += kPi;
  } else if (dy < 0) {
    angle += kTwoPi;
  }
  return angle;
}

// Inside the segment's bounding box, edges included; a side thinner than 0.2 is widened by 0.1
// at both ends so that points on vertical and horizontal segments count despite rounding.
bool InSegmentBox(const DSegment& s, DPoint p) {
  double lo_x = std::fmin(s.x1, s.x2), hi_x = std::fmax(s.x1, s.x2);
  double lo_y = std::fmin(s.y1, s.y2), hi_y = std::fmax(s.y1, s.y2);
  if (hi_x - lo_x < 0.2) {
    lo_x -= 0.1;
    hi_x += 0.1;
  }
  if (hi_y - lo_y < 0.2) {
    lo_y -= 0.1;
    hi_y += 0.1;
  }
  // The box is enough of a test only because p is already known to lie on the segment's line.
  return p.x >= lo_x && p.x <= hi_x && p.y >= lo_y && p.y <= hi_y;
}

double Dist(DPoint a, DPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Toward zero; a value that is not a number or beyond the pixel range (a degenerate ellipse, a
// far crossing) is held to it instead of overflowing.
LONG Trunc(double v) {
  if (!std::isfinite(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<LONG>(std::trunc(v));
}

}  // namespace

double AngleBetween(DPoint o, DPoint a, DPoint b) {
  double angle = DirectionOf(o, a) - DirectionOf(o, b);
  if (angle < 0) {
    angle += kTwoPi;
  } else if (angle > kTwoPi) {
    angle -= kTwoPi;
  }
  return angle;
}

int IntersectLines(const DSegment& s1, const DSegment& s2, DPoint* out) {
  // Each line as a x + b y = c; the determinant of the two normals (a, b).
  const double a1 = s1.y2 - s1.y1, b1 = s1.x1 - s1.x2, c1 = a1 * s1.x1 + b1 * s1.y1;
  const double a2 = s2.y2 - s2.y1, b2 = s2.x1 - s2.x2, c2 = a2 * s2.x1 + b2 * s2.y1;
  const double det = a1 * b2 - a2 * b1;
  // A segment of length 0 has a zero normal, so it ends here as well and counts as parallel. For
  // (0,0)-(10,10) and (0,10)-(10,0) det is -200, the crossing is (5, 5) and the result is 3.
  if (std::fabs(det) < 1e-5) return -1;
  const DPoint p{(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
  *out = p;
  return (InSegmentBox(s1, p) ? 1 : 0) | (InSegmentBox(s2, p) ? 2 : 0);
}

double DistancePointToSegment(DPoint p, const DSegment& s, DPoint* nearest) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) {
    if (nearest) *nearest = DPoint{s.x1, s.y1};
    return std::numeric_limits<double>::quiet_NaN();
  }
  // u is the position of p's projection along the segment, 0 at its start and 1 at its end. For
  // (0,0)-(10,0) and p = (13, 4), u is 1.3, so the end (10, 0) is nearest and the distance is 5.
  const double u = ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / len2;
  DPoint n;
  if (u < 0) {
    n = DPoint{s.x1, s.y1};
  } else if (u > 1) {
    n = DPoint{s.x2, s.y2};
  } else {
    n = DPoint{s.x1 + u * dx, s.y1 + u * dy};
  }
  if (nearest) *nearest = n;
  return Dist(p, n);
}

bool ClipLineToRect(const DSegment& s, const DRect& r, DPoint* a, DPoint* b) {
  const DSegment edges[4] = {
      {r.left, r.top, r.left, r.bottom},
      {r.left, r.top, r.right, r.top},
      {r.right, r.bottom, r.right, r.top},
      {r.right, r.bottom, r.left, r.bottom},
  };
  bool have_first = false;
  DPoint first;
  for (const DSegment& edge : edges) {
    DPoint p;
    const int on = IntersectLines(s, edge, &p);
    // Only bit 2, the edge, matters: s stands for an infinite line, so a crossing outside s still
    // counts.
    if (on < 0 || (on & 2) == 0) continue;
    if (!have_first) {
      first = p;
      // A line through a corner meets two edges at the same point. The 0.1 test below skips the
      // repeat and goes on to the opposite side.
      have_first = true;
    } else if (Dist(first, p) > 0.1) {
      *a = first;
      *b = p;
      return true;
    }
  }
  return false;
}

bool ClipLineToRect(POINT p0, POINT p1, const RECT& r, POINT* a, POINT* b) {
  DPoint da, db;
  if (!ClipLineToRect(Seg(p0, p1), ToD(r), &da, &db)) return false;
  *a = POINT{Trunc(da.x), Trunc(da.y)};
  *b = POINT{Trunc(db.x), Trunc(db.y)};
  return true;
}

POINT ClipRayToRect(POINT p0, POINT p1, const RECT& r) {
  DPoint a, b;
  if (!ClipLineToRect(Seg(p0, p1), ToD(r), &a, &b)) return p0;
  // The crossing that p1 is nearer to than p0 lies ahead. With p0 = (20, 50), p1 = (60, 50) and r
  // from 0 to 100, a is (0, 50); p0 is 20 from it and p1 is 60, so b, (100, 50), is taken.
  const DPoint beyond = Dist(ToD(p0), a) > Dist(ToD(p1), a) ? a : b;
  return POINT{Trunc(beyond.x), Trunc(beyond.y)};
}

POINT EllipsePointTowards(DPoint p, const DRect& r) {
  const DPoint c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  const double theta = AngleBetween(c, DPoint{c.x + 30, c.y}, p);
  const double a = (r.right - r.left) / 2, b = (r.bottom - r.top) / 2;
  const double s = std::sin(theta), co = std::cos(theta);
  // The ellipse's radius in direction theta. Theta runs counterclockwise on screen, hence the
  // minus for y below. A flat r can give 0 / 0 here, which the next line turns into the centre.
  const double rho = 1 / std::sqrt(s * s / (b * b) + co * co / (a * a));
  if (!std::isfinite(rho)) return POINT{Trunc(c.x), Trunc(c.y)};
  return POINT{Trunc(c.x + std::trunc(rho * co)), Trunc(c.y - std::trunc(rho * s))};
}

POINT ParallelogramCorner(POINT a, POINT b, POINT c) {
  if (Dist(ToD(a), ToD(c)) < 1 || Dist(ToD(b), ToD(c)) < 1) return a;
  // Summed as doubles so that far-off corners cannot overflow LONG; (0,0), (10,0), (10,5) give (0,
  // 5).
  return POINT{Trunc(static_cast<double>(a.x) + c.x - b.x), Trunc(static_cast<double>(a.y) + c.y - b.y)};
}

// Keep the comparison as <=: a NaN distance makes it false, while a negated > would report a hit.
bool NearSegment(POINT p, POINT a, POINT b, double d) { return DistancePointToSegment(ToD(p), Seg(a, b)) <= d; }

}  // namespace drawing
