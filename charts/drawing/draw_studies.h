// Grid, time and fan studies: square and diagonal grids (CDrawGrid), equal cycles and
// Fibonacci time lines (CDrawCycle), golden time spans (CDrawGoldenTime) and the fans
// (CDrawGannLine).
//
// Thread safety: UI thread only, inside the owner's paint and mouse handling.
#pragma once

#include "charts/drawing/draw_base.h"

class CDrawGrid : public CDrawBase {
 public:
  static constexpr int kMaxSegments = 2000;
  // Tool 8 square grid, 26 diagonal grid.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // An anchor is placed only at least 30 pixels from the other in both directions.
  void SetPoint(const POINT& pt, int index, CDrawObjMgr& store) override;

  // The segments drawn last, each (x1, y1, x2, y2).
  int SegmentCount() const { return m_segmentCount; }
  const int32_t* Segment(int i) const { return m_segments[i]; }

 private:
  bool Record(HDC hdc, POINT a, POINT b);
  void DrawSquare(HDC hdc, const RECT& region, POINT p0, POINT p1);
  void DrawDiagonal(HDC hdc, const RECT& region, POINT p0, POINT p1);

  int32_t m_segments[kMaxSegments][4] = {};
  int32_t m_segmentCount = 0;
};

class CDrawCycle : public CDrawBase {
 public:
  // Tool 11 equal cycles, 15 Fibonacci time lines.
  void OnTypeSet() override { m_allowOffY = 1; }
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;

 private:
  int32_t m_lineCount = 0;
  int32_t m_regionTop = 0, m_regionBottom = 0;
};

class CDrawGoldenTime : public CDrawBase {
 public:
  static constexpr int kMaxLines = 200;
  // Tool 13 one golden time span, 14 spans repeated across the region.
  void OnTypeSet() override { m_allowOffY = 1; }
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // The lines drawn last; at most kMaxLines.
  int LineCount() const { return m_lineCount; }

 private:
  int32_t m_lineX[kMaxLines] = {};
  int32_t m_lineCount = 0;
  int32_t m_regionTop = 0, m_regionBottom = 0;
};

class CDrawGannLine : public CDrawBase {
 public:
  // Tool 32 speed resistance, 33 golden sector, 34 Gann fan: rays from the first anchor.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // The rays drawn last.
  int RayCount() const { return m_endCount; }

 private:
  int32_t m_ends[9][2] = {};
  int32_t m_endCount = 0;
  POINT m_origin{};
};
