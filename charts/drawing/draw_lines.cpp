/*
 * Turns anchors into screen pixels and paints straight-line objects from them. Each Draw asks
 * drawing::AnchorPixel for the current pixels, clips or extends them as the tool needs and hands
 * the ends to DrawStyledLine. CDrawLine and CDrawHVLine keep the ends they last painted, and the
 * shared HitTest measures against those, so it answers for the last Draw and not for anchors
 * changed since. CDrawRuler keeps no pixels and works out its segments anew for painting and for
 * hit testing.
 */
#include "charts/drawing/draw_lines.h"

#include <cmath>

#include "charts/drawing/draw_geometry.h"
#include "charts/drawing/draw_pixels.h"
#include "win32/wingdi.h"

namespace {

constexpr int kLineToolLine = 20;
constexpr int kLineToolRay = 22;
constexpr int kLineToolArrow = 57;
constexpr int kLineToolDoubleArrow = 58;
constexpr int kHVToolHorizontal = 1;
constexpr int kRulerToolPrice = 9;
constexpr double kArrowSize = 12;
constexpr double kArrowHalfAngle = 0.3490658503888889;  // 20 degrees

}  // namespace

void CDrawLine::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  POINT a = p0, b = p1;
  if (m_type == kLineToolLine) {
    if (!drawing::ClipLineToRect(p0, p1, region, &a, &b)) a = b = p0;  // misses: nothing to hit
  } else if (m_type == kLineToolRay) {
    b = drawing::ClipRayToRect(p0, p1, region);
  }
  // Stored even when hdc is null, because HitTest and DrawnEnd read these fields and not the
  // anchors.
  m_x1 = a.x;
  m_y1 = a.y;
  m_x2 = b.x;
  m_y2 = b.y;
  DrawStyledLine(hdc, a, b, PS_SOLID);
  // The heads use the anchor pixels p0 and p1; for the arrow tools a and b are the same points, as
  // no clipping took place.
  if (m_type == kLineToolArrow || m_type == kLineToolDoubleArrow) DrawArrowHead(hdc, p1, p0);
  if (m_type == kLineToolDoubleArrow) DrawArrowHead(hdc, p0, p1);
}

void CDrawLine::DrawArrowHead(HDC hdc, POINT tip, POINT tail) {
  if (hdc == nullptr) return;
  // The angle runs from the tip back to the tail, so adding and subtracting the half angle puts
  // both wings behind the tip. With tip (100,50) and tail (40,50) alpha is pi, and the wings land
  // at (88,45) and (88,54) after the casts cut the fractions.
  const double alpha = std::atan2(static_cast<double>(tail.y - tip.y), static_cast<double>(tail.x - tip.x));
  POINT wings[3] = {tip,
                    {static_cast<LONG>(tip.x + kArrowSize * std::cos(alpha + kArrowHalfAngle)),
                     static_cast<LONG>(tip.y + kArrowSize * std::sin(alpha + kArrowHalfAngle))},
                    {static_cast<LONG>(tip.x + kArrowSize * std::cos(alpha - kArrowHalfAngle)),
                     static_cast<LONG>(tip.y + kArrowSize * std::sin(alpha - kArrowHalfAngle))}};
  HPEN pen = CreatePen(PS_SOLID, 1, m_color);
  HBRUSH brush = CreateSolidBrush(m_color);
  HGDIOBJ old_pen = SelectObject(hdc, pen);
  HGDIOBJ old_brush = SelectObject(hdc, brush);
  Polygon(hdc, wings, 3);
  // The old objects go back first, since GDI must not delete a pen or brush that is still selected
  // into a device context.
  SelectObject(hdc, old_brush);
  SelectObject(hdc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

bool CDrawLine::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  if (!drawing::NearSegment(pt, POINT{m_x1, m_y1}, POINT{m_x2, m_y2}, 6)) return false;
  *anchor = HitAnchor(pt, store);
  return true;
}

void CDrawHVLine::OnTypeSet() {
  if (m_type == kHVToolHorizontal) {
    m_allowOffX = 1;
  } else {
    m_allowOffY = 1;
  }
}

void CDrawHVLine::Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) {
  const POINT p = drawing::AnchorPixel(*this, 0, store);
  POINT a, b;
  if (m_type == kHVToolHorizontal) {
    a = POINT{region.left, p.y};
    b = POINT{region.right, p.y};
  } else {
    a = POINT{p.x, region.top};
    b = POINT{p.x, region.bottom};
  }
  // The inherited CDrawLine::HitTest reads these four fields, so an override of Draw has to fill
  // them too.
  m_x1 = a.x;
  m_y1 = a.y;
  m_x2 = b.x;
  m_y2 = b.y;
  DrawStyledLine(hdc, a, b, PS_SOLID);
}

void CDrawRuler::Segments(CDrawObjMgr& store, POINT out[4]) {
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  // Entries 0-1 and 2-3 are the two segments. With anchors (10,20) and (50,80) this branch gives
  // (10,20)-(50,20) and (10,80)-(50,80); the other gives (10,20)-(10,80) and (50,20)-(50,80).
  if (m_type == kRulerToolPrice) {
    out[0] = POINT{p0.x, p0.y};
    out[1] = POINT{p1.x, p0.y};
    out[2] = POINT{p0.x, p1.y};
    out[3] = POINT{p1.x, p1.y};
  } else {
    out[0] = POINT{p0.x, p0.y};
    out[1] = POINT{p0.x, p1.y};
    out[2] = POINT{p1.x, p0.y};
    out[3] = POINT{p1.x, p1.y};
  }
}

void CDrawRuler::Draw(HDC hdc, const RECT&, CDrawObjMgr& store) {
  POINT s[4];
  Segments(store, s);
  DrawStyledLine(hdc, s[0], s[1], PS_SOLID);
  DrawStyledLine(hdc, s[2], s[3], PS_SOLID);
  const POINT p0 = drawing::AnchorPixel(*this, 0, store);
  const POINT p1 = drawing::AnchorPixel(*this, 1, store);
  if (m_type == kRulerToolPrice) {
    // The dotted connector is decoration: HitTest checks the two solid segments and leaves this
    // one out.
    const LONG mid = (p0.x + p1.x) / 2;
    DrawStyledLine(hdc, POINT{mid, p0.y}, POINT{mid, p1.y}, PS_DOT);
  } else {
    const LONG mid = (p0.y + p1.y) / 2;
    DrawStyledLine(hdc, POINT{p0.x, mid}, POINT{p1.x, mid}, PS_DOT);
  }
}

bool CDrawRuler::HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) {
  // One anchor spans no segment yet, so there is nothing to test.
  if (m_count < 2) return false;
  POINT s[4];
  Segments(store, s);
  if (!drawing::NearSegment(pt, s[0], s[1], 6) && !drawing::NearSegment(pt, s[2], s[3], 6)) return false;
  *anchor = HitAnchor(pt, store);
  return true;
}
