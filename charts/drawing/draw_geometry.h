// Plane geometry shared by the drawing objects: angles, line crossings, distances and clipping
// of lines and rays to the chart's region. Pixels of the drawing surface, y growing downwards.
// The constants are single-precision on purpose: the objects' shapes depend on them, so they
// must not drift with a more precise pi.
#pragma once

#include "win32/types.h"

namespace drawing {

struct DPoint {
  double x = 0;
  double y = 0;
};
// A segment (x1, y1)-(x2, y2).
struct DSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct DRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// The single-precision pi and its multiples the angle functions use.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);
constexpr double kHalfPi = static_cast<double>(1.57079632679489661923f);
constexpr double kThreeHalfPi = static_cast<double>(4.71238898038468985769f);
constexpr double kTwoPi = static_cast<double>(6.28318530717958647692f);

// The direction of a seen from o minus that of b, in [0, 2 pi).
double AngleBetween(DPoint o, DPoint a, DPoint b);

// Where the infinite lines through s1 and s2 cross: -1 when they are parallel (*out untouched),
// else *out is set and the result has bit 1 when the point lies on s1 and bit 2 on s2.
int IntersectLines(const DSegment& s1, const DSegment& s2, DPoint* out);

// Distance from p to the segment; *nearest (optional) gets the segment's nearest point. A
// segment of length 0 gives NaN, so no comparison with it holds and it is never hit.
double DistancePointToSegment(DPoint p, const DSegment& s, DPoint* nearest = nullptr);

// The two points where the line through s crosses the border of r; false when there are not
// two distinct ones.
bool ClipLineToRect(const DSegment& s, const DRect& r, DPoint* a, DPoint* b);
// The same in integer pixels, truncated toward zero.
bool ClipLineToRect(POINT p0, POINT p1, const RECT& r, POINT* a, POINT* b);

// Where the ray from p0 through p1 leaves r: the crossing beyond p1. p0 when the line misses r.
POINT ClipRayToRect(POINT p0, POINT p1, const RECT& r);

// The point of the ellipse inscribed in r in the direction of p from r's centre.
POINT EllipsePointTowards(DPoint p, const DRect& r);

// D such that A, B, C, D are consecutive corners of a parallelogram (A + C - B); A when C lies
// within 1 pixel of A or of B.
POINT ParallelogramCorner(POINT a, POINT b, POINT c);

// Small helpers the classes share.
inline DPoint ToD(POINT p) { return DPoint{static_cast<double>(p.x), static_cast<double>(p.y)}; }
inline DSegment Seg(POINT a, POINT b) {
  return DSegment{static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(b.x),
                  static_cast<double>(b.y)};
}
inline DRect ToD(const RECT& r) {
  return DRect{static_cast<double>(r.left), static_cast<double>(r.top), static_cast<double>(r.right),
               static_cast<double>(r.bottom)};
}
// True when p lies within d pixels of the segment a-b.
bool NearSegment(POINT p, POINT a, POINT b, double d);

}  // namespace drawing
