// Straight-line drawing objects: lines, segments, rays and arrows (CDrawLine), horizontal and
// vertical lines (CDrawHVLine) and the price and time rulers (CDrawRuler).
//
// Thread safety: UI thread only, inside the owner's paint and mouse handling.
#pragma once

#include "charts/drawing/draw_base.h"

class CDrawLine : public CDrawBase {
 public:
  // Tools 20 line, 21 segment, 22 ray, 57 arrow, 58 double arrow.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  // Within 6 pixels of the segment drawn last.
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // The far end of the segment drawn last (a ray's reaches the region's edge).
  POINT DrawnEnd() const { return POINT{m_x2, m_y2}; }

 protected:
  void DrawArrowHead(HDC hdc, POINT tip, POINT tail);

  // The segment drawn last, in pixels.
  int32_t m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

class CDrawHVLine : public CDrawLine {
 public:
  // Tool 1 horizontal, 10 vertical: one anchor.
  void OnTypeSet() override;
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  int GetPointCount() override { return 1; }
};

class CDrawRuler : public CDrawBase {
 public:
  // Tool 9 price ruler (two horizontals), 19 time ruler (two verticals), with a dotted line
  // between their middles.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  // Within 6 pixels of one of its two solid segments, so a ruler can be selected, moved and
  // deleted like any other object.
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;

 private:
  // The two solid segments from the anchors' pixels.
  void Segments(CDrawObjMgr& store, POINT out[4]);
};
