/*
 * Draws polygon, ellipse and rectangle outlines in an object's colour and width, leaving the
 * inside unpainted. Each function opens an OutlineScope, whose constructor selects pen and brush
 * and whose destructor undoes this after the one GDI call.
 */
#include "charts/drawing/draw_pixels.h"

#include "win32/wingdi.h"

namespace drawing {

namespace {

// Selects a solid pen of the object and the hollow brush for one shape call, then restores.
class OutlineScope {
 public:
  OutlineScope(HDC hdc, const CDrawBase& object) : hdc_(hdc) {
    pen_ = CreatePen(PS_SOLID, object.Width(), object.Color());
    old_pen_ = SelectObject(hdc_, pen_);
    old_brush_ = SelectObject(hdc_, GetStockObject(HOLLOW_BRUSH));
  }
  // The pen can be deleted only once it is deselected. The hollow brush is a stock object and
  // needs no deletion.
  ~OutlineScope() {
    SelectObject(hdc_, old_brush_);
    SelectObject(hdc_, old_pen_);
    DeleteObject(pen_);
  }
  OutlineScope(const OutlineScope&) = delete;
  OutlineScope& operator=(const OutlineScope&) = delete;

 private:
  HDC hdc_;
  HPEN pen_;
  HGDIOBJ old_pen_;
  HGDIOBJ old_brush_;
};

}  // namespace

void DrawOutline(HDC hdc, const CDrawBase& object, const POINT* points, int count) {
  // Polygon needs at least two points, and it joins the last to the first by itself.
  if (hdc == nullptr || count < 2) return;
  OutlineScope scope(hdc, object);
  Polygon(hdc, points, count);
}

void DrawEllipseOutline(HDC hdc, const CDrawBase& object, const RECT& box) {
  if (hdc == nullptr) return;
  OutlineScope scope(hdc, object);
  Ellipse(hdc, box.left, box.top, box.right, box.bottom);
}

void DrawRectOutline(HDC hdc, const CDrawBase& object, const RECT& box) {
  if (hdc == nullptr) return;
  OutlineScope scope(hdc, object);
  Rectangle(hdc, box.left, box.top, box.right, box.bottom);
}

}  // namespace drawing
