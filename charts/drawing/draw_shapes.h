// Figures: rectangles, circles and ellipses (CDrawRect), wave and pattern polylines
// (CDrawPolygonal), triangles and parallelograms (CDrawTriangle) and parallel and equidistant
// line sets (CDrawParallel).
//
// Thread safety: UI thread only, inside the owner's paint and mouse handling.
#pragma once

#include "charts/drawing/draw_base.h"

class CDrawRect : public CDrawBase {
 public:
  // Tools 41 rectangle, 44 circle (squared on the drag's smaller side), 45 ellipse.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;

  // The circle's radius as drawn last.
  int32_t Radius() const { return m_radius; }

 private:
  void ComputeBox(CDrawObjMgr& store);

  // The box drawn last and the circle's radius.
  int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0, m_radius = 0;
};

class CDrawPolygonal : public CDrawBase {
 public:
  // Tools 35 M/W, 36 head and shoulders, 37/38/39 three-, five- and eight-leg waves (two
  // anchors placed, the rest derived), 59 free polyline (up to 100 anchors, ended by a right
  // click).
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  int GetPointCount() override;
  int GetPlacedCount() override;
  // Derives the pattern's vertices from the two placed anchors; false when one of them would
  // lie past the last bar.
  bool CheckPoints(CDrawObjMgr& store) override;
};

class CDrawTriangle : public CDrawBase {
 public:
  // Tools 42 parallelogram (fourth corner derived), 43 triangle.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  void MoveBy(const POINT& offset, CDrawObjMgr& store) override;
  void SetPoint(const POINT& pt, int index, CDrawObjMgr& store) override;
  int GetPointCount() override { return 3; }
  // The parallelogram's fourth corner must lie over a bar.
  bool CheckPoints(CDrawObjMgr& store) override;

 private:
  int Outline(CDrawObjMgr& store, POINT out[5]);
};

class CDrawParallel : public CDrawBase {
 public:
  static constexpr int kMaxSegments = 4000;
  // Tools 23 parallel lines, 24 equidistant set.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  int GetPointCount() override { return 3; }

  // The segments drawn last, each (x1, y1, x2, y2).
  int SegmentCount() const { return m_segmentCount; }
  const int32_t* Segment(int i) const { return m_segments[i]; }

 private:
  bool Record(HDC hdc, POINT a, POINT b);

  int32_t m_segments[kMaxSegments][4] = {};
  int32_t m_segmentCount = 0;
};
