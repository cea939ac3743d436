// The plane geometry of the drawing objects, one table per function.
#include <gtest/gtest.h>

#include <cmath>

#include "charts/drawing/draw_geometry.h"

namespace {

using drawing::DPoint;
using drawing::DRect;
using drawing::DSegment;

TEST(DrawGeometryTest, AngleBetweenCoversAllFourQuadrants) {
  struct Case {
    DPoint a, b;
    double want;
  } cases[] = {
      {{10, 10}, {10, 0}, M_PI / 4},        // below right (y grows downwards)
      {{-10, 10}, {10, 0}, 3 * M_PI / 4},   // below left
      {{-10, -10}, {10, 0}, 5 * M_PI / 4},  // above left
      {{10, -10}, {10, 0}, 7 * M_PI / 4},   // above right
      {{0, 10}, {10, 0}, M_PI / 2},
      {{0, -10}, {10, 0}, 3 * M_PI / 2},
      {{10, 0}, {10, 10}, 7 * M_PI / 4},    // negative differences wrap into [0, 2 pi)
      {{5, 0}, {5, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.want, drawing::AngleBetween(DPoint{0, 0}, c.a, c.b), 1e-6) << c.a.x << "," << c.a.y;
  }
  // Straight left is the single-precision pi exactly, not the double one.
  EXPECT_DOUBLE_EQ(3.1415927410125732, drawing::AngleBetween(DPoint{0, 0}, DPoint{-10, 0}, DPoint{10, 0}));
}

TEST(DrawGeometryTest, IntersectLinesSaysWhichSegmentsHoldThePoint) {
  struct Case {
    const char* name;
    DSegment s1, s2;
    int want;
    DPoint at;
  } cases[] = {
      {"parallel", {0, 0, 10, 0}, {0, 5, 10, 5}, -1, {}},
      {"both", {0, 0, 10, 10}, {0, 10, 10, 0}, 3, {5, 5}},
      {"first only (flat box widened)", {0, 0, 10, 0}, {5, 5, 5, 10}, 1, {5, 0}},
      {"second only", {5, 5, 5, 10}, {0, 0, 10, 0}, 2, {5, 0}},
      {"neither", {0, 0, 1, 0}, {5, 5, 5, 10}, 0, {5, 0}},
      {"thin but not flat", {0, 0, 10, 0.05}, {5, -5, 5, 5}, 3, {5, 0.025}},
  };
  for (const Case& c : cases) {
    DPoint p{-999, -999};
    EXPECT_EQ(c.want, drawing::IntersectLines(c.s1, c.s2, &p)) << c.name;
    if (c.want < 0) {
      EXPECT_EQ(-999, p.x) << c.name << ": a parallel pair writes no point";
    } else {
      EXPECT_NEAR(c.at.x, p.x, 1e-9) << c.name;
      EXPECT_NEAR(c.at.y, p.y, 1e-9) << c.name;
    }
  }
}

TEST(DrawGeometryTest, DistancePointToSegmentTakesTheNearestPoint) {
  const DSegment s{0, 0, 10, 0};
  struct Case {
    DPoint p;
    double want;
  } cases[] = {{{5, 3}, 3}, {{-3, 4}, 5}, {{13, -4}, 5}, {{10, 0}, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.want, drawing::DistancePointToSegment(c.p, s)) << c.p.x;
  // A segment of no length is no number: never within any distance.
  const double d = drawing::DistancePointToSegment(DPoint{1, 1}, DSegment{1, 1, 1, 1});
  EXPECT_TRUE(std::isnan(d));
  EXPECT_FALSE(drawing::NearSegment(POINT{1, 1}, POINT{1, 1}, POINT{1, 1}, 6));
}

TEST(DrawGeometryTest, ClipLineToRectGivesTwoDistinctPointsOrFalse) {
  const DRect r{0, 0, 100, 50};
  struct Case {
    const char* name;
    DSegment s;
    bool want;
    DPoint a, b;
  } cases[] = {
      {"across", {10, 20, 20, 20}, true, {0, 20}, {100, 20}},
      {"through a corner", {0, 0, 1, 1}, true, {0, 0}, {50, 50}},  // the corner counts once
      {"touching a corner only", {100, 0, 101, 1}, false, {}, {}},
      {"outside", {0, 100, 10, 100}, false, {}, {}},
      {"no length", {5, 5, 5, 5}, false, {}, {}},
  };
  for (const Case& c : cases) {
    DPoint a, b;
    ASSERT_EQ(c.want, drawing::ClipLineToRect(c.s, r, &a, &b)) << c.name;
    if (!c.want) continue;
    EXPECT_NEAR(c.a.x, a.x, 1e-9) << c.name;
    EXPECT_NEAR(c.a.y, a.y, 1e-9) << c.name;
    EXPECT_NEAR(c.b.x, b.x, 1e-9) << c.name;
    EXPECT_NEAR(c.b.y, b.y, 1e-9) << c.name;
  }
  // The integer form truncates: the right edge is crossed at y = 43.33.
  POINT a, b;
  ASSERT_TRUE(drawing::ClipLineToRect(POINT{0, 10}, POINT{3, 11}, RECT{0, 0, 100, 50}, &a, &b));
  EXPECT_EQ(0, a.x);
  EXPECT_EQ(10, a.y);
  EXPECT_EQ(100, b.x);
  EXPECT_EQ(43, b.y);
}

TEST(DrawGeometryTest, ClipRayToRectTakesTheCrossingBeyondTheSecondPoint) {
  const RECT r{0, 0, 100, 50};
  struct Case {
    POINT p0, p1, want;
  } cases[] = {
      {{50, 25}, {60, 25}, {100, 25}},
      {{50, 25}, {40, 25}, {0, 25}},
      {{50, 25}, {50, 10}, {50, 0}},
      {{50, 25}, {70, 35}, {100, 50}},
      {{50, 80}, {60, 80}, {50, 80}},  // the line misses: nothing beyond the start
  };
  for (const Case& c : cases) {
    const POINT got = drawing::ClipRayToRect(c.p0, c.p1, r);
    EXPECT_EQ(c.want.x, got.x) << c.p1.x << "," << c.p1.y;
    EXPECT_EQ(c.want.y, got.y) << c.p1.x << "," << c.p1.y;
  }
}

TEST(DrawGeometryTest, EllipsePointTowardsFollowsBothAxesAndADiagonal) {
  const DRect r{0, 0, 100, 50};  // centre (50, 25), half axes 50 and 25
  struct Case {
    DPoint p;
    POINT want;
  } cases[] = {
      // Right lands on the axis; left, up and down come one pixel short: the single-precision
      // angle makes the cosine or sine a hair below 1, and the offset is truncated.
      {{80, 25}, {100, 25}}, {{20, 25}, {1, 25}}, {{50, 0}, {50, 1}},
      {{50, 50}, {50, 49}},  {{100, 0}, {85, 8}},  // rho 39.53 at 26.6 degrees, truncated
  };
  for (const Case& c : cases) {
    const POINT got = drawing::EllipsePointTowards(c.p, r);
    EXPECT_EQ(c.want.x, got.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(c.want.y, got.y) << c.p.x << "," << c.p.y;
  }
  // A flat box has no ellipse: the centre, not a garbage pixel.
  const POINT flat = drawing::EllipsePointTowards(DPoint{80, 25}, DRect{0, 25, 100, 25});
  EXPECT_EQ(50, flat.x);
  EXPECT_EQ(25, flat.y);
}

TEST(DrawGeometryTest, ParallelogramCornerIsAPlusCMinusB) {
  struct Case {
    POINT a, b, c, want;
  } cases[] = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
      {{5, 5}, {20, 8}, {30, 40}, {15, 37}},
      {{5, 5}, {20, 8}, {5, 5}, {5, 5}},    // C on A: degenerate, D = A
      {{5, 5}, {20, 8}, {20, 8}, {5, 5}},   // C on B
  };
  for (const Case& c : cases) {
    const POINT d = drawing::ParallelogramCorner(c.a, c.b, c.c);
    EXPECT_EQ(c.want.x, d.x);
    EXPECT_EQ(c.want.y, d.y);
  }
}

}  // namespace
